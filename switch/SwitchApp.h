// The switch program's application object: the single-instance rule and the
// one modal dialog that is the whole program.
#pragma once

#include <afxwin.h>

class CSwitchApp : public CWinApp
{
public:
    CSwitchApp();

    // Runs the dialog (first instance) or brings the running instance to the
    // front (second instance). Always FALSE: the program ends when it returns.
    virtual BOOL InitInstance();

    DECLARE_MESSAGE_MAP()
};

extern CSwitchApp theApp;
