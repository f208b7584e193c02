/*
 * Every handle built around an already shared pick goes through Share, which enters the handle's
 * own pick in the holder's sharers list.
 */
#include "mesh/offset/HndParam.h"

HndParam::HndParam(GeomPick<double>* owned, double v) : val(v) {
  if (owned) pick.MoveObj(owned);
}

HndParam::HndParam(SPointer<GeomPick<double>>& shared, double v) : val(v) { Share(shared); }

HndParam::HndParam(const HndParam& other) : val(other.val) { Share(other.pick); }

void HndParam::Share(SPointer<GeomPick<double>> const& shared) {
  if (!shared.holder) return;
  pick.holder = shared.holder;
  pick.obj = shared.obj;
  pick.holder->sharers.Add(&pick, 4);
}
