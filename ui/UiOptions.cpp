// The global holder of the interface options.

#include "ui/UiOptions.h"

SObject<UiOptions> ui_options;
