// How Radiokit.dll talks to the terminal's radio hardware: the stream device
// "RDO1:" and its two requests. The hardware keeps the radios' power, so every
// process that loads the library (each with its own copy) sees the same state.
#pragma once

#include <windows.h>

#define RADIO_DEVICE_NAME TEXT("RDO1:")

#define RADIO_WLAN 0
#define RADIO_BLUETOOTH 1

// Input: RADIO_POWER_REQUEST (lPower not used). Output: RADIO_POWER_REPLY.
// Fails when the output buffer is missing or too small, and when the hardware
// cannot tell the state (unless a result is forced: see lResult).
#define IOCTL_RADIO_GET_POWER CTL_CODE(FILE_DEVICE_UNKNOWN, 0x800, METHOD_BUFFERED, FILE_ANY_ACCESS)
// Input: RADIO_POWER_REQUEST with the power wanted (0 off, 1 on). No output.
// Returns when the radio has switched; fails when it did not.
#define IOCTL_RADIO_SET_POWER CTL_CODE(FILE_DEVICE_UNKNOWN, 0x801, METHOD_BUFFERED, FILE_ANY_ACCESS)

typedef struct _RADIO_POWER_REQUEST {
    DWORD dwRadio;  // RADIO_WLAN or RADIO_BLUETOOTH
    LONG lPower;
} RADIO_POWER_REQUEST;

typedef struct _RADIO_POWER_REPLY {
    LONG lPower;  // 1 on, 0 off; valid only when bPowerKnown
    BOOL bPowerKnown;
    LONG lResult;  // what the state query returns: 0, or the result the hardware forces
} RADIO_POWER_REPLY;
