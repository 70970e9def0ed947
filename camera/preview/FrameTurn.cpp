#include "FrameTurn.h"

#include <string.h>

#define TURN_SRC_WIDTH 320
#define TURN_SRC_HEIGHT 240
#define TURN_SRC_STRIDE (TURN_SRC_WIDTH * 2)
#define TURN_DST_STRIDE (TURN_SRC_HEIGHT * 2)

// Blocks of 4 x 4 pixels side by side in a strip: a strip of eight source
// columns becomes eight whole target rows, written left to right.
#define TURN_STRIP_BLOCKS 2

// The frame is turned in blocks of 4 x 4 pixels, each row of a block held as
// one 64-bit word of four pixels (the first pixel in the low bits). A block is
// transposed by two rounds of exchanges: single pixels between pairs of rows,
// then pairs of pixels between the pairs of rows. The blocks of a strip go
// through each step together, in a loop over like words, which lets a
// compiler work on both blocks in one operation where the processor can.
static const ULONGLONG s_qwPixelMask = ((ULONGLONG)0x0000FFFF << 32) | 0x0000FFFF;
static const ULONGLONG s_qwPairMask = 0xFFFFFFFF;

// Swaps the bits of qwLow under qwMask << nShift with the bits of qwHigh
// under qwMask.
static inline void ExchangeBits(ULONGLONG& qwLow, ULONGLONG& qwHigh, int nShift, ULONGLONG qwMask)
{
    const ULONGLONG qwDiff = ((qwLow >> nShift) ^ qwHigh) & qwMask;
    qwHigh ^= qwDiff;
    qwLow ^= qwDiff << nShift;
}

static inline void StoreQuad(BYTE* p, ULONGLONG qw)
{
    memcpy(p, &qw, sizeof(qw));
}

void TurnFrame(const BYTE* pSrc, BYTE* pDst, BOOL bClockwise)
{
    // Source column x becomes target row x clockwise, with the bottom source
    // row leftmost; otherwise target row 319 - x, with the top row leftmost.
    const int nInStep = bClockwise ? -TURN_SRC_STRIDE : TURN_SRC_STRIDE;
    const int nOutStep = bClockwise ? TURN_DST_STRIDE : -TURN_DST_STRIDE;
    const BYTE* pInStart = bClockwise ? pSrc + (TURN_SRC_HEIGHT - 1) * TURN_SRC_STRIDE : pSrc;
    BYTE* pOutStart = bClockwise ? pDst : pDst + (TURN_SRC_WIDTH - 1) * TURN_DST_STRIDE;

    ULONGLONG aqwRow0[TURN_STRIP_BLOCKS];
    ULONGLONG aqwRow1[TURN_STRIP_BLOCKS];
    ULONGLONG aqwRow2[TURN_STRIP_BLOCKS];
    ULONGLONG aqwRow3[TURN_STRIP_BLOCKS];
    int x;
    int c;
    int k;
    for (x = 0; x < TURN_SRC_WIDTH; x += 4 * TURN_STRIP_BLOCKS)
    {
        const BYTE* pIn = pInStart + x * 2;
        BYTE* pOut = pOutStart + x * nOutStep;
        for (c = 0; c < TURN_SRC_HEIGHT; c += 4)
        {
            memcpy(aqwRow0, pIn, sizeof(aqwRow0));
            memcpy(aqwRow1, pIn + nInStep, sizeof(aqwRow1));
            memcpy(aqwRow2, pIn + 2 * nInStep, sizeof(aqwRow2));
            memcpy(aqwRow3, pIn + 3 * nInStep, sizeof(aqwRow3));
            pIn += 4 * nInStep;
            for (k = 0; k < TURN_STRIP_BLOCKS; k++)
            {
                ExchangeBits(aqwRow0[k], aqwRow1[k], 16, s_qwPixelMask);
                ExchangeBits(aqwRow2[k], aqwRow3[k], 16, s_qwPixelMask);
                ExchangeBits(aqwRow0[k], aqwRow2[k], 32, s_qwPairMask);
                ExchangeBits(aqwRow1[k], aqwRow3[k], 32, s_qwPairMask);
            }
            // Row i of a block now holds its column i: target row x + 4k + i.
            for (k = 0; k < TURN_STRIP_BLOCKS; k++)
            {
                BYTE* p = pOut + 4 * k * nOutStep;
                StoreQuad(p, aqwRow0[k]);
                StoreQuad(p + nOutStep, aqwRow1[k]);
                StoreQuad(p + 2 * nOutStep, aqwRow2[k]);
                StoreQuad(p + 3 * nOutStep, aqwRow3[k]);
            }
            pOut += 8;
        }
    }
}
