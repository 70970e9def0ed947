// termsim built without the view (no Boost.Beast, as in the cross build).
#include <iostream>

#include "simulator/view/run_view.h"

namespace sim::view {

int runView(Terminal&, const CommandTable&, Recorder&, const ViewOptions&) {
    std::cerr << "termsim: this build has no view (it needs Boost.Beast from libboost-dev)\n";
    return 2;
}

}  // namespace sim::view
