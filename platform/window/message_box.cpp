// MessageBoxW (and MessageBeep): a modal dialog of class "Dialog" with the text and the push
// buttons of the box's type, sized to its text on the screen and centred on
// the work area. Its owner (the top-level window of the given one) is
// disabled while it is up. Enter presses the default button (MB_DEFBUTTONn),
// Escape answers IDCANCEL where the box has a Cancel button and IDOK where OK
// is its only button. The buttons' words come from the platform's string
// table, in the language the registry chooses (Korean on this terminal). The
// boxes on the screen are listed for the simulator.
#include <algorithm>
#include <mutex>
#include <vector>

#include "dialog.h"
#include "dialog_info.h"
#include "platform/kernel/last_error.h"
#include "platform/resources/system_strings.h"
#include "screen.h"

namespace platform::window {

namespace {

constexpr int kMargin = 8;  // around the text and the buttons, and from the screen's edges
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 22;
constexpr int kButtonGap = 6;
constexpr int kTextId = 0xFFFF;
constexpr WCHAR kDefaultCaption[] = u"Error";

struct ButtonKind {
    int id;
    std::u16string label;
};

// The box's buttons, labelled from the platform's string table in the user
// interface language.
std::vector<ButtonKind> buttonsOf(UINT type) {
    using resources::systemString;
    const ButtonKind ok{IDOK, systemString(IDS_SYSTEM_OK)}, cancel{IDCANCEL, systemString(IDS_SYSTEM_CANCEL)},
        abort{IDABORT, systemString(IDS_SYSTEM_ABORT)}, retry{IDRETRY, systemString(IDS_SYSTEM_RETRY)},
        ignore{IDIGNORE, systemString(IDS_SYSTEM_IGNORE)}, yes{IDYES, systemString(IDS_SYSTEM_YES)},
        no{IDNO, systemString(IDS_SYSTEM_NO)};
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: return {ok, cancel};
        case MB_ABORTRETRYIGNORE: return {abort, retry, ignore};
        case MB_YESNOCANCEL: return {yes, no, cancel};
        case MB_YESNO: return {yes, no};
        case MB_RETRYCANCEL: return {retry, cancel};
        default: return {ok};
    }
}

struct BoxSpec {
    std::u16string text;
    std::u16string caption;
    UINT type = 0;
    std::vector<ButtonKind> buttons;
    size_t defaultButton = 0;
};

// The boxes up now, for messageBoxes().
struct Registry {
    std::mutex mutex;
    std::vector<MessageBoxInfo> boxes;
};
Registry& registry() {
    static auto* instance = new Registry;
    return *instance;
}

class Registration {
public:
    explicit Registration(MessageBoxInfo info) : handle_(info.handle) {
        std::lock_guard lock(registry().mutex);
        registry().boxes.push_back(std::move(info));
    }
    ~Registration() {
        std::lock_guard lock(registry().mutex);
        std::erase_if(registry().boxes, [&](const MessageBoxInfo& box) { return box.handle == handle_; });
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

private:
    HWND handle_;
};

SIZE measureText(const std::u16string& text, int width) {
    RECT area{0, 0, width, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return SIZE{width, 16};
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteDC(dc);
    return SIZE{area.right - area.left, area.bottom - area.top};
}

// Sizes the box, makes its text and buttons and centres it.
void layOut(HWND box, const BoxSpec& spec) {
    const RECT area = workArea();
    const DWORD style = static_cast<DWORD>(GetWindowLongW(box, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(box, GWL_EXSTYLE));
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int frameWidth = frame.right - frame.left;
    const int frameHeight = frame.bottom - frame.top;

    const int count = static_cast<int>(spec.buttons.size());
    const int buttonsWidth = count * kButtonWidth + (count - 1) * kButtonGap;
    const int widest = std::max<int>(buttonsWidth + 2 * kMargin, (area.right - area.left) - 2 * kMargin - frameWidth);
    const SIZE text = measureText(spec.text, widest - 2 * kMargin);
    const int clientWidth = std::min<int>(widest, std::max<int>(buttonsWidth, text.cx) + 2 * kMargin);
    const int maxTextHeight = (area.bottom - area.top) - frameHeight - kButtonHeight - 3 * kMargin - 2 * kMargin;
    const int textHeight = std::max<int>(0, std::min<int>(text.cy, maxTextHeight));
    const int clientHeight = kMargin + textHeight + kMargin + kButtonHeight + kMargin;

    const int width = clientWidth + frameWidth;
    const int height = clientHeight + frameHeight;
    MoveWindow(box, area.left + (area.right - area.left - width) / 2, area.top + (area.bottom - area.top - height) / 2,
               width, height, FALSE);

    CreateWindowExW(0, u"Static", spec.text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, kMargin, kMargin,
                    clientWidth - 2 * kMargin, textHeight, box, reinterpret_cast<HMENU>(kTextId), nullptr, nullptr);
    int x = (clientWidth - buttonsWidth) / 2;
    const int y = kMargin + textHeight + kMargin;
    for (size_t i = 0; i < spec.buttons.size(); ++i) {
        DWORD buttonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0);
        buttonStyle |= i == spec.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        CreateWindowExW(0, u"Button", spec.buttons[i].label.c_str(), buttonStyle, x, y, kButtonWidth, kButtonHeight,
                        box, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(spec.buttons[i].id)), nullptr, nullptr);
        x += kButtonWidth + kButtonGap;
    }
    const int defaultId = spec.buttons[spec.defaultButton].id;
    if (auto state = dialogStateOf(box)) {
        WindowLock lock(windowLock());
        state->defaultId = static_cast<WORD>(defaultId);
        state->focus = GetDlgItem(box, defaultId);
    }
}

INT_PTR CALLBACK messageBoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SetWindowLongPtrW(box, DWL_USER, lParam);
            layOut(box, *reinterpret_cast<const BoxSpec*>(lParam));
            return FALSE;  // the default button has the focus already
        case WM_COMMAND: {
            const auto* spec = reinterpret_cast<const BoxSpec*>(GetWindowLongPtrW(box, DWL_USER));
            if (!spec) return FALSE;
            const int id = LOWORD(wParam);
            const bool own = std::any_of(spec->buttons.begin(), spec->buttons.end(),
                                         [&](const ButtonKind& b) { return b.id == id; });
            if (own) EndDialog(box, id);
            else if (id == IDCANCEL && (spec->type & MB_TYPEMASK) == MB_OK) EndDialog(box, IDOK);
            return TRUE;
        }
        default: return FALSE;
    }
}

}  // namespace

std::vector<MessageBoxInfo> messageBoxes() {
    std::vector<MessageBoxInfo> shown;
    WindowLock lock(windowLock());
    std::lock_guard boxes(registry().mutex);
    for (const auto& window : topLevelWindows())
        for (const auto& box : registry().boxes)
            if (box.handle == window->handle) shown.push_back(box);
    return shown;
}

}  // namespace platform::window

using namespace platform::window;

extern "C" BOOL WINAPI MessageBeep(UINT) {
    return TRUE;  // the simulated device has no speaker
}

extern "C" int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
    HWND owner = nullptr;
    if (hWnd) {
        WindowLock lock(windowLock());
        auto window = resolveWindow(hWnd);
        if (!window) return 0;
        owner = topLevelOf(*window).handle;
    }
    BoxSpec spec;
    spec.text = lpText ? lpText : u"";
    spec.caption = lpCaption ? lpCaption : kDefaultCaption;
    spec.type = uType;
    spec.buttons = buttonsOf(uType);
    spec.defaultButton = std::min<size_t>((uType & MB_DEFMASK) >> 8, spec.buttons.size() - 1);

    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE;
    t.exStyle = (uType & MB_TOPMOST) ? WS_EX_TOPMOST : 0;
    t.title = spec.caption;
    HWND box =
        createDialogFromTemplate(t, nullptr, owner, messageBoxProcedure, reinterpret_cast<LPARAM>(&spec), true, true);
    if (!box) return 0;
    if (auto state = dialogStateOf(box)) {
        WindowLock lock(windowLock());
        state->messageBox = true;
    }
    MessageBoxInfo info;
    info.handle = box;
    info.owner = owner;
    info.text = spec.text;
    info.caption = spec.caption;
    info.type = uType;
    for (const auto& button : spec.buttons) info.buttons.push_back(button.id);
    Registration listed(std::move(info));
    // A box comes to the front even from a program that is not in the foreground.
    ShowWindow(box, SW_SHOWNORMAL);
    SetForegroundWindow(box);
    const INT_PTR result = runModalLoop(box, owner);
    return result > 0 ? static_cast<int>(result) : 0;
}
