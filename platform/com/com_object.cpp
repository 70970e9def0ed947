#include "com_object.h"

namespace platform::com {

namespace {
std::atomic<long> g_liveObjects{0};
}

long liveObjects() { return g_liveObjects.load(); }

namespace detail {
void objectMade() { g_liveObjects.fetch_add(1); }
void objectFreed() { g_liveObjects.fetch_sub(1); }
}  // namespace detail

}  // namespace platform::com
