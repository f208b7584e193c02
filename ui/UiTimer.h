#pragma once
// The frame timer of the drawn interface: on each refresh it hands the time step since the last
// one, in seconds of the process's processor time, to every cell that connected itself while it
// animates.

#include <cstdint>

#include "cells/Synapser.h"

class UiTimer : public Synapser {
 public:
  int64_t lastReading = 0;  // processor-time clock, microsecond ticks
  float lastStep = 0;       // seconds

  UiTimer();
  void Refresh();
};
