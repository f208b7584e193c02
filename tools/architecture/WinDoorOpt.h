#pragma once
// The window-and-door cells beside its options: the library view that picks one window or door
// preset per layer, and the cell behind the object panel's quarter-turn button.

#include <cstdint>

#include "cells/Cell.h"
#include "cells/CellDecl.h"
#include "foundation/containers/Index.h"
#include "tools/library/LibView.h"

// A library view over two preset references, "WinOpt" (window library) and "DoorOpt" (door
// library); its own "OptI" (tag 4, apart from the base's tag 0 of that name) tells which one
// "Pointer" links: 0 the window, 1 the door.
class WinDoorView : public LibView {
 public:
  static constexpr unsigned long long SKEY = 0xc61d0d1908407adfull;  // "WinDoorView"
  enum { TAG_OWN_OPTI = 4, TAG_WIN_OPT = 5, TAG_DOOR_OPT = 6, TAG_COUNT_WINDOOR = 7 };

  // The tags; "Pointer" links WinOpt.
  WinDoorView();
  ~WinDoorView() override;
  // A changed tag 4 moves "Pointer" to the door (1) or the window (0) reference, any other value
  // leaves it; then the view's own refresh.
  void Refresh() override;
  void AllocTags() override;
  // Both references keep their library type; tag 4 back to the window.
  void DefaultTags() override;
  // The index of the view's own tag named name ("OptI" 4, "WinOpt" 5, "DoorOpt" 6), or -1.
  static int StatTagFind(const char* name);
  LibOpt& WinOptM();
  LibOpt& DoorOptM();
  KELBO_CELL_KEYS_DECL()
};

// The quarter-turn button's cell: an integer (-1 at creation) streamed as 4 raw bytes, carrying
// its own master so that slave references can watch it.
class WinDoorObj_Rot90 : public Cell, public Index {
 public:
  static constexpr unsigned long long SKEY = 0x83ed19651d54f655ull;  // "WinDoorObj_Rot90"

  WinDoorObj_Rot90() : Index(-1) {}
  ~WinDoorObj_Rot90() override;
  bool Import(MemBlockReader& reader, double version) override;
  bool Export(MemBlockWriter& writer) const override;
  KELBO_CELL_KEYS_DECL()
};
