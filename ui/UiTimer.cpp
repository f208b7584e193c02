/*
 * Turns the clock ticks since the last refresh into seconds, 16000 becoming 0.016, and passes them
 * to the connected cells.
 */
#include "ui/UiTimer.h"

#include "foundation/system/SysIO.h"
#include "ui/UiCells.h"

UiTimer::UiTimer() : lastReading(SysIO::ProcessorMicros()) {}

void UiTimer::Refresh() {
  const int64_t now = SysIO::ProcessorMicros();
  lastStep = float(now - lastReading) / 1000000.0f;
  lastReading = now;
  UiBox_Process_TimeDelta_Act step;
  step.value = lastStep;
  ProcessingConnectedCells(step);
}
