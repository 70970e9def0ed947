// Cursors: the system's cursors (LoadCursorW with no module), SetCursor and
// GetCursor. The screen shows one cursor for the whole system: none at boot
// (a touch screen has no pointer to show), then SetCursor's last choice.
#include <array>
#include <mutex>

#include "dialog_info.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/last_error.h"
#include "platform/resources/resource_lookup.h"

namespace platform::window {

namespace {

// A cursor handle in the kernel handle table. CloseHandle refuses it, and it carries only the kind
// of picture the screen shows for it.
class Cursor final : public kernel::KernelObject {
public:
    explicit Cursor(CursorKind kind) : kind(kind) {}
    std::string_view kindName() const override { return "cursor"; }
    bool closableByCloseHandle() const override { return false; }

    const CursorKind kind;
};

struct SystemCursor {
    WORD id;
    CursorKind kind;
};
// LoadCursorW with no module searches this table by id, top to bottom. Several ids map to the same
// kind, but each entry gets a handle of its own.
constexpr std::array<SystemCursor, 6> kSystemCursors{{{32512, CursorKind::Arrow},
                                                      {32513, CursorKind::Arrow},
                                                      {32514, CursorKind::Wait},
                                                      {32515, CursorKind::Arrow},
                                                      {32516, CursorKind::Arrow},
                                                      {32650, CursorKind::Wait}}};

// One handle per system cursor, owned by no process.
HCURSOR systemCursor(size_t index) {
    // The handles are made once, on the first call, and the array is never freed, so an index
    // returns the same handle for the life of the process.
    static const auto* handles = [] {
        auto* made = new std::array<HCURSOR, kSystemCursors.size()>{};
        for (size_t i = 0; i < kSystemCursors.size(); ++i)
            (*made)[i] =
                static_cast<HCURSOR>(kernel::handleTable().insert(std::make_shared<Cursor>(kSystemCursors[i].kind), 0));
        return made;
    }();
    return (*handles)[index];
}

// The mutex guards handle and kind together, so currentCursor and GetCursor never see one of them
// updated without the other.
struct Shown {
    std::mutex mutex;
    HCURSOR handle = nullptr;
    CursorKind kind = CursorKind::None;
};
Shown& shown() {
    static auto* instance = new Shown;
    return *instance;
}

}  // namespace

// A null handle reads as None, whatever kind is stored.
CursorKind currentCursor() {
    std::lock_guard lock(shown().mutex);
    return shown().handle ? shown().kind : CursorKind::None;
}

}  // namespace platform::window

using namespace platform::window;
using platform::kernel::setLastError;

extern "C" {

HCURSOR WINAPI LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName) {
    if (!hInstance) {
        // A string name never matches, because the id is compared only when IS_INTRESOURCE holds.
        // It falls through to ERROR_RESOURCE_NAME_NOT_FOUND.
        const auto id = reinterpret_cast<ULONG_PTR>(lpCursorName);
        for (size_t i = 0; i < kSystemCursors.size(); ++i)
            if (IS_INTRESOURCE(lpCursorName) && kSystemCursors[i].id == id) return systemCursor(i);
        setLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // A module's own cursor shows as the arrow: the screen draws no cursor images.
    if (!platform::resources::findResourceData(hInstance, RT_GROUP_CURSOR, lpCursorName)) return nullptr;
    // Each call makes a new handle, even for the same module and name.
    HANDLE handle = platform::kernel::handleTable().insert(std::make_shared<Cursor>(CursorKind::Arrow));
    if (!handle) setLastError(ERROR_NOT_ENOUGH_MEMORY);
    return static_cast<HCURSOR>(handle);
}

HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
    CursorKind kind = CursorKind::None;
    if (hCursor) {
        // A handle that is no cursor sets ERROR_INVALID_CURSOR_HANDLE and leaves the shown cursor
        // as it was. A null handle hides the cursor, with kind None.
        auto cursor = platform::kernel::handleTable().lookupAs<Cursor>(hCursor);
        if (!cursor) {
            setLastError(ERROR_INVALID_CURSOR_HANDLE);
            return nullptr;
        }
        kind = cursor->kind;
    }
    std::lock_guard lock(shown().mutex);
    // The previous handle is returned, so a caller can put it back with another SetCursor.
    HCURSOR previous = shown().handle;
    shown().handle = hCursor;
    shown().kind = kind;
    return previous;
}

HCURSOR WINAPI GetCursor(void) {
    std::lock_guard lock(shown().mutex);
    return shown().handle;
}

}  // extern "C"
