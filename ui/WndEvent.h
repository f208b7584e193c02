#pragma once
// The window event record that travels from the window cell down the box tree. Positions are in
// root coordinates: x grows to the right, y toward the title side of boxes.

#include <cstdint>

enum e_WndEventKind : int32_t {
  WND_EVENT_PRESS = 1,
  WND_EVENT_RELEASE = 2,
  WND_EVENT_MOVE = 7,         // hover
  WND_EVENT_DRAG_START = 8,   // a titled box puts itself into the drag-and-drop gate
  WND_EVENT_DRAG_MOVE = 10,   // pointer moved with a button held
  WND_EVENT_DROP = 12,        // a drag ended: boxes read the dropped cell
  WND_EVENT_DOUBLE = 14,      // second press
  WND_EVENT_LEAVE = 16,       // pointer left the window
  WND_EVENT_WHEEL = 21,
};

class WndEvent {
 public:
  int32_t kind = 0;
  float x = 0;
  float y = 0;
  uint8_t data[16] = {};  // not read by the boxes
  float wheel = 0;        // amount of kind 21
  uint8_t unused[4] = {};
  uint8_t launchFlag = 0;  // on a drop, zero lets the window try the new-window launch

  WndEvent() = default;
  WndEvent(int32_t k, float px, float py) : kind(k), x(px), y(py) {}
  virtual ~WndEvent();
};
