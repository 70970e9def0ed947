// The screen over time: subscriptions to its changes.
#include "simulator/automation/terminal.h"

namespace sim {

ScreenSubscription Terminal::watchScreen() { return ScreenSubscription(); }

}  // namespace sim
