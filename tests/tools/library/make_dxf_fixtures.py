#!/usr/bin/python3
# Writes the DXF import fixtures into tests/fuzz/corpus/dxf (they are the dxf harness's seeds too):
# drawings written by ezdxf 0.18 with the points ezdxf itself evaluates on them ("*.expect"), and a
# hostile corpus written by hand. Run once; the files are committed, so the tests need no Python.
import math
import os
import sys

import ezdxf
from ezdxf.math import BSpline, ConstructionArc, ConstructionEllipse, Vec3

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fuzz", "corpus", "dxf")


def path(name):
    return os.path.join(OUT, name)


def fmt(v):
    v = Vec3(v)
    return "%.17g %.17g %.17g" % (v.x, v.y, v.z)


def geometry():
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    expect = []

    def layer(name, colour=7):
        doc.layers.add(name, color=colour)
        return {"layer": name}

    def on(name, points):
        for p in points:
            expect.append("on %s %s" % (name, fmt(p)))

    def ends(name, a, b):
        expect.append("ends %s %s %s" % (name, fmt(a), fmt(b)))

    # Arcs of radius 2 about (1, 1, 0).
    for name, a0, a1 in (("arc90", 0, 90), ("arc270", 0, 270), ("arc360", 10, 10)):
        arc = msp.add_arc((1, 1, 0), 2, a0, a1, dxfattribs=layer(name))
        ca = ConstructionArc((1, 1, 0), 2, a0, a1)
        sweep = (a1 - a0) % 360 or 360
        on(name, [Vec3(1, 1, 0) + Vec3.from_deg_angle(a0 + sweep * k / 7, 2) for k in range(8)])
        if name != "arc360":
            ends(name, ca.start_point, ca.end_point)
    # Extrusion (0, 0, -1): the OCS is mirrored in X and Z.
    arc = msp.add_arc((1, 2, 3), 1, 0, 90, dxfattribs=dict(layer("arcflip"), extrusion=(0, 0, -1)))
    on("arcflip", list(arc.vertices([0, 30, 60, 90])))
    ends("arcflip", arc.start_point, arc.end_point)
    msp.add_circle((0, 0, 0), 3, dxfattribs=layer("circle"))
    on("circle", [Vec3.from_deg_angle(a, 3) for a in range(0, 360, 45)])
    # A half ellipse imports whole: points of the other half must be on the curve.
    e = msp.add_ellipse((1, 0, 0), major_axis=(2, 0, 0), ratio=0.5, start_param=0, end_param=math.pi,
                        dxfattribs=layer("ellipse"))
    whole = ConstructionEllipse(center=(1, 0, 0), major_axis=(2, 0, 0), ratio=0.5)
    on("ellipse", list(whole.vertices([k * math.pi / 4 for k in range(8)])))
    # A cubic of five control points with knots that the import must replace by 0 0 0 0 1 2 2 2 2.
    cps = [(0, 0, 0), (1, 2, 0), (3, 2, 1), (4, 0, 0), (6, 1, 0)]
    sp = msp.add_spline(dxfattribs=layer("spline"))
    sp.dxf.degree = 3
    sp.control_points = cps
    sp.knots = [0, 0, 0, 0, 0.3, 10, 10, 10, 10]
    ref = BSpline(cps, order=4, knots=[0, 0, 0, 0, 1, 2, 2, 2, 2])
    for t in (0.0, 0.25, 0.5, 1.0, 1.5, 2.0):
        expect.append("param spline %.17g %s" % (t, fmt(ref.point(t))))
    msp.add_3dface([(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 1, 0)], dxfattribs=layer("face3"))
    msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 1)], dxfattribs=layer("face4"))
    msp.add_lwpolyline([(0, 0), (2, 0), (2, 1), (0, 1)], close=True, dxfattribs=layer("lwpoly"))
    lw = msp.add_lwpolyline([(0, 0), (1, 0), (1, 1)], close=True, dxfattribs=layer("lw129"))
    lw.dxf.flags = 129
    msp.add_polyline3d([(0, 0, 0), (1, 0, 1), (1, 1, 2)], close=True, dxfattribs=layer("poly9"))
    pf = msp.add_polyface(dxfattribs=layer("polyface"))
    pf.append_faces([[(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)], [(1, 0, 0), (2, 0, 0), (2, 1, 0), (1, 1, 0)]])
    pf.optimize()
    # Scale (2, 2, 1), 90 degrees, at (5, 0, 0); the base point (7, 7, 0) must not shift it.
    b1 = doc.blocks.new("B1", base_point=(7, 7, 0))
    b1.add_line((0, 0, 0), (1, 0, 0), dxfattribs=layer("insert"))
    msp.add_blockref("B1", (5, 0, 0), dxfattribs={"layer": "insert", "xscale": 2, "yscale": 2, "zscale": 1,
                                                      "rotation": 90})
    # The inner frame first: (0, 0)-(1, 0) turned 90 degrees at (1, 0), then doubled at (10, 0).
    inner = doc.blocks.new("Inner")
    inner.add_line((0, 0, 0), (1, 0, 0), dxfattribs=layer("nested"))
    outer = doc.blocks.new("Outer")
    outer.add_blockref("Inner", (1, 0, 0), dxfattribs={"layer": "nested", "rotation": 90})
    msp.add_blockref("Outer", (10, 0, 0), dxfattribs={"layer": "nested", "xscale": 2, "yscale": 2, "zscale": 2})
    doc.saveas(path("geometry.dxf"))
    with open(path("geometry.expect"), "w") as f:
        f.write("\n".join(expect) + "\n")


def colours():
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for name, colour in (("c1", 1), ("c250", 250), ("c30", 30), ("c100", 100), ("c200", 200), ("cm5", 5)):
        lay = doc.layers.add(name, color=colour)
        if name == "cm5":
            lay.off()
        msp.add_line((0, 0, 0), (1, 0, 0), dxfattribs={"layer": name})
    doc.saveas(path("colours.dxf"))


def raw(name, text):
    with open(path(name), "w", newline="") as f:
        f.write(text)


def pairs(*items):
    return "".join("%s\n%s\n" % (c, v) for c, v in items)


def table(layers):
    out = pairs((0, "SECTION"), (2, "TABLES"), (0, "TABLE"), (2, "LAYER"), (70, len(layers)))
    for name, colour in layers:
        out += pairs((0, "LAYER"), (2, name), (70, 0), (62, colour), (6, "CONTINUOUS"))
    return out + pairs((0, "ENDTAB"), (0, "ENDSEC"))


def line(layer, a, b):
    return pairs((0, "LINE"), (8, layer), (10, a[0]), (20, a[1]), (30, a[2]), (11, b[0]), (21, b[1]), (31, b[2]))


def insert(layer, block, at=(0, 0, 0), scale=(1, 1, 1)):
    return pairs((0, "INSERT"), (8, layer), (2, block), (10, at[0]), (20, at[1]), (30, at[2]),
                 (41, scale[0]), (42, scale[1]), (43, scale[2]))


def blocks(*defs):
    out = pairs((0, "SECTION"), (2, "BLOCKS"))
    for name, body in defs:
        out += pairs((0, "BLOCK"), (8, "0"), (2, name), (70, 0), (10, 0), (20, 0), (30, 0), (3, name)) + body
        out += pairs((0, "ENDBLK"), (8, "0"))
    return out + pairs((0, "ENDSEC"))


def entities(body):
    return pairs((0, "SECTION"), (2, "ENTITIES")) + body + pairs((0, "ENDSEC"))


EOF_ = pairs((0, "EOF"))


def spline(layer, degree, points, weights=None, knots=None, counts=None):
    knots = knots if knots is not None else []
    c = counts or (len(knots), len(points), 0)
    out = pairs((0, "SPLINE"), (8, layer), (70, 8), (71, degree), (72, c[0]), (73, c[1]), (74, c[2]))
    for k in knots:
        out += pairs((40, k))
    for i, p in enumerate(points):
        out += pairs((10, p[0]), (20, p[1]), (30, p[2]))
        if weights:
            out += pairs((41, weights[i]))
    return out


def hostile():
    raw("empty.dxf", "")
    raw("junk.dxf", "this is not a drawing\n\x01\x02 at all 0\nSECTION\n")
    raw("no_layer_table.dxf", entities(line("X", (0, 0, 0), (1, 0, 0))) + EOF_)
    lay = table([("L", 7)])
    self_body = line("L", (0, 0, 0), (1, 0, 0)) + insert("L", "S", (1, 0, 0))
    raw("self_insert.dxf", lay + blocks(("S", self_body)) + entities(insert("L", "S")) + EOF_)
    raw("insert_cycle.dxf", lay + blocks(("A", line("L", (0, 0, 0), (1, 0, 0)) + insert("L", "B")),
                                        ("B", line("L", (0, 1, 0), (1, 1, 0)) + insert("L", "A"))) +
        entities(insert("L", "A")) + EOF_)
    # 30 blocks each inserting the next ten times: 10^30 lines if nothing stops it.
    defs = []
    for i in range(30):
        body = "".join(insert("L", "N%d" % (i + 1), (k, 0, 0)) for k in range(10)) if i < 29 else \
            line("L", (0, 0, 0), (1, 0, 0))
        defs.append(("N%d" % i, body))
    raw("insert_budget.dxf", lay + blocks(*defs) + entities(insert("L", "N0")) + EOF_)
    # The same within the fuzzer's length limit: six blocks each inserting the next six times.
    defs = [("M%d" % i, "".join(insert("L", "M%d" % (i + 1), (k, 0, 0)) for k in range(6))) for i in range(6)]
    defs.append(("M6", line("L", (0, 0, 0), (1, 0, 0))))
    raw("insert_budget_short.dxf", lay + blocks(*defs) + entities(insert("L", "M0")) + EOF_)
    pts = [(0, 0, 0), (1, 1, 0), (2, 0, 0), (3, 1, 0)]
    raw("spline_one_point.dxf", lay + entities(spline("L", 3, pts[:1])) + EOF_)
    raw("spline_weight_zero.dxf", lay + entities(spline("L", 3, pts, weights=[1, 0, -2, 1])) + EOF_)
    raw("spline_degree_zero.dxf", lay + entities(spline("L", 0, pts)) + EOF_)
    raw("spline_degree_huge.dxf", lay + entities(spline("L", 1000000, pts)) + EOF_)
    big = 2000000000
    raw("count_90.dxf", lay + entities(pairs((0, "LWPOLYLINE"), (8, "L"), (90, big), (70, 0), (10, 0), (20, 0))) + EOF_)
    raw("count_72.dxf", lay + entities(spline("L", 3, pts, counts=(big, 4, 0))) + EOF_)
    raw("count_73.dxf", lay + entities(spline("L", 3, pts, counts=(0, big, 0))) + EOF_)
    raw("count_74.dxf", lay + entities(spline("L", 3, pts, counts=(0, 4, big))) + EOF_)
    raw("count_72_negative.dxf", lay + entities(spline("L", 3, pts, counts=(-2147483648, 4, 0))) + EOF_)
    raw("count_72_minus_one.dxf", lay + entities(spline("L", 3, pts, counts=(-1, 4, 0))) + EOF_)
    raw("count_76.dxf", lay + entities(pairs((0, "LEADER"), (8, "L"), (76, big), (10, 0), (20, 0), (30, 0))) + EOF_)
    raw("long_line.dxf", lay + entities(line("L" + "x" * 1100, (0, 0, 0), (1, 0, 0))) + EOF_)
    raw("long_line_cr.dxf", lay + entities(line("L", (0, 0, 0), (1, 0, 0))).replace("LINE\n", "LINE" + " " * 1019 + "\r\n", 1) + EOF_)
    raw("layer_colours.dxf", table([("c300", 300), ("c256", 256), ("cm32768", -32768), ("cmin", -2147483648)]) +
        entities("".join(line(n, (0, 0, 0), (1, 0, 0)) for n in ("c300", "c256", "cm32768", "cmin"))) + EOF_)
    raw("layer_name.dxf", table([('a"b\x01c\\d', 7)]) + entities(line('a"b\x01c\\d', (0, 0, 0), (1, 0, 0))) + EOF_)
    mesh = pairs((0, "POLYLINE"), (8, "L"), (66, 1), (70, 16), (71, 2), (72, 2), (10, 0), (20, 0), (30, 0))
    for p in ((5, 5, 5), (6, 5, 5), (5, 6, 5), (6, 6, 5)):
        mesh += pairs((0, "VERTEX"), (8, "L"), (10, p[0]), (20, p[1]), (30, p[2]), (70, 64))
    mesh += pairs((0, "SEQEND"), (8, "L"))
    raw("mesh_after_line.dxf", lay + entities(line("L", (0, 0, 0), (1, 0, 0)) + mesh) + EOF_)
    raw("non_finite.dxf", table([("L", 7), ("M", 7)]) +
        blocks(("Big", line("L", (0, 0, 0), (1, 0, 0))), ("Big2", insert("L", "Big", scale=(1e308, 1e308, 1e308)))) +
        entities(line("M", ("nan", 0, 0), (1, 0, 0)) + line("M", (1e308, 0, 0), (-1e308, 0, 0)) +
                 line("M", (0, 0, 0), (0, 1, 0)) + insert("L", "Big2", scale=(1e308, 1e308, 1e308))) + EOF_)


def short_copies():
    """Each ezdxf drawing as "<name>_short.dxf": its layer table, blocks and entities without handles,
    owners and subclass markers, so that it fits the dxf harness's length limit."""
    for name in ("geometry", "colours"):
        with open(path(name + ".dxf"), newline="") as f:
            lines = f.read().replace("\r", "").split("\n")
        items = [(lines[i].strip(), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]
        sections, current = [], None
        for c, v in items:
            if c == "0" and v == "SECTION":
                current = []
            elif c == "0" and v == "ENDSEC":
                sections.append(current)
                current = None
            elif current is not None:
                current.append((c, v))
        out = ""
        for body in sections:
            kind = body[0][1]
            if kind not in ("TABLES", "BLOCKS", "ENTITIES"):
                continue
            if kind == "TABLES":
                kept, tab = [], None
                for c, v in body[1:]:
                    if c == "0" and v == "TABLE":
                        tab = []
                    elif c == "0" and v == "ENDTAB":
                        if tab and tab[0][1] == "LAYER":
                            kept += [("0", "TABLE")] + tab + [("0", "ENDTAB")]
                        tab = None
                    elif tab is not None:
                        tab.append((c, v))
                body = body[:1] + kept
            drop = ("5", "100", "102", "105", "330", "340", "347", "348", "360", "370", "390")
            out += pairs((0, "SECTION"), *[(c, v) for c, v in body if c not in drop], (0, "ENDSEC"))
        raw(name + "_short.dxf", out + EOF_)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    geometry()
    colours()
    hostile()
    short_copies()
    sys.exit(0)
