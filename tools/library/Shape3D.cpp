/*
 * Reads and writes library shapes as a text stream of counts and rows, and holds the shape's small
 * state queries. LoadStream reads the version line and hands the rest to ReadV1 or ReadV2to4, then
 * computes the box and marks the shape loaded. SaveStream writes the newest layout, whose order of
 * rows must match what ReadV2to4 expects, since rows are told apart by position alone. Points come
 * before polygons, and polygons before materials and UV maps, because each later part is checked
 * against the earlier one. Materials live in the element store shared through elements, so the
 * numbers in a file are translated to store indices on reading and back on writing.
 */
#include "tools/library/Shape3D.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/containers/WrapIndex.h"
#include "foundation/text/BFile.h"
#include "mesh/Elements.h"
#include "mesh/SketchColor.h"
#include "tools/library/ShapeFileIO.h"

namespace {

using shapefile::GrowStep;
using shapefile::Out;
using shapefile::OutPnt;
using S3dIn = shapefile::In;

// Writes one string through a temporary BFile around f. Its file pointer must be cleared before b
// goes out of scope, since the caller goes on writing to the same handle.
bool OutStr(FILE* f, const DynamicString<char>& s) {
  BFile b(f);
  const bool ok = Out(b.WriteSTR(s));
  b.file = nullptr;  // lent, not owned
  return ok;
}

// A polygon exactly as the file lists it: repeated indices are kept, so per-vertex rows stay in
// step with the file.
Pol* NewFilePol(Points<double>& pts, const DynamicArray<int>& ids, int sketch) {
  // The polygon keeps a pointer to pts and measures its box from it at once, so the points must
  // already be read and pts must outlive the polygon. The caller takes ownership, here through
  // AddOwned.
  Pol* p = new Pol();
  p->pnts = &pts;
  p->points.AddArray(ids);
  p->sketch = sketch;
  if (p->points.count > 0) {
    p->box.Set(pts, p->points);
    p->bubble.SetBoxPersp(p->box);
  }
  return p;
}

// The material number of a polygon as the file has it: an index into row 15 or -1.
bool ReadMatNumber(S3dIn& in, int& m, int count) { return in.Int(m) && m >= -1 && m < count; }

// The values a shape file's kinds may hold: what no shape is made with marks a damaged file, which
// would otherwise place as something else (a shingle of no part, a window cut another way). A
// library type without part kinds keeps whatever its shapes were made with.
bool IsVolumeKind(int k) { return k >= 0 && k <= 2; }
// The value -1, no part given, passes for every type. Type 7 accepts up to 10 while types 3, 4 and
// 9 stop at 1, so a part kind of 2 is valid for type 7 and refused for type 4.
bool IsPartKindOf(int type, int k) {
  if (type == 7) return k >= -1 && k <= 10;
  if (type == 3 || type == 4 || type == 9) return k >= -1 && k <= 1;
  return true;
}
bool IsSketch(int k) { return k >= -1 && k < kSketchColorCount; }

}  // namespace

// The shape and its polygons work on the same element store. The material index of a polygon
// counts in that store's list, so it means nothing in another store.
Shape3D::Shape3D(Elements& el, e_LibType type) : polys(el) {
  elements = &el;
  identifier.type = type;
}

Shape3D::~Shape3D() { Reset(); }

void Shape3D::Reset() {
  polys.Reset();
  for (int a = 0; a < 3; ++a) {
    intervals[a].Reset();
    pieces[a].Reset();
    pieceFixed[a].Reset();
  }
  outline.Reset();
  pivots.Reset();
  patternRange = Vec2<double>(0, 1);
  // Only the flag is cleared here; the lists in patternGroups still hold indices into the polygons
  // and instances just emptied, so they must not be read while it is false.
  patternsSorted = false;
  loaded = false;
}

bool Shape3D::IsGeometry() const { return true; }
// A shape made only of nested instances is valid too, whereas isShapeSingleObject asks for
// polygons of its own.
bool Shape3D::IsPresetValid() const { return polys.pols.count > 0 || polys.insts.count > 0; }
const char* Shape3D::Ext() const { return ".s3d"; }
bool Shape3D::IsSHapeRTBool() const { return volumeKind == 0; }
int Shape3D::getShapeID() const { return 2; }
Curs* Shape3D::CursM() { return nullptr; }
Curs* Shape3D::CursMP() { return nullptr; }
Polys* Shape3D::PolysMP() { return &polys; }
bool Shape3D::isShapeVolume() {
  polys.ResetTopo();
  polys.topoPol.AllocPntPolI();
  return polys.IsPolVolumeObj();
}
bool Shape3D::isShapeSingleObject() const { return polys.pols.count > 0; }

// For library types outside 0 to 7 both arguments keep the caller's values, so the caller must set
// them beforehand.
void Shape3D::thumbXY(int& a, int& b) const {
  if (int(identifier.type) < 0 || int(identifier.type) > 7) return;
  a = 0;
  b = 1;
}

// ---------------------------------------------------------------- reading

bool Shape3D::LoadFile(const char* r, const char* folder, const char* file) {
  return ReadLoadPath(r, folder, file, [this](FILE* f) { return LoadStream(f); });
}

bool Shape3D::LoadStream(FILE* f) {
  // The handle stays the caller's: the reader lends it to a BFile and takes it back.
  shapefile::Lent lent(f);
  long long version = 0;
  if (WFScanf(f, "shape library 3D version %lld\n", &version) != 1) return false;
  bool ok = false;
  if (version == 1) {
    // Version 1 is read without a Reset in front, because how much is dropped on failure depends
    // on how far ReadV1 came; it cleans up by itself.
    ok = ReadV1(lent.b);
  } else if (version >= 2 && version <= 4) {
    Reset();
    ok = ReadV2to4(lent.b, int(version));
    // Drops a half-read shape. The kinds, the dimension and any materials already added to the
    // store are not undone by this.
    if (!ok) Reset();
  } else {
    // An unknown version is refused before anything in the shape is changed.
    return false;
  }
  if (!ok) return false;
  // The loaded flag and the state are set last, after the box is known, so a failed read never
  // sets them.
  polys.CalcBox(box);
  loaded = true;
  state = 1;
  return true;
}

bool Shape3D::ReadV2to4(BFile& file, int version) {
  S3dIn in{file};
  const int w = int(identifier.type);
  // Version 2 files carry the part kind and the pivots only for library type 7; from version 3 on
  // every type has them. The same flag decides both places, the row near the start and the list at
  // the very end.
  const bool partAndPivots = version > 2 || w == 7;
  if (!in.Int(volumeKind) || !IsVolumeKind(volumeKind)) return false;
  if (partAndPivots) {
    if (!in.Int(partKind) || !IsPartKindOf(w, partKind)) return false;
  } else {
    partKind = -1;
  }
  if (!in.Pnt(dimension)) return false;
  if (version >= 3) {
    double c[2];
    if (!in.Reals(c, 2)) return false;
    // The two numbers may come in either order: a row "1 0" gives the range 0 to 1.
    patternRange = Vec2<double>(std::min(c[0], c[1]), std::max(c[0], c[1]));
    int n;
    if (!in.Count(n) || !in.Pnts(outline, n)) return false;
  } else {
    int flag;
    if (!in.Int(flag)) return false;
    // Version 2 stores the outline as segments of several four-number rows. Only the first row of
    // each segment is kept, by its first three numbers, but the others must be read to stay in
    // step. Four segments give four points, and the closing copy of the first makes five; fewer
    // than three points are left open.
    if (flag != 0) {
      int ignored, s;
      if (!in.Int(ignored) || !in.Count(s)) return false;
      for (int k = 0; k < s; ++k) {
        int q;
        if (!in.Int(q) || q < 1) return false;
        for (int j = 0; j < q; ++j) {
          double c[4];
          if (!in.Reals(c, 4)) return false;
          if (j == 0) outline.Add(Vec3<double>(c[0], c[1], c[2]), GrowStep(s, k));
        }
      }
      if (outline.count >= 3) outline.Add(Vec3<double>(outline.items[0]), 1);
    }
  }
  int P, N;
  if (!in.Count(P) || !in.Count(N)) return false;
  for (int k = 0; k < N; ++k) {
    Vec3<double> p;
    if (!in.Pnt(p)) return false;
    polys.pnts.AddNewPoint(p, GrowStep(N, k));
  }
  DynamicArray<int> ids;
  for (int k = 0; k < P; ++k) {
    int sketch, m;
    if (!in.Int(sketch) || !IsSketch(sketch) || !in.Int(m) || m < 1) return false;
    ids.count = 0;
    for (int j = 0; j < m; ++j) {
      int i;
      // Indices count from 0 in the N points just read, so with N = 8 the values 0 to 7 pass. The
      // check comes before NewFilePol, which looks the points up for the box.
      if (!in.Int(i) || i < 0 || i >= N) return false;
      ids.Add(i, GrowStep(m, j));
    }
    polys.pols.AddOwned(NewFilePol(polys.pnts, ids, sketch), GrowStep(P, k));
  }
  if (version >= 3) {
    int I;
    if (!in.Count(I)) return false;
    for (int k = 0; k < I; ++k) {
      int t, q;
      DynamicString<char> folder, part;
      CSys<double> cs;
      Vec3<double> size;
      VectorArray<Vec3<double>, double> pts;
      if (!in.Int(t) || !in.Str(folder) || !in.Str(part)) return false;
      if (!in.Pnt(cs.O) || !in.Pnt(cs.I) || !in.Pnt(cs.J) || !in.Pnt(cs.K) || !in.Pnt(size)) return false;
      if (!in.Count(q) || !in.Pnts(pts, q)) return false;
      // Folded for any sign: -1 reads as 10 and 12 as 1, and no value indexes before the table.
      auto* inst = new ShpInst(cs, size, &pts, nullptr, e_LibType(WrapIndex(t, LIB_TYPE_COUNT)), folder.Text(),
                               part.Text());
      polys.insts.AddOwned(inst, GrowStep(I, k));
    }
  }
  int M;
  if (!in.Count(M)) return false;
  // Translates file material numbers to store indices. If the file's materials 0 and 1 land at 5
  // and 2 in the store, a polygon with number 1 gets mat 2.
  DynamicArray<int> matIdx;
  for (int k = 0; k < M; ++k) {
    DynamicString<char> name;
    Vec3<double> rgb;
    if (!in.Str(name) || !in.Pnt(rgb)) return false;
    // Materials are shared by name across the shapes of one store; a nameless one matches nameless.
    const int at = elements->AddMatNameUniq(name.IsEmpty() ? nullptr : name.Text(), rgb, GrowStep(M, k));
    matIdx.Add(at, GrowStep(M, k));
  }
  for (int k = 0; k < P; ++k) {
    int m, spare = -1;
    if (!ReadMatNumber(in, m, M)) return false;
    // The spare number follows from version 4 on and is read even for a polygon without material,
    // to keep the rows in step; it is stored only together with a material.
    if (version >= 4 && !in.Int(spare)) return false;
    if (m != -1) {
      polys.pols.items[k]->mat = matIdx.items[m];
      polys.pols.items[k]->spare = spare;
    }
  }
  int U;
  if (!in.Count(U)) return false;
  for (int k = 0; k < U; ++k) {
    DynamicString<char> name;
    int c;
    if (!in.Str(name) || !in.Count(c)) return false;
    UVMapD* map = polys.uvMaps.Map(polys.uvMaps.AddEmptyMap(name.Text(), P));
    for (int j = 0; j < c; ++j) {
      double uv[2];
      if (!in.Reals(uv, 2)) return false;
      map->values.Add(Vec2<double>(uv[0], uv[1]), GrowStep(c, j));
    }
    for (int p = 0; p < P; ++p) {
      // The file gives no length for these lists: there is one entry per polygon corner, so the
      // count comes from the polygon. An entry is an index into the map's values, or -1 for a
      // corner without one.
      const int m = polys.pols.items[p]->points.count;
      DynamicArray<int>& list = *map->pols.items[p];
      for (int j = 0; j < m; ++j) {
        int v;
        if (!in.Int(v) || v < -1 || v >= c) return false;
        list.Add(v, m);
      }
    }
  }
  for (int a = 0; a < 3; ++a) {
    int n;
    if (!in.Count(n)) return false;
    for (int j = 0; j < n; ++j) {
      double c[2];
      if (!in.Reals(c, 2)) return false;
      Range<double> r;
      r.min = c[0];
      r.max = c[1];
      intervals[a].Add(r, GrowStep(n, j));
    }
  }
  if (partAndPivots) {
    int n;
    if (!in.Count(n) || !in.Pnts(pivots, n)) return false;
  }
  return true;
}

bool Shape3D::ReadV1(BFile& file) {
  S3dIn in{file};
  FILE* f = file.file;
  // Steps 1 to 3 keep what they read when the input ends.
  double c[4];
  if (WFScanf(f, "origin dim %lf %lf %lf\n", &c[0], &c[1], &c[2]) != 3) return false;
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(c[k])) return false;
  dimension = Vec3<double>(c[0], c[1], c[2]);
  int ignored, s;
  if (!in.Label("sketch color", ignored)) return false;
  if (!in.Label("segcount", s) || s < 0) return false;
  // The outline may already hold points, since nothing was reset. Remembering where this file's
  // points start lets the closing point repeat the first of them.
  const int firstOutline = outline.count;
  for (int k = 0; k < s; ++k) {
    int q;
    // More point lines than a segment can hold mark a broken file.
    if (!in.Label("segpntcount", q) || q < 1 || q > 1024) return false;
    for (int j = 0; j < q; ++j) {
      if (!in.Reals(c, 4)) return false;
      // In this version the first of the four numbers is skipped and the position is in the last
      // three, unlike version 2, where it is in the first three.
      if (j == 0) outline.Add(Vec3<double>(c[1], c[2], c[3]), GrowStep(s, k));
    }
  }
  if (s != 0 && outline.count > firstOutline) outline.Add(Vec3<double>(outline.items[firstOutline]), 1);

  // Steps 4 and 5 empty the polygons when the input ends.
  auto failPolys = [&] {
    polys.Reset();
    return false;
  };
  int P, N;
  if (!in.Label("pol count", P) || P < 0) return failPolys();
  if (!in.Label("pnt count", N) || N < 0) return failPolys();
  // The old polygons go only after both counts are read, and before any point is added, so that
  // the file's indices match positions in an empty point list.
  polys.Reset();
  for (int k = 0; k < N; ++k) {
    Vec3<double> p;
    if (!in.Pnt(p)) return failPolys();
    // Version 1 points are taken with z reversed: a row 1 2 3 becomes (1, 2, -3).
    p.z = -p.z;
    polys.pnts.AddNewPoint(p, GrowStep(N, k));
  }
  DynamicArray<int> ids;
  for (int k = 0; k < P; ++k) {
    int sketch, m;
    if (!in.Label("sketch color", sketch) || !IsSketch(sketch)) return failPolys();
    if (!in.Label("polpnt count", m) || m < 1) return failPolys();
    ids.count = 0;
    for (int j = 0; j < m; ++j) {
      int i;
      if (!in.Int(i) || i < 0 || i >= N) return failPolys();
      ids.Add(i, GrowStep(m, j));
    }
    polys.pols.AddOwned(NewFilePol(polys.pnts, ids, sketch), GrowStep(P, k));
  }

  // Steps 6 and 7 reset the shape when the input ends.
  auto failAll = [&] {
    Reset();
    return false;
  };
  int S;
  if (!in.Label("surf count", S) || S < 0) return failAll();
  DynamicArray<int> surfIdx;
  for (int k = 0; k < S; ++k) {
    int L;
    if (!in.Count(L)) return failAll();
    DynamicString<char> name;
    // The name is taken as exactly L raw characters rather than scanned as a word, so blanks
    // inside it survive.
    for (int j = 0; j < L; ++j) {
      const int ch = fgetc(f);
      if (ch == EOF) return failAll();
      name.Add(char(ch), GrowStep(L, j));
    }
    // The old files' names end in one blank.
    name.Add(' ', 1);
    // Skips the line end after the name, so that the colour is read from the next row.
    WFScanf(f, "\n");
    Vec3<double> rgb;
    if (!in.Pnt(rgb)) return failAll();
    surfIdx.Add(elements->AddMatNameUniq(name.Text(), rgb, GrowStep(S, k)), GrowStep(S, k));
  }
  // Without surfaces the file is not read for polygon rows at all. With them every polygon needs a
  // number from 0 to S - 1; -1 is not accepted here as it is in the later versions.
  if (S != 0) {
    for (int k = 0; k < P; ++k) {
      int n;
      if (!in.Int(n) || n < 0 || n >= S) return failAll();
      polys.pols.items[k]->mat = surfIdx.items[n];
    }
  }
  // Version 1 has no kind row, so the shape counts as other geometry, and IsSHapeRTBool answers
  // false for it.
  volumeKind = 2;
  return true;
}

// ---------------------------------------------------------------- writing

bool Shape3D::SaveFile(const char* path) {
  return WriteFileReplacing(path, [this](FILE* f) { return SaveStream(f); });
}

bool Shape3D::SaveStream(FILE* f) const {
  // From here on ok carries the result along: after the first failed write nothing more is written
  // and false is returned.
  bool ok = Out(WFPrintf(f, "shape library 3D version %d\n", FILE_VERSION));
  ok = ok && Out(WFPrintf(f, "%d\n%d\n", volumeKind, partKind)) && OutPnt(f, dimension);
  ok = ok && Out(WFPrintf(f, "%lf %lf\n", patternRange.x, patternRange.y));
  ok = ok && Out(WFPrintf(f, "%d\n", outline.count));
  for (int k = 0; ok && k < outline.count; ++k) ok = OutPnt(f, outline.items[k]);

  // Null slots are no polygons of the shape.
  DynamicArray<int> live;
  // Lists the slots that hold a polygon. With slots A, null, B it becomes 0, 2, and B is polygon 1
  // in the file. Every later row per polygon must go through this list, or materials and UV lists
  // would slip against the polygons.
  for (int k = 0; k < polys.pols.count; ++k)
    if (polys.pols.items[k]) live.Add(k, polys.pols.count);
  // All points are written, used or not, so the polygons' indices can go out unchanged.
  const int N = polys.pnts.Count();
  ok = ok && Out(WFPrintf(f, "%d\n%d\n", live.count, N));
  for (int k = 0; ok && k < N; ++k) ok = OutPnt(f, polys.pnts.Pos(k));
  for (int k = 0; ok && k < live.count; ++k) {
    const Pol& p = *polys.pols.items[live.items[k]];
    ok = Out(WFPrintf(f, "%d\n%d\n", p.sketch, p.points.count));
    for (int j = 0; ok && j < p.points.count; ++j) ok = Out(WFPrintf(f, "%d\n", p.points.items[j]));
  }

  int nInst = 0;
  // The count stands before the records, so it has to leave out the same null slots that the loop
  // below skips.
  for (int k = 0; k < polys.insts.count; ++k) nInst += polys.insts.items[k] ? 1 : 0;
  ok = ok && Out(WFPrintf(f, "%d\n", nInst));
  for (int k = 0; ok && k < polys.insts.count; ++k) {
    const ShpInst* s = polys.insts.items[k];
    if (!s) continue;
    ok = Out(WFPrintf(f, "%d\n", int(s->libType))) && OutStr(f, s->folder) && OutStr(f, s->part) &&
         OutPnt(f, s->cs.O) && OutPnt(f, s->cs.I) && OutPnt(f, s->cs.J) && OutPnt(f, s->cs.K) &&
         OutPnt(f, s->size) && Out(WFPrintf(f, "%d\n", s->points.count));
    for (int j = 0; ok && j < s->points.count; ++j) ok = OutPnt(f, s->points.items[j]);
  }

  // Only the materials in use, in store order, numbered from 0.
  int maxMat = -1;
  // Builds the table from store index to file number. Polygons with materials 5, 2 and 5 give
  // maxMat 5 and a table of six entries, in which 2 and 5 are first marked with 0.
  for (int k = 0; k < live.count; ++k) maxMat = std::max(maxMat, polys.pols.items[live.items[k]]->mat);
  DynamicArray<int> number;
  if (!number.ReAlloc(maxMat + 1)) return false;
  for (int k = 0; k <= maxMat; ++k) number.items[k] = -1;
  for (int k = 0; k < live.count; ++k) {
    const int m = polys.pols.items[live.items[k]]->mat;
    if (m >= 0) number.items[m] = 0;
  }
  int M = 0;
  // Turns the marks into running numbers. In the example 2 becomes 0 and 5 becomes 1, and M ends
  // at 2. Each entry is visited once, so the mark 0 cannot be confused with the number 0 given out
  // here.
  for (int k = 0; k <= maxMat; ++k)
    if (number.items[k] == 0) number.items[k] = M++;
    else number.items[k] = -1;
  ok = ok && Out(WFPrintf(f, "%d\n", M));
  const Container<CMaterial>& mats = elements->mats;
  for (int k = 0; ok && k <= maxMat; ++k) {
    if (number.items[k] < 0) continue;
    // An index with no material behind it in the store still needs its row, since it already has a
    // number; a grey default fills it and keeps the following numbers right.
    if (k < mats.count && mats.items[k]) {
      ok = OutStr(f, DynamicString<char>(mats.items[k]->NameP())) && OutPnt(f, mats.items[k]->colour);
    } else {
      ok = OutStr(f, DynamicString<char>("Default")) && OutPnt(f, Vec3<double>(0.7, 0.7, 0.7));
    }
  }
  for (int k = 0; ok && k < live.count; ++k) {
    const Pol& p = *polys.pols.items[live.items[k]];
    ok = Out(WFPrintf(f, "%d\n%d\n", p.mat >= 0 ? number.items[p.mat] : -1, p.spare));
  }

  // A map without values or lists is not written, and not counted.
  auto written = [](const UVMapD* m) { return m && m->values.count > 0 && m->pols.count > 0; };
  int U = 0;
  for (int j = 0; j < polys.uvMaps.count; ++j) U += written(polys.uvMaps.items[j]) ? 1 : 0;
  ok = ok && Out(WFPrintf(f, "%d\n", U));
  for (int j = 0; ok && j < polys.uvMaps.count; ++j) {
    const UVMapD* m = polys.uvMaps.items[j];
    if (!written(m)) continue;
    ok = OutStr(f, m->name) && Out(WFPrintf(f, "%d\n", m->values.count));
    for (int v = 0; ok && v < m->values.count; ++v)
      ok = Out(WFPrintf(f, "%lf %lf\n", m->values.items[v].x, m->values.items[v].y));
    for (int k = 0; ok && k < live.count; ++k) {
      const Pol& p = *polys.pols.items[live.items[k]];
      // A map's lists are found by the polygon's slot in the shape, not by its number in the file.
      // Missing entries are filled with -1, because the reader expects exactly one per corner: a
      // list of three on a polygon of four corners gets one -1.
      const DynamicArray<int>* list = m->List(live.items[k]);
      for (int c = 0; ok && c < p.points.count; ++c)
        ok = Out(WFPrintf(f, "%d\n", list && c < list->count ? list->items[c] : -1));
    }
  }
  for (int a = 0; ok && a < 3; ++a) {
    ok = Out(WFPrintf(f, "%d\n", intervals[a].count));
    for (int j = 0; ok && j < intervals[a].count; ++j)
      ok = Out(WFPrintf(f, "%lf %lf\n", intervals[a].items[j].min, intervals[a].items[j].max));
  }
  ok = ok && Out(WFPrintf(f, "%d\n", pivots.count));
  for (int k = 0; ok && k < pivots.count; ++k) ok = OutPnt(f, pivots.items[k]);
  return ok;
}
