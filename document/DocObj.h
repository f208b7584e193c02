#pragma once
// DocObj: the annotation object. It builds nothing; it draws labels and guide marks over the
// geometry of its element store (point indices or coordinates, names of curves, polygons and
// surfaces, segment and edge indices, edge normals and tangents, knots with their multiplicity,
// samples with derivatives) as the options tree's "Doctor" settings ask, read at every draw
// through its external tag "Data".

#include "document/DocOpt.h"
#include "document/GObj.h"

class Opt;

class DocObj : public GObj {
 public:
  static constexpr unsigned long long SKEY = 0xc8ebefe89104e8e2ull;  // "DocObj"
  enum { TAG_DATA = 2, TAG_COUNT = 3 };
  // The "Doctor" tag of the options tree.
  static constexpr int OPT_TAG_DOCTOR = 13;
  // Offsets of labels and ticks from their edge, in pixels; rays are drawn this long.
  static constexpr int LABEL_PIX = 15;
  static constexpr int SAMPLE_TICK_PIX = 8;
  static constexpr int RAY_PIX = 50;

  DocObj(Elements& store, Opt& options);
  ~DocObj() override;

  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  // Never made from its key: it needs an element store and the options tree.
  static Cell* Create() { return nullptr; }
  static unsigned long long BaseCellSKeyStat();

  void AllocTags() override;
  // The UV default and the suggest state; "Data" keeps its reference.
  void DefaultTags() override;
  bool IsBuild() const override { return true; }
  bool IsModify() const override { return false; }
  bool IsLinkMe() const override { return false; }
  using GObj::Build;
  double Build(double) { return 0; }
  void Draw(Viewport& viewport, Scene& scene) override;

  // "Data" leaves the tag it stood for and stands for tag.
  void SetData(Tag& tag);
  // The settings "Data" stands for; null when it stands for none.
  const DocObjData* Data() const;

 private:
  void DrawPoints(Viewport& vp, const Points<double>* pts, const VectorArray<Vec3<double>, double>* positions,
                  int mode);
  void DrawNames(Viewport& vp, const DocObjData& d);
  void DrawEdges(Viewport& vp, int mode);
  void DrawKnots(Viewport& vp);
  void DrawSamples(Viewport& vp, int mode, int div);
};
