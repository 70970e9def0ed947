// What the framework keeps per program module: the application object and the
// module's instance and resource handles. Every process has its own copy of
// the program module, so this is per process too.
#pragma once

#include <afxwin.h>

namespace platform::mfc {

struct ModuleState {
    CWinApp* app = nullptr;
    HINSTANCE instance = nullptr;
    HINSTANCE resources = nullptr;
};

ModuleState& moduleState();

}  // namespace platform::mfc
