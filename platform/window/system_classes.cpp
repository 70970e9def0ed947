// The dialog manager's window classes, registered for every process the first
// time any class is looked up.
#include "controls.h"
#include "window_class.h"

namespace platform::window {

void ensureSystemClasses() {
    WindowLock lock(windowLock());
    static bool registered = false;  // under the window lock
    if (registered) return;
    registered = true;

    WNDCLASSW dialog{};
    dialog.lpfnWndProc = DefDlgProcW;
    dialog.cbWndExtra = DLGWINDOWEXTRA;
    dialog.lpszClassName = u"Dialog";
    registerSystemClass(dialog);

    WNDCLASSW button{};
    button.lpfnWndProc = buttonProcedure;
    button.cbWndExtra = kButtonExtraBytes;
    button.lpszClassName = u"Button";
    registerSystemClass(button);

    WNDCLASSW label{};
    label.lpfnWndProc = staticProcedure;
    label.cbWndExtra = kStaticExtraBytes;
    label.lpszClassName = u"Static";
    registerSystemClass(label);
}

}  // namespace platform::window
