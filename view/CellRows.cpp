// The class table's rows of the coordinate system, pick zones and handle picks.

#include "cells/CellRow.h"
#include "cells/HCell.h"
#include "view/HPick.h"
#include "view/ProfileZone.h"
#include "view/RoundZone.h"
#include "view/Ucs.h"
#include "view/Zone.h"
#include "view/ZoneKinds.h"

// A row pairs a class key with a creator and with the function that answers its base class's key,
// so a key can be climbed: ProfileHPick leads to PosHPick, then HPick, then HCell. The function
// has to be the class's own: an inherited one still compiles, but would answer the base's base and
// skip a level.
CellRowList CellRowsOfView() {
  // Static storage keeps the rows in place after the return.
  static const s_CellRow rows[] = {
      KELBO_CELL_ROW(Ucs),
      {Zone::SKEY, &HCell::Create, &Zone::BaseCellSKeyStat},
      {EdgesZone::SKEY, &HCell::Create, &EdgesZone::BaseCellSKeyStat},
      {SegZone::SKEY, &HCell::Create, &SegZone::BaseCellSKeyStat},
      {SegValZone::SKEY, &HCell::Create, &SegValZone::BaseCellSKeyStat},
      {EdgZone::SKEY, &HCell::Create, &EdgZone::BaseCellSKeyStat},
      {SurfZone::SKEY, &HCell::Create, &SurfZone::BaseCellSKeyStat},
      {SoftZone::SKEY, &HCell::Create, &SoftZone::BaseCellSKeyStat},
      {ProfileZone::SKEY, &HCell::Create, &ProfileZone::BaseCellSKeyStat},
      {RoundZone::SKEY, &HCell::Create, &RoundZone::BaseCellSKeyStat},
      {HPick::SKEY, &HCell::Create, &HPick::BaseCellSKeyStat},
      {PosHPick::SKEY, &HCell::Create, &PosHPick::BaseCellSKeyStat},
      {ProfileHPick::SKEY, &HCell::Create, &ProfileHPick::BaseCellSKeyStat},
      {ChainHPick::SKEY, &HCell::Create, &ChainHPick::BaseCellSKeyStat},
  };
  return rows;
}
