#pragma once
// RailingObj: turns chains of curve segments into a top rail, sub-rails, posts, sub-posts and a
// filling, each a centre line in the curve set or a swept square or round profile of surfaces.
// Holders reset the geometry, call AllocRailing, then freeze, draw or write what it appended.

#include "cells/CellDecl.h"
#include "document/LwGObj.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/curves/BaseSegment.h"
#include "math/CSys.h"
#include "math/Vec.h"

class NumPanel;
class PopupRailingObjOpt;
class RailingOpt;
class Scene;
class Viewport;
struct s_PanGenHelper;

using RailChain = Container<BaseSegment<double>>;

// Where one post or sub-post stands, in world coordinates.
struct RailPostPivot {
  Vec3<double> Pnt;        // the foot on the chain
  Vec3<double> OffsetDir;  // the arm's direction: the side, or the mitre at a joint
  Vec3<double> SideDir;    // K × T, T the unit tangent there (not normalised)
  Vec3<double> StepPnt;    // the point the top is measured from

  void SetPost(const BaseSegment<double>& seg, double t, const Vec3<double>& K, bool step);
  // The foot moved along K to the height of the segment's lower end.
  void CalcStepPos(Vec3<double>& out, const Vec3<double>& K, const BaseSegment<double>& seg) const;
};

class RailingObj : public LwGObj {
 public:
  static constexpr unsigned long long SKEY = 0x69eefa62d48f86d6ull;  // "RailingObj"
  enum { TAG_RAILING = 2, TAG_COUNT = 3 };
  // Members one railing builds at most: options from presets and documents are not bounded.
  static constexpr double MAX_MEMBERS = 100000;

  RailingObj();
  explicit RailingObj(Elements& store);
  ~RailingObj() override;
  KELBO_CELL_KEYS_DECL()

  void Refresh() override;
  // None: the base tags and "Railing"; exactly two: "Railing"; else nothing.
  void AllocTags() override;
  // "Railing"'s own defaults, then the base's.
  void DefaultTags() override;
  void Draw(Viewport& viewport, Scene& scene) override;
  // Initialised; every "Railing" tag follows the first of its name in the options' "Railing"
  // when the value classes agree.
  void IniObj() override;
  void ResetGeom() override;
  // Polygons with their UV maps, then the surfaces; not the curves.
  void Write() override;

  PopupRailingObjOpt* Railing() const;
  // "Railing" 2, then GObj's names; -1 for any other.
  static int StatTagFind(const char* name);

  // Appends the railing of every chain (world coordinates) to the curve set and surfaces.
  void AllocRailing(const Container<RailChain>& chains, const RailingOpt& opt, const CSys<double>& cs, double tol);
  void AllocRail(const RailChain& chain, const RailingOpt& opt, const CSys<double>& cs, double tol);
  void AllocSubRail(DynamicArray<double>& heights, const RailChain& chain, const RailingOpt& opt,
                    const CSys<double>& cs, double tol);
  void AllocPost(DynamicArray<double>& stations, const RailChain& chain, const RailingOpt& opt,
                 const CSys<double>& cs, double tol);
  void AllocSubPost(Container<DynamicArray<double>>& stationLists, const RailChain& chain, const RailingOpt& opt,
                    const CSys<double>& cs, double tol);
  void AllocFill(const RailChain& chain, const RailingOpt& opt, const CSys<double>& cs,
                 const DynamicArray<double>& heights, const DynamicArray<double>& stations,
                 const Container<DynamicArray<double>>& stationLists, double tol);
  void AddFilling(const RailChain& piece, bool closed, double thickness, double low, double high, CSys<double> cs,
                  double tol);
  // profile: 0 nothing, 1 a curve, 2 a square of side size, 3 a circle of diameter size.
  void AddProfile(const RailChain& path, bool closed, int divisions, const Vec3<double>& up,
                  const Vec3<double>& fallback, int profile, double size, double tol);

  void CalcPostSeg(DynamicArray<double>& stations, DynamicArray<RailPostPivot>& pivots, const RailingOpt& opt,
                   const Vec3<double>& K, const RailChain& chain, bool closed) const;
  void CalcPostCorn(DynamicArray<double>& stations, DynamicArray<RailPostPivot>& pivots, const RailingOpt& opt,
                    const Vec3<double>& K, const RailChain& chain, bool closed) const;
  void CalcPostRail(DynamicArray<double>& stations, DynamicArray<RailPostPivot>& pivots, const RailingOpt& opt,
                    const Vec3<double>& K, const RailChain& chain, bool closed) const;
  // A distance below tol counts as none.
  void CalcSubPost(Container<DynamicArray<double>>& stationLists, DynamicArray<RailPostPivot>& pivots,
                   const RailingOpt& opt, const Vec3<double>& K, const RailChain& chain, double tol) const;

  // The surfaces turned into polygons of sidesPerSeg divisions per segment (at most 1024); the
  // surfaces stay.
  void FreezeRailing(int sidesPerSeg);

  static void AddRailingPanel(NumPanel& panel, s_PanGenHelper& gen);
  // Members (rails, posts, filling bands) built since the last reset.
  double MemberCount() const { return members; }

 protected:
  // Members built since the last reset; AllocRailing stops adding at MAX_MEMBERS.
  double members = 0;
  bool Full() const { return members >= MAX_MEMBERS; }
};
