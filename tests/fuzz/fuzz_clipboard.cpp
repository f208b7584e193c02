// Clipboard text as a paste reads it: the Base64 of a one-chunk stream gives that cell, any other
// text a text cell; what was pasted is copied again and must paste back the same. A paste that is
// refused keeps nothing (the leak check sees to that).
#include "FuzzDriver.h"
#include "tests/support/FakeWnd.h"
#include "ui/ClipboardGate.h"

static bool ReadPaste(const Bytes& in, Bytes& out) {
  WndGx* window = WndGx::WndM();
  if (!window) window = FakeWnd::MakeRegistered();  // the gate-cell table owns it
  window->SetClipboardText(DynamicString<char>(in.c_str()));
  SMaster<Cell> cell;
  ClipboardGate gate;
  if (!gate.ReadCell(cell) || !cell.Obj()) return false;
  if (gate.IsOpen()) gate.Close();
  window->SetClipboardText(DynamicString<char>(""));
  if (!gate.Open(RW_WRITE)) FuzzFinding("the clipboard cannot be written");
  // Whatever pastes as a cell must copy again: the copy refuses only what would not paste back.
  if (!gate.WriteCell(*cell.Obj())) FuzzFinding("a pasted cell cannot be copied");
  gate.Close();
  DynamicString<char> text;
  window->GetClipboardText(text);
  out = text.Text();
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRoundTrip(data, size, &ReadPaste);
  return 0;
}
