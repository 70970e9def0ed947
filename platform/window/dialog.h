// The dialog manager's record of a dialog and the helpers its files share:
// creation from a template, the modal loop, default handling, navigation.
//
// A dialog is a window made from a template (of class "Dialog" unless the
// template names another class whose procedure calls DefDlgProcW). Its
// procedure is kept in the DWL_DLGPROC word when the class has the dialog's
// extra bytes, else in the record.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>

#include "dialog_template.h"
#include "window.h"

namespace platform::window {

struct DialogState {
    DLGPROC proc = nullptr;  // used when the class has no DWL_DLGPROC word
    HFONT font = nullptr;    // the template's font (WM_GETFONT)
    bool ownsFont = false;   // made from the template: deleted with the dialog
    SIZE baseUnits{0, 0};    // horizontal and vertical base units in pixels
    HWND focus = nullptr;    // the control that gets the focus when the dialog is activated
    WORD defaultId = 0;      // DM_SETDEFID's id; 0: none set
    bool modal = false;
    bool ended = false;  // EndDialog was called
    INT_PTR result = 0;
    bool messageBox = false;
};

// The dialog record of a window; null when it is no dialog. Thread: any.
std::shared_ptr<DialogState> dialogStateOf(HWND hwnd);

// The dialog procedure of a dialog (null when it has none). Thread: any.
DLGPROC dialogProcedureOf(HWND hwnd);

// Creates a dialog from a parsed template: hidden, its controls made in
// template order with their font, WM_INITDIALOG sent, then shown when the
// template asks for WS_VISIBLE (unless showLater). Null on failure with the
// last error set. Thread: the caller's, which owns the dialog.
HWND createDialogFromTemplate(const DialogTemplate& dialogTemplate, HINSTANCE instance, HWND owner, DLGPROC proc,
                              LPARAM initParam, bool modal, bool showLater);

// Runs the modal loop of a dialog of the calling thread until EndDialog (or
// WM_QUIT, which is posted again), the owner disabled meanwhile; then
// destroys the dialog. Returns EndDialog's result (0 after WM_QUIT, -1 when
// the dialog went away without EndDialog).
INT_PTR runModalLoop(HWND dialog, HWND owner);

// The base units of the system font (GetDialogBaseUnits) and of a font.
SIZE systemBaseUnits();
SIZE baseUnitsOfFont(HFONT font);

// Dialog units to pixels with the dialog's base units.
RECT dialogUnitsToPixels(const RECT& units, SIZE baseUnits);

// The button whose id is the dialog's default (DM_GETDEFID), else IDOK's.
HWND defaultButtonOf(HWND dialog);

}  // namespace platform::window
