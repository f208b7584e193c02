/*
 * Connects the three-handle angle input to its panel and to the mesh. The handles supply the
 * points, Compute turns them into a dimension on a build, and DrawMore shows the helpers
 * meanwhile. The option i2976 decides between the two ways of showing the angle, so both methods
 * read it.
 */
#include "tools/measure/AngleDimTool.h"

#include <cstdint>

#include "options/Options.h"
#include "tools/construction/AngleTool.h"
#include "tools/framework/PrimCurPanel.h"
#include "tools/measure/Dimension.h"
#include "view/Hnd.h"

namespace {

OPTIONS& AngleRec() { return *options.ObjDefer(); }

}  // namespace

void st_AngleData::Compute(st_MeshEditOp* op) {
  AngleTool& t = *angleTool;
  const Hnd* vertex = t.centreHnd.object;
  const Hnd* first = t.radiusHnd.object;
  const Hnd* second = t.angleHnd.object;
  // A build writes nothing while the permanent switch is off, the input is not phased, the angle
  // is zero or a handle is missing.
  if (!AngleRec().i2976 || !t.IsPhased() || t.Angle() == 0 || !vertex || !first || !second) return;
  // The vertex must stand in the middle, between the ends of the two arms.
  const Vec3<double> arms[3] = {first->pos, vertex->pos, second->pos};
  WriteDimensionAt(op, DIM_ANGLE, arms, 3);
}

// The last argument is true only while the permanent switch is off, the reverse of the test in
// Compute.
void st_AngleData::DrawMore(Viewport& viewport) { angleTool->DrawHelpers(viewport, false, AngleRec().i2976 == 0); }

int Activate_w_AngleTool(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<st_AngleData>(version, global, local, PanelAngle);
}

LWXPanelID PanelAngle(void*) {
  static const st_XPControl ctl[] = {{ANGLE_SKETCH_COLOR, "Sketch Color", "iPopChoice"},
                                     {ANGLE_ANGLE, "Angle", "angle"},
                                     {ANGLE_PERMANENT, "permanent dimension", "iBoolean"},
                                     {0, nullptr, nullptr}};
  // These rows repeat the ids of the controls above in the same order, and a zero row ends each
  // table.
  static const st_XPData cdata[] = {{ANGLE_SKETCH_COLOR, "Sketch Color", "integer"},
                                    {ANGLE_ANGLE, "Angle", "angle"},
                                    {ANGLE_PERMANENT, "permanent dimension", "integer"},
                                    {0, nullptr, nullptr}};
  // Each hint closes with its own 0, and one more 0 ends the whole list.
  const uintptr_t hints[] = {HS_XPH_ITEMS,   ANGLE_SKETCH_COLOR, reinterpret_cast<uintptr_t>(kPanelSketchItems), 0,
                             HS_XPH_DIVIDER, ANGLE_SKETCH_COLOR, 0,
                             HS_XPH_DIVIDER, ANGLE_ANGLE,        0,
                             0};
  return LwTool::MakePanel(ctl, cdata, hints, GetAngle, SetAngle);
}

void* GetAngle(void* inst, unsigned long vid) {
  if (!inst) return nullptr;
  switch (vid) {
    case ANGLE_SKETCH_COLOR: return &AngleRec().i464;
    case ANGLE_ANGLE: {
      // Angle() returns a value, but the caller needs an address that outlives this call, hence
      // the static. Each query overwrites it.
      static double angle;
      angle = static_cast<st_AngleData*>(inst)->angleTool->Angle();
      return &angle;
    }
    case ANGLE_PERMANENT: return &AngleRec().i2976;
    default: return nullptr;
  }
}

int SetAngle(void* inst, unsigned long vid, void* value) {
  if (!inst || !value) return HS_XPRC_NONE;
  switch (vid) {
    case ANGLE_SKETCH_COLOR: AngleRec().i464 = *static_cast<const int*>(value); break;
    case ANGLE_ANGLE:
      // The value is read as a double here and as an int for the other two ids, matching the types
      // in the panel's data table. The angle goes to the tool itself, not to the options.
      static_cast<st_AngleData*>(inst)->angleTool->ChangeAngle(*static_cast<const double*>(value));
      break;
    case ANGLE_PERMANENT: AngleRec().i2976 = *static_cast<const int*>(value); break;
    default: return HS_XPRC_NONE;
  }
  return LwTool::PanelSet(inst);
}
