/*
 * Defines the box variant cell, which copies the value of another ec_BoxPrim sent to it as a
 * message.
 */
#include "document/BoxPrim.h"

KELBO_ENUM_CELL_DEF(ec_BoxPrim)

SSlave<Cell> ec_BoxPrim::Processing(const Cell& message) {
  if (message.CellSKey() == SKEY) value = static_cast<const ec_BoxPrim&>(message).value;
  return SSlave<Cell>();
}
