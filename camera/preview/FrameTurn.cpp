#include "FrameTurn.h"

#include <string.h>

#define TURN_SRC_WIDTH 320
#define TURN_SRC_HEIGHT 240
#define TURN_SRC_STRIDE (TURN_SRC_WIDTH * 2)
#define TURN_DST_STRIDE (TURN_SRC_HEIGHT * 2)

// The frame is turned in blocks of 4 x 4 pixels, each held as four 64-bit
// words of four pixels (the first pixel in the low bits). A strip of four
// source columns becomes four whole target rows, written left to right; the
// strip's cache lines hold the next strips too, so the source is read from
// memory once.
static const ULONGLONG s_qwLow16 = ((ULONGLONG)0x0000FFFF << 32) | 0x0000FFFF;
static const ULONGLONG s_qwHigh16 = ((ULONGLONG)0xFFFF0000 << 32) | 0xFFFF0000;
static const ULONGLONG s_qwLow32 = 0xFFFFFFFF;
static const ULONGLONG s_qwHigh32 = (ULONGLONG)0xFFFFFFFF << 32;

static ULONGLONG LoadQuad(const BYTE* p)
{
    ULONGLONG qw;
    memcpy(&qw, p, sizeof(qw));
    return qw;
}

static void StoreQuad(BYTE* p, ULONGLONG qw)
{
    memcpy(p, &qw, sizeof(qw));
}

// Rows r0..r3 of a block in, its columns out: aqwCol[i] holds pixel i of
// r0, r1, r2, r3 in that order.
static void TransposeBlock(ULONGLONG r0, ULONGLONG r1, ULONGLONG r2, ULONGLONG r3, ULONGLONG aqwCol[4])
{
    // Pairs of pixels first, then pairs of pairs.
    const ULONGLONG t0 = (r0 & s_qwLow16) | ((r1 & s_qwLow16) << 16);
    const ULONGLONG t1 = ((r0 >> 16) & s_qwLow16) | (r1 & s_qwHigh16);
    const ULONGLONG t2 = (r2 & s_qwLow16) | ((r3 & s_qwLow16) << 16);
    const ULONGLONG t3 = ((r2 >> 16) & s_qwLow16) | (r3 & s_qwHigh16);
    aqwCol[0] = (t0 & s_qwLow32) | (t2 << 32);
    aqwCol[1] = (t1 & s_qwLow32) | (t3 << 32);
    aqwCol[2] = (t0 >> 32) | (t2 & s_qwHigh32);
    aqwCol[3] = (t1 >> 32) | (t3 & s_qwHigh32);
}

void TurnFrame(const BYTE* pSrc, BYTE* pDst, BOOL bClockwise)
{
    ULONGLONG aqwCol[4];
    for (int x = 0; x < TURN_SRC_WIDTH; x += 4)
    {
        if (bClockwise)
        {
            // Source column x becomes target row x, the bottom row leftmost.
            BYTE* pOut = pDst + x * TURN_DST_STRIDE;
            const BYTE* pIn = pSrc + (TURN_SRC_HEIGHT - 1) * TURN_SRC_STRIDE + x * 2;
            for (int c = 0; c < TURN_SRC_HEIGHT; c += 4)
            {
                TransposeBlock(LoadQuad(pIn), LoadQuad(pIn - TURN_SRC_STRIDE), LoadQuad(pIn - 2 * TURN_SRC_STRIDE),
                               LoadQuad(pIn - 3 * TURN_SRC_STRIDE), aqwCol);
                pIn -= 4 * TURN_SRC_STRIDE;
                BYTE* p = pOut + c * 2;
                StoreQuad(p, aqwCol[0]);
                StoreQuad(p + TURN_DST_STRIDE, aqwCol[1]);
                StoreQuad(p + 2 * TURN_DST_STRIDE, aqwCol[2]);
                StoreQuad(p + 3 * TURN_DST_STRIDE, aqwCol[3]);
            }
        }
        else
        {
            // Source column x becomes target row 319 - x, the top row leftmost.
            BYTE* pOut = pDst + (TURN_SRC_WIDTH - 1 - x) * TURN_DST_STRIDE;
            const BYTE* pIn = pSrc + x * 2;
            for (int c = 0; c < TURN_SRC_HEIGHT; c += 4)
            {
                TransposeBlock(LoadQuad(pIn), LoadQuad(pIn + TURN_SRC_STRIDE), LoadQuad(pIn + 2 * TURN_SRC_STRIDE),
                               LoadQuad(pIn + 3 * TURN_SRC_STRIDE), aqwCol);
                pIn += 4 * TURN_SRC_STRIDE;
                BYTE* p = pOut + c * 2;
                StoreQuad(p, aqwCol[0]);
                StoreQuad(p - TURN_DST_STRIDE, aqwCol[1]);
                StoreQuad(p - 2 * TURN_DST_STRIDE, aqwCol[2]);
                StoreQuad(p - 3 * TURN_DST_STRIDE, aqwCol[3]);
            }
        }
    }
}
