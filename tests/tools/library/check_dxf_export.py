#!/usr/bin/python3
# Reads the drawings the DXF export wrote (DxfExportTest.DrawingsReadBackThroughDxflib, run with
# KELBO_DXF_EXPORT_DIR) through ezdxf, a reader independent of dxflib, and compares them with
# dxf_export.expect. Usage: check_dxf_export.py FOLDER EXPECT. Exits 77 (skipped) without ezdxf.
import math
import sys

try:
    import ezdxf
    from ezdxf import recover
except ImportError:
    print("ezdxf is not installed: skipped")
    sys.exit(77)

TOL = 1e-9
failures = []


def fail(text):
    failures.append(text)


def close(a, b):
    return len(a) == len(b) and all(abs(x - y) <= TOL for x, y in zip(a, b))


def triples(values):
    return [tuple(values[i:i + 3]) for i in range(0, len(values), 3)]


def check(folder, name, want):
    path = folder + "/" + name
    try:
        doc = ezdxf.readfile(path)
    except (IOError, ezdxf.DXFStructureError) as e:
        return fail("%s: ezdxf cannot read it: %s" % (name, e))
    entities = list(doc.modelspace())
    # recover repairs what it can and drops what it cannot: nothing may go.
    recovered, auditor = recover.readfile(path)
    kept = len(list(recovered.modelspace()))
    if kept != len(entities):
        fail("%s: recover keeps %d of %d entities" % (name, kept, len(entities)))
    for e in entities:
        if e.dxf.layer != "mainlayer":
            fail("%s: %s on layer %s" % (name, e.dxftype(), e.dxf.layer))
    counts = {}
    for e in entities:
        counts[e.dxftype()] = counts.get(e.dxftype(), 0) + 1
    if counts != want["count"]:
        fail("%s: entities %s, expected %s" % (name, counts, want["count"]))
    colours = [e.dxf.color for e in entities]
    if "colours" in want and colours != want["colours"]:
        fail("%s: colours %s, expected %s" % (name, colours, want["colours"]))
    faces = [[tuple(v) for v in (e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2, e.dxf.vtx3)]
             for e in entities if e.dxftype() == "3DFACE"]
    for i, f in enumerate(want.get("face", [])):
        got = faces[i] if i < len(faces) else []
        if not close([c for v in got for c in v], f):
            fail("%s: face %d is %s, expected %s" % (name, i, got, triples(f)))
    # The faces' area, and the way each faces: a face split whole covers it once, none turned over.
    if "area" in want:
        area, turned = 0.0, 0
        n = want.get("facing", [0, 0, 0])
        for f in faces:
            u = [f[1][i] - f[0][i] for i in range(3)]
            v = [f[2][i] - f[0][i] for i in range(3)]
            c = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
            area += math.sqrt(sum(x * x for x in c)) / 2
            turned += sum(c[i] * n[i] for i in range(3)) <= 0
        if abs(area - want["area"][0]) > TOL * want["area"][0]:
            fail("%s: faces cover %r, expected %r" % (name, area, want["area"][0]))
        if turned:
            fail("%s: %d faces turned from %s" % (name, turned, n))
    lines = [tuple(e.dxf.start) + tuple(e.dxf.end) for e in entities if e.dxftype() == "LINE"]
    for i, l in enumerate(want.get("line", [])):
        if i >= len(lines) or not close(lines[i], l):
            fail("%s: line %d differs from %s" % (name, i, l))
    splines = [e for e in entities if e.dxftype() == "SPLINE"]
    if "degree" in want and splines:
        s = splines[0]
        if s.dxf.degree != want["degree"][0]:
            fail("%s: degree %d" % (name, s.dxf.degree))
        if not close(list(s.knots), want["knots"]):
            fail("%s: knots %s" % (name, list(s.knots)))
        if not close(list(s.weights), want["weights"]):
            fail("%s: weights %s" % (name, list(s.weights)))
        if not close([c for v in s.control_points for c in v], want["controls"]):
            fail("%s: control points %s" % (name, list(s.control_points)))
        try:
            curve = s.construction_tool()
        except ValueError as e:
            return fail("%s: ezdxf cannot evaluate the spline: %s" % (name, e))
        for t, x, y, z in (want["point"][i:i + 4] for i in range(0, len(want["point"]), 4)):
            p = curve.point(t)
            if math.dist(tuple(p), (x, y, z)) > TOL:
                fail("%s: at %r ezdxf gives %s, the segment (%r, %r, %r)" % (name, t, tuple(p), x, y, z))


def main():
    folder, expect = sys.argv[1], sys.argv[2]
    files = {}
    current = None
    for line in open(expect):
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if words[0] == "file":
            current = files.setdefault(words[1], {"count": {}})
        elif words[0] == "count":
            current["count"][words[1]] = int(words[2])
        elif words[0] == "colours":
            current["colours"] = [int(w) for w in words[1:]]
        elif words[0] in ("face", "line"):
            current.setdefault(words[0], []).append([float(w) for w in words[1:]])
        elif words[0] == "point":
            current.setdefault("point", []).extend(float(w) for w in words[1:])
        else:
            current[words[0]] = [float(w) for w in words[1:]]
    for name, want in files.items():
        check(folder, name, want)
    for f in failures:
        print(f)
    print("%d drawings read back by ezdxf %s: %s" % (len(files), ezdxf.__version__,
                                                     "failures" if failures else "as expected"))
    return 1 if failures else 0


sys.exit(main())
