// How Radiokit.dll talks to the terminal's radio hardware: the stream device
// "RDO1:" and its two requests. The hardware keeps the radios' power, so every
// process that loads the library (each with its own copy) sees the same state.
#pragma once

#include <windows.h>

#define RADIO_DEVICE_NAME TEXT("RDO1:")

#define RADIO_WLAN 0
#define RADIO_BLUETOOTH 1

// Input: RADIO_POWER_REQUEST (lPower not used). Output: a LONG, 1 when the
// radio is on, 0 when off. Fails when the hardware cannot tell the state, or
// when the output buffer is missing or too small.
#define IOCTL_RADIO_GET_POWER CTL_CODE(FILE_DEVICE_UNKNOWN, 0x800, METHOD_BUFFERED, FILE_ANY_ACCESS)
// Input: RADIO_POWER_REQUEST with the power wanted (0 off, 1 on). No output.
// Returns when the radio has switched; fails when it did not.
#define IOCTL_RADIO_SET_POWER CTL_CODE(FILE_DEVICE_UNKNOWN, 0x801, METHOD_BUFFERED, FILE_ANY_ACCESS)

typedef struct _RADIO_POWER_REQUEST {
    DWORD dwRadio;  // RADIO_WLAN or RADIO_BLUETOOTH
    LONG lPower;
} RADIO_POWER_REQUEST;
