// Test support for the dialog manager: a recording dialog procedure, dialog
// templates built in memory, and a host thread that drives taps and keys
// while the test's thread runs a modal loop.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "window_test_support.h"

namespace dialog_test {

// The recording dialog procedure: logs every message (into window_test's
// message log), then asks the test's handler; without an answer it returns
// FALSE. WM_INITDIALOG also raises the ready signal (see WhileModal).
using DialogHandler = std::function<std::optional<INT_PTR>(HWND, UINT, WPARAM, LPARAM)>;
void setDialogHandler(DialogHandler handler);
INT_PTR CALLBACK RecordingDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// A handler that ends the dialog with the id of any WM_COMMAND it gets.
DialogHandler endOnCommand();

// Runs dialogSide in a device process of its own (its windows and modal
// loops live there; the recording window class is registered in it); once a dialog there has had WM_INITDIALOG and the device is
// idle, runs driver on the calling thread, then waits for the device thread.
// A dialog still up after driver is reported and ended, so no test hangs.
void runModal(const std::function<void()>& dialogSide, const std::function<void()>& driver);
// Waits until every device thread waits for messages (after input, say).
void settle();

// A tap at a screen point: down, settle, up, settle.
void tapAt(POINT screen);
void tapAt(int x, int y);
// A key pressed and released on the device, settled after.
void pressKey(BYTE vk);

// The centre of a window on the screen.
POINT centreOf(HWND hwnd);

// A dialog template in memory (the DLGTEMPLATE form).
class TemplateBuilder {
public:
    TemplateBuilder(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, const std::u16string& title);
    TemplateBuilder& item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD classAtom,
                          const std::u16string& title);
    LPCDLGTEMPLATEW get();

private:
    void word(WORD w);
    void text(const std::u16string& s);
    void align();
    std::vector<WORD> words_;
};
constexpr WORD kButtonAtom = 0x80;
constexpr WORD kStaticAtom = 0x82;

}  // namespace dialog_test
