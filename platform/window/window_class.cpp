// RegisterClassW, UnregisterClassW, GetClassInfoW, GetClassNameW and the
// class registry.
#include "window_class.h"

#include <tchar.h>

#include <algorithm>
#include <vector>

#include "platform/kernel/current.h"
#include "platform/kernel/last_error.h"

namespace platform::window {

namespace {

// The longest accepted class name in code units, checked by validClassRecord.
constexpr size_t kMaxClassName = 255;
// Upper bound on cbClsExtra and cbWndExtra. Larger values fail validation.
constexpr int kMaxExtraBytes = 4096;
// Atoms handed out by makeClass count up from here. System classes and application classes draw
// from this one counter.
constexpr ATOM kFirstClassAtom = 0xC000;

// Application classes are searched per process and module. System classes are searched by name or
// atom alone. Each vector keeps registration order, and lookups return the first match.
struct ClassRegistry {
    std::vector<std::shared_ptr<WindowClass>> application;
    std::vector<std::shared_ptr<WindowClass>> system;
    ATOM nextAtom = kFirstClassAtom;
};

ClassRegistry& registry() {
    // Allocated once and never deleted, so the registry stays reachable even while other statics
    // are being destroyed.
    static auto* instance = new ClassRegistry;
    return *instance;
}

// A pointer value with nothing above its low 16 bits is read as an atom, not as a string. For
// example, MAKEINTATOM(0xC001) is 0x0000C001, and shifted right by 16 it gives 0.
bool isAtom(LPCWSTR name) { return (reinterpret_cast<ULONG_PTR>(name) >> 16) == 0; }

bool matchesName(const WindowClass& cls, LPCWSTR nameOrAtom) {
    // Atoms compare exactly. Strings go through the case-insensitive sameClassName.
    if (isAtom(nameOrAtom)) return cls.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(nameOrAtom));
    return sameClassName(cls.name, nameOrAtom);
}

std::shared_ptr<WindowClass> findApplicationClass(LPCWSTR nameOrAtom, DWORD process, HINSTANCE instance,
                                                  bool anyInstance) {
    // With anyInstance set, the module check is skipped and the first class of this process with
    // the name wins.
    for (auto& cls : registry().application)
        if (cls->ownerProcess == process && (anyInstance || cls->instance == instance) && matchesName(*cls, nameOrAtom))
            return cls;
    return nullptr;
}

std::shared_ptr<WindowClass> findSystemClass(LPCWSTR nameOrAtom) {
    // Called before every search, so the system classes exist before the first lookup.
    ensureSystemClasses();
    for (auto& cls : registry().system)
        if (matchesName(*cls, nameOrAtom)) return cls;
    return nullptr;
}

// Checks a class record; sets the last error and returns false when it is unusable.
bool validClassRecord(const WNDCLASSW* record) {
    // An atom cannot serve as the name of a new class, because the registry stores and compares a
    // string name.
    if (!record || !record->lpszClassName || isAtom(record->lpszClassName) || !record->lpfnWndProc ||
        record->cbClsExtra < 0 || record->cbWndExtra < 0 || record->cbClsExtra > kMaxExtraBytes ||
        record->cbWndExtra > kMaxExtraBytes) {
        kernel::setLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // The scan stops one past the limit, so an overlong or unterminated name is never read further
    // than 256 code units. A 300-character name stops at length 256 and is rejected.
    size_t length = 0;
    while (record->lpszClassName[length] && length <= kMaxClassName) ++length;
    if (length == 0 || length > kMaxClassName) {
        kernel::setLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

// Takes the next atom only after validation and the duplicate check have passed, so failed
// registrations use up no atoms.
std::shared_ptr<WindowClass> makeClass(const WNDCLASSW& record) {
    auto cls = std::make_shared<WindowClass>();
    cls->name = record.lpszClassName;
    cls->style = record.style;
    cls->proc = record.lpfnWndProc;
    cls->classExtra = record.cbClsExtra;
    cls->windowExtra = record.cbWndExtra;
    cls->instance = record.hInstance;
    cls->icon = record.hIcon;
    cls->cursor = record.hCursor;
    cls->background = record.hbrBackground;
    cls->menuName = record.lpszMenuName;
    // A string menu name is copied into the class, and menuName is pointed at that copy, so the
    // caller's buffer need not outlive registration. An atom menu name is kept as the raw value.
    if (record.lpszMenuName && !isAtom(record.lpszMenuName)) {
        cls->menuNameText = record.lpszMenuName;
        cls->menuName = reinterpret_cast<LPCWSTR>(cls->menuNameText.c_str());
    }
    cls->atom = registry().nextAtom++;
    return cls;
}

void fillRecord(const WindowClass& cls, WNDCLASSW& out) {
    out.style = cls.style;
    out.lpfnWndProc = cls.proc;
    out.cbClsExtra = cls.classExtra;
    out.cbWndExtra = cls.windowExtra;
    out.hInstance = cls.instance;
    out.hIcon = cls.icon;
    out.hCursor = cls.cursor;
    out.hbrBackground = cls.background;
    out.lpszMenuName = cls.menuName;
    // Points into the class record's own name storage rather than a copy.
    out.lpszClassName = reinterpret_cast<LPCWSTR>(cls.name.c_str());
}

}  // namespace

bool sameClassName(std::u16string_view a, std::u16string_view b) {
    // Sizes must match first. After that, each code unit is compared through towlower, so "BUTTON"
    // and "Button" are equal.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (towlower(a[i]) != towlower(b[i])) return false;
    return true;
}

ATOM registerSystemClass(const WNDCLASSW& record) {
    // Validation happens before taking the window lock. On failure, validClassRecord has already
    // set the last error.
    if (!validClassRecord(&record)) return 0;
    WindowLock lock(windowLock());
    if (findSystemClass(record.lpszClassName)) {
        kernel::setLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto cls = makeClass(record);
    cls->system = true;
    // System classes are not tied to a module. Their instance is cleared whatever the record held.
    cls->instance = nullptr;
    registry().system.push_back(cls);
    return cls->atom;
}

std::shared_ptr<WindowClass> findClassForCreate(LPCWSTR nameOrAtom, HINSTANCE instance) {
    // A null name would be read as atom 0, so it is rejected up front.
    if (!nameOrAtom) {
        kernel::setLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    const DWORD process = kernel::currentProcessId();
    auto cls = findApplicationClass(nameOrAtom, process, instance, false);
    // Search order: the exact module's class, then any class of this process with that name, then
    // a system class. For example, a class registered by one DLL of the process can still be
    // created from another module.
    if (!cls) cls = findApplicationClass(nameOrAtom, process, instance, true);
    if (!cls) cls = findSystemClass(nameOrAtom);
    if (!cls) kernel::setLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return cls;
}

void dropClassesOfProcess(DWORD processId) {
    // Windows already created keep their shared_ptr to the class, so the record outlives its
    // removal from the registry.
    std::erase_if(registry().application,
                  [&](const std::shared_ptr<WindowClass>& cls) { return cls->ownerProcess == processId; });
}

}  // namespace platform::window

using namespace platform::window;
using platform::kernel::setLastError;

extern "C" {

// Registration is refused only when this process already has the name under the same hInstance.
// The same name under another module, or in another process, gets a new class with its own atom.
// The class records the calling process, which findApplicationClass and dropClassesOfProcess match
// on.
ATOM WINAPI RegisterClassW(CONST WNDCLASSW* lpWndClass) {
    if (!validClassRecord(lpWndClass)) return 0;
    WindowLock lock(windowLock());
    const DWORD process = platform::kernel::currentProcessId();
    if (findApplicationClass(lpWndClass->lpszClassName, process, lpWndClass->hInstance, false)) {
        setLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto cls = makeClass(*lpWndClass);
    cls->ownerProcess = process;
    registry().application.push_back(cls);
    return cls->atom;
}

// Only a class of the calling process registered under exactly this hInstance can be removed.
// System classes are never searched here.
BOOL WINAPI UnregisterClassW(LPCWSTR lpClassName, HINSTANCE hInstance) {
    if (!lpClassName) {
        setLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    WindowLock lock(windowLock());
    auto cls = findApplicationClass(lpClassName, platform::kernel::currentProcessId(), hInstance, false);
    if (!cls) {
        setLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // liveWindows is raised by makeWindow and lowered by unlinkWindow. A class is kept while any
    // window of it exists.
    if (cls->liveWindows > 0) {
        setLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    // Removes by pointer identity, so another class with the same name under a different module
    // stays registered.
    std::erase(registry().application, cls);
    return TRUE;
}

BOOL WINAPI GetClassInfoW(HINSTANCE hInstance, LPCWSTR lpClassName, LPWNDCLASSW lpWndClass) {
    if (!lpWndClass || !lpClassName) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WindowLock lock(windowLock());
    std::shared_ptr<WindowClass> cls =
        findApplicationClass(lpClassName, platform::kernel::currentProcessId(), hInstance, false);
    // System classes are consulted only when no module is given. Any non-null hInstance limits the
    // search to that module's application classes.
    if (!cls && !hInstance) cls = findSystemClass(lpClassName);
    if (!cls) {
        setLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    fillRecord(*cls, *lpWndClass);
    return TRUE;
}

// The window is resolved before the buffer is checked, so a bad handle fails before a bad buffer
// does.
int WINAPI GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
    WindowLock lock(windowLock());
    auto window = resolveWindow(hWnd);
    if (!window) return 0;
    if (!lpClassName || nMaxCount <= 0) {
        setLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string& name = window->windowClass->name;
    // Room is kept for the terminator. With nMaxCount 4 and the name "Button", it copies "But",
    // writes 0 at index 3 and returns 3.
    size_t count = std::min(name.size(), static_cast<size_t>(nMaxCount - 1));
    std::copy_n(name.begin(), count, lpClassName);
    lpClassName[count] = 0;
    return static_cast<int>(count);
}

}  // extern "C"
