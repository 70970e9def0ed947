// The screen as a whole: its metrics (size, rotation, work area, system
// metrics and colours) and its composition (the picture it shows).
#pragma once

#include "screen_composition.h"
#include "screen_metrics.h"
