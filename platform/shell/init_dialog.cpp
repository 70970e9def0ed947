// SHInitDialog: what a dialog asks of the shell while it initialises — its
// size, the Done button (the caption's OK button, which sends IDOK), the input
// panel lowered, an empty menu bar.
#include <aygshell.h>

#include "input_panel.h"
#include "platform/kernel/last_error.h"
#include "shell_layout.h"

using namespace platform::shell;
using platform::kernel::setLastError;

namespace {

void placeDialog(HWND hDlg, const RECT& area) {
    SetWindowPos(hDlg, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// A Done button needs a caption to sit in; the dialog gets one if it has none.
void addDoneButton(HWND hDlg) {
    const LONG style = GetWindowLongW(hDlg, GWL_STYLE);
    const LONG exStyle = GetWindowLongW(hDlg, GWL_EXSTYLE);
    if ((style & WS_CAPTION) != WS_CAPTION) SetWindowLongW(hDlg, GWL_STYLE, style | WS_CAPTION);
    SetWindowLongW(hDlg, GWL_EXSTYLE, exStyle | static_cast<LONG>(WS_EX_CAPTIONOKBTN));
    SetWindowPos(hDlg, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace

extern "C" BOOL WINAPI SHInitDialog(PSHINITDLGINFO pshidi) {
    if (!pshidi) {
        setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IsWindow(pshidi->hDlg)) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!(pshidi->dwMask & SHIDIM_FLAGS)) return TRUE;
    const HWND hDlg = pshidi->hDlg;
    const DWORD flags = pshidi->dwFlags;
    if (flags & SHIDIF_DONEBUTTON) addDoneButton(hDlg);
    if (flags & SHIDIF_SIPDOWN) showInputPanel(false);
    if (flags & SHIDIF_FULLSCREENNOMENUBAR) {
        placeDialog(hDlg, workAreaRect());
    } else if (flags & SHIDIF_SIZEDLGFULLSCREEN) {
        placeDialog(hDlg, areaAboveMenuBar());
    } else if (flags & SHIDIF_SIZEDLG) {
        RECT area = areaAboveMenuBar();
        if (inputPanelShown().value_or(false)) area.bottom = inputPanelArea().top;
        placeDialog(hDlg, area);
    }
    if (flags & SHIDIF_EMPTYMENU) {
        SHMENUBARINFO bar{};
        bar.cbSize = sizeof bar;
        bar.hwndParent = hDlg;
        bar.dwFlags = SHCMBF_EMPTYBAR;
        if (!SHCreateMenuBar(&bar)) return FALSE;
    }
    return TRUE;
}
