#include "FrameTurn.h"

#include <string.h>

#define TURN_SRC_WIDTH 320
#define TURN_SRC_HEIGHT 240
// Source rows are taken in bands of this height, so that each target row is
// written a band's width at a time while the band stays in the cache.
#define TURN_BAND 8

static WORD LoadPixel(const BYTE* p)
{
    WORD w;
    memcpy(&w, p, sizeof(w));
    return w;
}

void TurnFrame(const BYTE* pSrc, BYTE* pDst, BOOL bClockwise)
{
    const int nDstWidth = TURN_SRC_HEIGHT;
    for (int y0 = 0; y0 < TURN_SRC_HEIGHT; y0 += TURN_BAND)
    {
        for (int x = 0; x < TURN_SRC_WIDTH; x++)
        {
            WORD aw[TURN_BAND];
            for (int i = 0; i < TURN_BAND; i++)
                aw[i] = LoadPixel(pSrc + ((y0 + i) * TURN_SRC_WIDTH + x) * 2);
            if (bClockwise)
            {
                // Row x, columns 239 - y: the band lands right to left.
                WORD awOut[TURN_BAND];
                for (int i = 0; i < TURN_BAND; i++)
                    awOut[i] = aw[TURN_BAND - 1 - i];
                memcpy(pDst + (x * nDstWidth + (nDstWidth - y0 - TURN_BAND)) * 2, awOut, sizeof(awOut));
            }
            else
            {
                // Row 319 - x, columns y: the band lands left to right.
                memcpy(pDst + ((TURN_SRC_WIDTH - 1 - x) * nDstWidth + y0) * 2, aw, sizeof(aw));
            }
        }
    }
}
