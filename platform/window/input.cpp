// The system input stream: taps, hardware keys and keybd_event, hotkeys, the
// key state and the input log; keybd_event, GetKeyState, GetAsyncKeyState.
#include "input.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "focus.h"
#include "hit_test.h"
#include "hotkeys.h"
#include "keyboard.h"
#include "messaging.h"
#include "notifications.h"
#include "platform/text/utf.h"
#include "screen.h"

namespace platform::window {

namespace {

// The stream mutex is taken before the window lock in handleKey, handleTap and resetInput, so a
// whole event is handled before the next one starts.
struct InputState {
    std::mutex stream;  // one event at a time, in the order they come
    // Window lock held for these.
    KeyStateArray keys{};
    // Set on each key down and cleared for that key by GetAsyncKeyState; it supplies bit 0 of that
    // function's result.
    KeyStateArray pressedSinceQuery{};
    std::vector<InputRecord> log;
    // Numbers log entries in the order finish runs, starting at 1.
    uint64_t nextSequence = 1;
};

InputState& state() {
    // Allocated once and never destroyed, so it stays usable during static destruction.
    static auto* instance = new InputState;
    return *instance;
}

// The pointer is read while queues are locked, so it needs no lock of its own.
std::atomic<uint64_t>& pointer() {
    static std::atomic<uint64_t> packed{0};
    return packed;
}

void setPointer(int x, int y) {
    // x goes into the high 32 bits and y into the low 32. The cast through uint32_t keeps negative
    // values intact: (-1, 5) packs to 0xFFFFFFFF00000005, and lastPointerPosition reads it back as
    // (-1, 5).
    pointer() = (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
}

// Notes the target's class while the event is handled (window lock held): once
// the message is posted, the target's thread may destroy the window at any time.
void nameTarget(InputRecord& record) {
    if (record.target)
        if (auto window = findWindow(record.target)) record.targetClass = window->windowClass->name;
}

// Takes the window lock itself, so handlers call it after their own window-lock scope has closed.
InputRecord finish(InputRecord record) {
    WindowLock lock(windowLock());
    record.sequence = state().nextSequence++;
    state().log.push_back(record);
    return record;
}

LPARAM keyLParam(BYTE scan, bool extended, bool wasDown, bool up) {
    // Repeat count 1 sits in the low word and the scan code in bits 16 to 23. Bit 24 marks an
    // extended key, bit 30 a key that was already down, and bit 31 a release. A first press with
    // scan 0x1E gives 0x001E0001.
    DWORD value = 1u | (static_cast<DWORD>(scan) << 16);
    if (extended) value |= 1u << 24;
    if (wasDown) value |= 1u << 30;
    if (up) value |= 1u << 31;
    return static_cast<LPARAM>(static_cast<LONG>(value));
}

bool isAltKey(BYTE vk) { return vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU; }

InputRecord handleKey(BYTE vk, BYTE scan, DWORD flags, InputSource source) {
    InputRecord record;
    const bool up = (flags & KEYEVENTF_KEYUP) != 0;
    record.kind = up ? InputKind::KeyUp : InputKind::KeyDown;
    record.source = source;
    record.vk = vk;
    record.silent = (flags & KEYEVENTF_SILENT) != 0;
    // Codes 0 and 0xFF are logged as not a key, without touching the key state or the stream.
    if (vk == 0 || vk == 0xFF) {
        record.delivery = InputDelivery::Invalid;
        return finish(record);
    }
    std::lock_guard stream(state().stream);
    {
        WindowLock lock(windowLock());
        KeyStateArray& keys = state().keys;
        // Modifiers are read before this key is applied. So Ctrl held then A pressed matches
        // MOD_CONTROL plus A, and releasing Ctrl still sees MOD_CONTROL held.
        const UINT modifiers = heldModifiers(keys);
        // A repeated key down sets the previous-state bit of lParam.
        const bool wasDown = (keys[vk] & 0x80) != 0;
        applyKey(keys, vk, !up);
        if (!up) state().pressedSinceQuery[vk] = 1;
        // A copy of the key state, including this key, is posted along with the message.
        auto snapshot = std::make_shared<const KeyStateArray>(keys);

        // A matching hotkey takes the key: it is not also posted to the focus window.
        if (const Hotkey* hotkey = matchHotkey(modifiers, vk, up)) {
            std::shared_ptr<ThreadQueue> queue;
            // A window hotkey goes to that window's queue if the window still exists, and a
            // window-less one to the registering thread's queue. If no queue is found, the record
            // still says Hotkey but nothing is posted.
            if (hotkey->hwnd) {
                if (auto window = findWindow(hotkey->hwnd)) queue = window->queue;
            } else {
                queue = queueOfThread(hotkey->threadId);
            }
            record.delivery = InputDelivery::Hotkey;
            record.target = hotkey->hwnd;
            record.message = WM_HOTKEY;
            record.hotkeyId = hotkey->id;
            // Reports the registered modifiers without MOD_KEYUP, adding MOD_KEYUP only on a
            // release. The low word of lParam holds the modifiers and the high word the key.
            UINT reported = hotkey->modifiers & ~static_cast<UINT>(MOD_KEYUP);
            if (up) reported |= MOD_KEYUP;
            if (queue) postHotkey(*queue, hotkey->hwnd, static_cast<WPARAM>(hotkey->id), MAKELPARAM(reported, vk));
        } else if (auto foreground = foregroundQueue()) {
            // The focus window of the foreground queue takes the key if it still exists; otherwise
            // the active window does.
            HWND target = foreground->focus && findWindow(foreground->focus) ? foreground->focus : foreground->active;
            if (target && findWindow(target)) {
                const bool alt = (keys[VK_MENU] & 0x80) || isAltKey(vk);
                // A system key needs Alt held, or pressed now, without Ctrl: Alt+F4 down posts
                // WM_SYSKEYDOWN, while Ctrl+Alt+Delete posts WM_KEYDOWN.
                const bool system = alt && !(keys[VK_CONTROL] & 0x80);
                UINT message = up ? (system ? WM_SYSKEYUP : WM_KEYUP) : (system ? WM_SYSKEYDOWN : WM_KEYDOWN);
                // Releases always carry the previous-state bit; presses carry it only when the key
                // was already down.
                LPARAM lParam = keyLParam(scan, (flags & KEYEVENTF_EXTENDEDKEY) != 0, up || wasDown, up);
                postInput(*foreground, makeMessage(target, message, vk, lParam), snapshot);
                record.delivery = InputDelivery::Window;
                record.target = target;
                record.message = message;
            }
        }
        nameTarget(record);
    }
    return finish(record);
}

WPARAM mouseKeys(const KeyStateArray& keys, bool buttonDown) {
    WPARAM flags = buttonDown ? MK_LBUTTON : 0;
    if (keys[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
    if (keys[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
    return flags;
}

// Any WS_EX_NOACTIVATE on the window or on one of its ancestors blocks activation by a tap.
bool activationBlocked(const Window& window) {
    for (const Window* w = &window; w; w = w->parent)
        if (w->exStyle & WS_EX_NOACTIVATE) return true;
    return false;
}

// The first queue, across all threads, whose capture window still exists.
HWND captureWindow() {
    for (auto& queue : allQueues())
        if (queue->capture && findWindow(queue->capture)) return queue->capture;
    return nullptr;
}

InputRecord handleTap(int x, int y, bool down) {
    InputRecord record;
    record.kind = down ? InputKind::TapDown : InputKind::TapUp;
    record.x = x;
    record.y = y;
    ScreenSize size = screenSize();
    // Taps off the screen are logged only: they change neither the pointer nor the button state.
    if (x < 0 || y < 0 || x >= size.width || y >= size.height) {
        record.delivery = InputDelivery::Outside;
        return finish(record);
    }
    std::unique_lock stream(state().stream);
    NotificationBatch batch;
    {
        WindowLock lock(windowLock());
        setPointer(x, y);
        applyKey(state().keys, VK_LBUTTON, down);
        auto snapshot = std::make_shared<const KeyStateArray>(state().keys);
        const POINT at{x, y};
        Window* target = nullptr;
        LRESULT hit = HTCLIENT;
        // Under capture, every tap goes to the capture window as a client hit, with no hit test
        // and no activation.
        if (HWND capture = captureWindow()) {
            target = findWindow(capture).get();
        } else {
            HitResult result = hitTestScreen(at);
            if (result.disabled) record.target = result.window->handle;
            // A disabled window is recorded as the target but gets no message. Otherwise the
            // delivery stays Nowhere unless a message is posted below.
            record.delivery = result.disabled ? InputDelivery::Disabled : InputDelivery::Nowhere;
            if (!result.disabled && result.window && result.window->queue) {
                target = result.window;
                hit = result.hit;
            }
            // Activation happens only on a tap down, and only when it is not blocked, the
            // top-level window can be activated and is not already the foreground window. The
            // activation messages collect in batch.
            if (target && down) {
                Window& top = topLevelOf(*target);
                if (!activationBlocked(*target) && canActivate(top) && foregroundWindow() != &top)
                    makeForeground(top, false, WA_CLICKACTIVE, batch);
            }
        }
        if (target && target->queue) {
            MSG msg;
            // Client hits carry client coordinates: with the client origin at (10, 30), a tap at
            // (15, 40) posts (5, 10). Frame hits carry screen coordinates and the hit code in
            // wParam.
            if (hit == HTCLIENT) {
                POINT origin = clientOriginOnScreen(*target);
                msg = makeMessage(target->handle, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, mouseKeys(state().keys, down),
                                  MAKELPARAM(x - origin.x, y - origin.y));
            } else {
                msg = makeMessage(target->handle, down ? WM_NCLBUTTONDOWN : WM_NCLBUTTONUP, static_cast<WPARAM>(hit),
                                  MAKELPARAM(x, y));
            }
            postInput(*target->queue, msg, snapshot);
            record.delivery = InputDelivery::Window;
            record.target = target->handle;
            record.message = msg.message;
        }
        nameTarget(record);
    }
    // Logged while the stream is still held, so taps take sequence numbers in the order they were
    // handled.
    record = finish(record);
    // Activation messages to the caller's own windows run here, after the
    // stream is free again (a procedure may feed the stream itself).
    stream.unlock();
    batch.deliver();
    return record;
}

const char* kindText(InputKind kind) {
    switch (kind) {
        case InputKind::TapDown: return "tap down";
        case InputKind::TapUp: return "tap up";
        case InputKind::KeyDown: return "key down";
        case InputKind::KeyUp: return "key up";
    }
    return "";
}

}  // namespace

InputRecord tapDown(int x, int y) { return handleTap(x, y, true); }
InputRecord tapUp(int x, int y) { return handleTap(x, y, false); }
InputRecord deviceKey(BYTE vk, bool down) { return handleKey(vk, 0, down ? 0 : KEYEVENTF_KEYUP, InputSource::Device); }
InputRecord injectKey(BYTE vk, BYTE scan, DWORD flags) { return handleKey(vk, scan, flags, InputSource::Injected); }

std::vector<InputRecord> inputLog() {
    WindowLock lock(windowLock());
    return state().log;
}

void clearInputLog() {
    WindowLock lock(windowLock());
    state().log.clear();
}

// Lists injected keys only, for example "41 down, 41 up silent", and gives "none" when there are
// none. It works on a copy of the log taken under the lock.
std::string injectedKeysText() {
    std::string text;
    for (const InputRecord& record : inputLog()) {
        if (record.source != InputSource::Injected) continue;
        char entry[32];
        std::snprintf(entry, sizeof entry, "%02X %s%s", record.vk, record.kind == InputKind::KeyUp ? "up" : "down",
                      record.silent ? " silent" : "");
        if (!text.empty()) text += ", ";
        text += entry;
    }
    return text.empty() ? "none" : text;
}

// Yields text such as "tap down 12 34: no window" or "key up 41 injected: window ..., message
// 0101".
std::string describeInput(const InputRecord& record) {
    char head[96];
    if (record.kind == InputKind::TapDown || record.kind == InputKind::TapUp)
        std::snprintf(head, sizeof head, "%s %d %d", kindText(record.kind), record.x, record.y);
    else
        std::snprintf(head, sizeof head, "%s %02X%s%s", kindText(record.kind), record.vk,
                      record.silent ? " silent" : "", record.source == InputSource::Injected ? " injected" : "");
    char where[160];
    const std::string cls = text::toUtf8(record.targetClass);
    const unsigned long target = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(record.target));
    switch (record.delivery) {
        case InputDelivery::Window:
            std::snprintf(where, sizeof where, "window %08lX %s, message %04X", target, cls.c_str(), record.message);
            break;
        case InputDelivery::Hotkey:
            std::snprintf(where, sizeof where, "hotkey %d of window %08lX %s", record.hotkeyId, target, cls.c_str());
            break;
        case InputDelivery::Disabled:
            std::snprintf(where, sizeof where, "disabled window %08lX %s", target, cls.c_str());
            break;
        case InputDelivery::Nowhere: std::snprintf(where, sizeof where, "no window"); break;
        case InputDelivery::Outside: std::snprintf(where, sizeof where, "outside the screen"); break;
        case InputDelivery::Invalid: std::snprintf(where, sizeof where, "not a key"); break;
    }
    return std::string(head) + ": " + where;
}

POINT lastPointerPosition() {
    uint64_t packed = pointer().load();
    return POINT{static_cast<LONG>(static_cast<int32_t>(packed >> 32)),
                 static_cast<LONG>(static_cast<int32_t>(packed))};
}

KeyStateArray asyncKeyState() {
    WindowLock lock(windowLock());
    return state().keys;
}

// Takes the stream and then the window lock, the same order the event handlers use.
void resetInput() {
    std::lock_guard stream(state().stream);
    WindowLock lock(windowLock());
    state().keys = {};
    state().pressedSinceQuery = {};
    state().log.clear();
    setPointer(0, 0);
}

}  // namespace platform::window

using namespace platform::window;

extern "C" {

void WINAPI keybd_event(BYTE bVk, BYTE bScan, DWORD dwFlags, DWORD) { injectKey(bVk, bScan, dwFlags); }

// Bit 15 is set while the key is down, and bit 0 if it was pressed since the last query for that
// key. Each call clears that pressed mark. Codes outside 0 to 0xFF give 0.
SHORT WINAPI GetAsyncKeyState(int vKey) {
    if (vKey < 0 || vKey > 0xFF) return 0;
    WindowLock lock(windowLock());
    auto& s = state();
    SHORT result = (s.keys[static_cast<size_t>(vKey)] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
    if (s.pressedSinceQuery[static_cast<size_t>(vKey)]) result = static_cast<SHORT>(result | 1);
    s.pressedSinceQuery[static_cast<size_t>(vKey)] = 0;
    return result;
}

SHORT WINAPI GetKeyState(int nVirtKey) {
    if (nVirtKey < 0 || nVirtKey > 0xFF) return 0;
    auto queue = currentQueue();
    // The queue's own key state is used when one has been set, and the global state otherwise.
    // Down gives 0xFF80, a negative SHORT; the low bit is the toggle, so Caps Lock released but
    // toggled gives 1.
    const KeyStateArray keys = queue->keyStateSet ? queue->keyState : asyncKeyState();
    const BYTE key = keys[static_cast<size_t>(nVirtKey)];
    SHORT result = (key & 0x80) ? static_cast<SHORT>(0xFF80) : 0;
    return static_cast<SHORT>(result | (key & 0x01));
}

}  // extern "C"
