// The quarter turn of one preview frame: 320 x 240 pixels of 2 bytes, rows top
// first, into 240 x 320 pixels.
#pragma once

#include <windows.h>

// bClockwise: D(239 - y, x) = S(x, y); otherwise D(y, 319 - x) = S(x, y).
void TurnFrame(const BYTE* pSrc, BYTE* pDst, BOOL bClockwise);
