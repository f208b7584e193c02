// The class table's rows of the NURBS edits and their options.

#include "cells/CellRow.h"
#include "nurbs/edits/EditNurbs.h"
#include "nurbs/edits/EditOpt.h"
#include "nurbs/edits/ExplCurTo.h"
#include "nurbs/edits/ExplodeNurbs.h"
#include "nurbs/edits/FlatPatchNurbs.h"
#include "nurbs/edits/IntersectNurbs.h"
#include "nurbs/edits/JoinNurbs.h"
#include "nurbs/edits/RefDataCell.h"
#include "nurbs/edits/RefineNurbs.h"

// Lists the classes of the NURBS edits for the class table. Each template has two rows, because
// its double and float instantiations are distinct classes with their own identity, while the
// option classes have one row each. A new edit or option class needs its row here and its header
// included above.
CellRowList CellRowsOfNurbsEdits() {
  // Being static, the table is built on the first call and kept until the program ends, so a list
  // that refers to it stays valid after the return.
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(EditNurbs<double>),
      KELBO_CELL_ROW(EditNurbs<float>),
      KELBO_CELL_ROW(EtpNurbs<double>),
      KELBO_CELL_ROW(EtpNurbs<float>),
      KELBO_CELL_ROW(ExplodeNurbs<double>),
      KELBO_CELL_ROW(ExplodeNurbs<float>),
      KELBO_CELL_ROW(IntersectNurbs<double>),
      KELBO_CELL_ROW(IntersectNurbs<float>),
      KELBO_CELL_ROW(JoinNurbs<double>),
      KELBO_CELL_ROW(JoinNurbs<float>),
      KELBO_CELL_ROW(RefineNurbs<double>),
      KELBO_CELL_ROW(RefineNurbs<float>),
      KELBO_CELL_ROW(FlatPatchNurbs<double>),
      KELBO_CELL_ROW(FlatPatchNurbs<float>),
      KELBO_CELL_ROW(ec_ExplCurTo),
      KELBO_CELL_ROW(ec_PolInst),
      KELBO_CELL_ROW(ec_MergeThresh),
      KELBO_CELL_ROW(ec_TerProjMode),
      KELBO_CELL_ROW(JoinOpt),
      KELBO_CELL_ROW(ExplodeOpt),
      KELBO_CELL_ROW(RefineOpt),
      KELBO_CELL_ROW(PatchOpt),
      KELBO_CELL_ROW(FlatPatchOpt),
      KELBO_CELL_ROW(TerPatchOpt),
      KELBO_CELL_ROW(SoftOpt),
      KELBO_CELL_ROW(RefDataCell<double>),
      KELBO_CELL_ROW(RefDataCell<float>),
      KELBO_CELL_ROW(OffsetOpt),
      KELBO_CELL_ROW(RoundObjOpt),
      KELBO_CELL_ROW(ExtrudeOpt),
  };
  return rows;
}
