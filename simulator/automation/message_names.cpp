/*
 * Converts window messages between script text and numbers, and reports which ones carry pointers.
 * parseMessage takes a decimal or hex number, a name from kMessageNames matched without regard to
 * case, or a name plus an unsigned offset. messageName reverses the lookup and falls back to hex.
 * carriesPointer checks kPointerMessages, so callers can refuse numeric parameters for messages
 * whose parameters are pointers.
 */
#include "simulator/automation/message_names.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "simulator/automation/parse.h"

namespace sim {
namespace {

struct MessageName {
    const char* name;
    UINT message;
};

// The messages a script has reason to post or send, and those that the
// listings name.
constexpr MessageName kMessageNames[] = {
    {"WM_NULL", WM_NULL},
    {"WM_CREATE", WM_CREATE},
    {"WM_DESTROY", WM_DESTROY},
    {"WM_MOVE", WM_MOVE},
    {"WM_SIZE", WM_SIZE},
    {"WM_ACTIVATE", WM_ACTIVATE},
    {"WM_SETFOCUS", WM_SETFOCUS},
    {"WM_KILLFOCUS", WM_KILLFOCUS},
    {"WM_ENABLE", WM_ENABLE},
    {"WM_SETTEXT", WM_SETTEXT},
    {"WM_GETTEXT", WM_GETTEXT},
    {"WM_GETTEXTLENGTH", WM_GETTEXTLENGTH},
    {"WM_PAINT", WM_PAINT},
    {"WM_CLOSE", WM_CLOSE},
    {"WM_QUIT", WM_QUIT},
    {"WM_ERASEBKGND", WM_ERASEBKGND},
    {"WM_SHOWWINDOW", WM_SHOWWINDOW},
    {"WM_SETTINGCHANGE", WM_SETTINGCHANGE},
    {"WM_CANCELMODE", WM_CANCELMODE},
    {"WM_DRAWITEM", WM_DRAWITEM},
    {"WM_MEASUREITEM", WM_MEASUREITEM},
    {"WM_DELETEITEM", WM_DELETEITEM},
    {"WM_COMPAREITEM", WM_COMPAREITEM},
    {"WM_SETFONT", WM_SETFONT},
    {"WM_GETFONT", WM_GETFONT},
    {"WM_WINDOWPOSCHANGING", WM_WINDOWPOSCHANGING},
    {"WM_WINDOWPOSCHANGED", WM_WINDOWPOSCHANGED},
    {"WM_NOTIFY", WM_NOTIFY},
    {"WM_HELP", WM_HELP},
    {"WM_STYLECHANGING", WM_STYLECHANGING},
    {"WM_STYLECHANGED", WM_STYLECHANGED},
    {"WM_NCCREATE", WM_NCCREATE},
    {"WM_NCDESTROY", WM_NCDESTROY},
    {"WM_NCCALCSIZE", WM_NCCALCSIZE},
    {"WM_GETDLGCODE", WM_GETDLGCODE},
    {"WM_KEYDOWN", WM_KEYDOWN},
    {"WM_KEYUP", WM_KEYUP},
    {"WM_CHAR", WM_CHAR},
    {"WM_DEADCHAR", WM_DEADCHAR},
    {"WM_SYSKEYDOWN", WM_SYSKEYDOWN},
    {"WM_SYSKEYUP", WM_SYSKEYUP},
    {"WM_SYSCHAR", WM_SYSCHAR},
    {"WM_INITDIALOG", WM_INITDIALOG},
    {"WM_COMMAND", WM_COMMAND},
    {"WM_SYSCOMMAND", WM_SYSCOMMAND},
    {"WM_TIMER", WM_TIMER},
    {"WM_HSCROLL", WM_HSCROLL},
    {"WM_VSCROLL", WM_VSCROLL},
    {"WM_INITMENUPOPUP", WM_INITMENUPOPUP},
    {"WM_CTLCOLORSTATIC", WM_CTLCOLORSTATIC},
    {"WM_MOUSEMOVE", WM_MOUSEMOVE},
    {"WM_LBUTTONDOWN", WM_LBUTTONDOWN},
    {"WM_LBUTTONUP", WM_LBUTTONUP},
    {"WM_LBUTTONDBLCLK", WM_LBUTTONDBLCLK},
    {"WM_CAPTURECHANGED", WM_CAPTURECHANGED},
    {"WM_HOTKEY", WM_HOTKEY},
    {"WM_USER", WM_USER},
    {"WM_APP", WM_APP},
};

// Parameters that are pointers (or records behind one) in the platform's contract.
constexpr UINT kPointerMessages[] = {
    WM_CREATE,
    WM_SETTEXT,
    WM_GETTEXT,
    WM_SETTINGCHANGE,
    WM_DRAWITEM,
    WM_MEASUREITEM,
    WM_DELETEITEM,
    WM_COMPAREITEM,
    WM_WINDOWPOSCHANGING,
    WM_WINDOWPOSCHANGED,
    WM_NOTIFY,
    WM_HELP,
    WM_STYLECHANGING,
    WM_STYLECHANGED,
    WM_NCCREATE,
    WM_NCCALCSIZE,
    0x0024 /* WM_GETMINMAXINFO */,
    0x004A /* WM_COPYDATA */,
};

// A linear, case-insensitive search. A name not in the table, including one missing its WM_
// prefix, gives nullopt.
std::optional<UINT> namedMessage(std::string_view text) {
    auto found = std::find_if(std::begin(kMessageNames), std::end(kMessageNames),
                              [&](const MessageName& m) { return equalsIgnoringCase(text, m.name); });
    if (found == std::end(kMessageNames)) return std::nullopt;
    return found->message;
}

}  // namespace

std::optional<UINT> parseMessage(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // A leading digit means a pure number, so "16" and "0x10" parse, but a number cannot take a
    // +offset.
    if (text[0] >= '0' && text[0] <= '9') {
        auto number = parseUnsigned(text, 0xFFFFFFFF);
        if (!number) return std::nullopt;
        return static_cast<UINT>(*number);
    }
    const size_t plus = text.find('+');
    auto base = namedMessage(text.substr(0, plus));
    // With no +, the named value (or nullopt) is returned directly.
    if (!base || plus == std::string_view::npos) return base;
    // The offset is capped at 0xFFFFFFFF minus the base so the sum fits a UINT. WM_USER+5 gives
    // 0x405, and an offset past the cap gives nullopt, with no wrapping.
    auto offset = parseUnsigned(text.substr(plus + 1), 0xFFFFFFFF - *base);
    if (!offset) return std::nullopt;
    return static_cast<UINT>(*base + *offset);
}

std::string messageName(UINT message) {
    // The first matching row names the message. Anything else, including offsets from WM_USER or
    // WM_APP, prints as hex.
    for (const MessageName& m : kMessageNames)
        if (m.message == message) return m.name;
    char text[16];
    // The output has at least four hex digits after 0x, e.g. 0x0405. A full 32-bit value needs 10
    // characters plus the terminator, which the 16-byte buffer holds.
    std::snprintf(text, sizeof text, "0x%04X", message);
    return text;
}

bool carriesPointer(UINT message) {
    // A linear membership test over kPointerMessages. Any message not listed, unknown ones
    // included, returns false.
    return std::find(std::begin(kPointerMessages), std::end(kPointerMessages), message) != std::end(kPointerMessages);
}

}  // namespace sim
