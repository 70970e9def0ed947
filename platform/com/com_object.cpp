#include "com_object.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/kernel/current.h"
#include "platform/kernel/process.h"

namespace platform::com {
namespace {

void freeObjectsOf(DWORD processId);

// Every live object and the process that made it.
class Owners {
public:
    void add(detail::Owned* object) {
        std::call_once(hookInstalled_, [] { kernel::addProcessHeapHook(freeObjectsOf); });
        std::lock_guard lock(mutex_);
        owners_.emplace(object, kernel::currentProcessId());
    }
    void remove(detail::Owned* object) {
        std::lock_guard lock(mutex_);
        owners_.erase(object);
    }
    long count() {
        std::lock_guard lock(mutex_);
        return static_cast<long>(owners_.size());
    }
    std::vector<detail::Owned*> takeObjectsOf(DWORD processId) {
        std::vector<detail::Owned*> taken;
        std::lock_guard lock(mutex_);
        for (auto it = owners_.begin(); it != owners_.end();) {
            if (it->second == processId) {
                taken.push_back(it->first);
                it = owners_.erase(it);
            } else {
                ++it;
            }
        }
        return taken;
    }

private:
    std::once_flag hookInstalled_;
    std::mutex mutex_;
    std::unordered_map<detail::Owned*, DWORD> owners_;
};

Owners& owners() {
    static Owners* table = new Owners;  // outlives every object freed at exit
    return *table;
}

// The process's threads have all left and its modules are gone, so nothing of
// it can call into these objects again, whatever their reference counts say.
void freeObjectsOf(DWORD processId) {
    for (detail::Owned* object : owners().takeObjectsOf(processId)) delete object;
}

}  // namespace

long liveObjects() { return owners().count(); }

namespace detail {
Owned::Owned() { owners().add(this); }
Owned::~Owned() { owners().remove(this); }
}  // namespace detail

}  // namespace platform::com
