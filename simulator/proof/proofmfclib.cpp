// ProofMfcLib: a device library with a framework application object, for the
// loader's checks of a library's start and end.
#include <afxwin.h>

class CProofMfcApp : public CWinApp {
public:
    BOOL InitInstance() override {
        NKDbgPrintfW(TEXT("ProofMfcLib: InitInstance\r\n"));
        return TRUE;
    }
    int ExitInstance() override {
        NKDbgPrintfW(TEXT("ProofMfcLib: ExitInstance\r\n"));
        return CWinApp::ExitInstance();
    }
};

CProofMfcApp theApp;

extern "C" int ProofMfcInstance(void) { return AfxGetInstanceHandle() != NULL; }
