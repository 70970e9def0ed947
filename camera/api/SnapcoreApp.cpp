// The library's objects, built at load in this order and destroyed at unload
// in the reverse: the application object, then the camera control object.
#include <afxwin.h>

#include "../device/CamCtrlDevice.h"

// The library's application object; it adds no behaviour of its own.
class CSnapcoreApp : public CWinApp
{
public:
    CSnapcoreApp()
    {
    }
};

CSnapcoreApp theApp;
CCamCtrlDevice g_CamCtrlDevice;
