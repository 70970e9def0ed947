// The substitute Radiokit.dll: the terminal's radio power library as the switch
// programs call it. It keeps no state of its own (every process has a private
// copy of it); each call is one request to the radio hardware "RDO1:".
//
//   SetWLANPowerControl(on), SetBTPowerControl(on): on = 1 switches the radio
//     on, 0 off. 1 when it switched, 0 when not (any other argument, a failing
//     radio, or no radio hardware).
//   GetWLANPowerControl(&power), GetBTPowerControl(&power): 0 with power set to
//     1 (on) or 0 (off); -1 when the state cannot be told, and power is then
//     left alone.
#include <windows.h>

#include "radio_protocol.h"

namespace {

// Sends one request to the radio hardware; FALSE when it fails or the
// hardware is not there.
BOOL RadioRequest(DWORD dwCode, DWORD dwRadio, LONG lPower, RADIO_POWER_REPLY* pReply) {
    HANDLE hRadio = CreateFileW(RADIO_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (hRadio == INVALID_HANDLE_VALUE) return FALSE;
    RADIO_POWER_REQUEST stRequest = {dwRadio, lPower};
    DWORD dwReturned = 0;
    const BOOL bOk = DeviceIoControl(hRadio, dwCode, &stRequest, sizeof stRequest, pReply,
                                     pReply ? sizeof(RADIO_POWER_REPLY) : 0, &dwReturned, NULL);
    CloseHandle(hRadio);
    return bOk;
}

int SetPower(DWORD dwRadio, int nOn) { return RadioRequest(IOCTL_RADIO_SET_POWER, dwRadio, nOn, NULL) ? 1 : 0; }

int GetPower(DWORD dwRadio, int* pnState) {
    // Without a place for the state it cannot be told; the hardware records the call.
    RADIO_POWER_REPLY stReply = {0, FALSE, -1};
    if (!RadioRequest(IOCTL_RADIO_GET_POWER, dwRadio, 0, pnState ? &stReply : NULL)) return -1;
    if (stReply.bPowerKnown && stReply.lResult != -1) *pnState = stReply.lPower;
    return stReply.lResult;
}

}  // namespace

extern "C" int SetWLANPowerControl(int nOn) { return SetPower(RADIO_WLAN, nOn); }
extern "C" int GetWLANPowerControl(int* pnState) { return GetPower(RADIO_WLAN, pnState); }
extern "C" int SetBTPowerControl(int nOn) { return SetPower(RADIO_BLUETOOTH, nOn); }
extern "C" int GetBTPowerControl(int* pnState) { return GetPower(RADIO_BLUETOOTH, pnState); }
