#include "FrameTurn.h"

#include <string.h>

namespace {

const int kSrcWidth = 320;
const int kSrcHeight = 240;
// Source rows are taken in bands of this height, so that each target row is
// written a band's width at a time while the band stays in the cache.
const int kBand = 8;

inline WORD LoadPixel(const BYTE* p) {
    WORD w;
    memcpy(&w, p, sizeof(w));
    return w;
}

}  // namespace

void TurnFrame(const BYTE* pSrc, BYTE* pDst, BOOL bClockwise) {
    const int nDstWidth = kSrcHeight;
    for (int y0 = 0; y0 < kSrcHeight; y0 += kBand) {
        for (int x = 0; x < kSrcWidth; ++x) {
            WORD aw[kBand];
            for (int i = 0; i < kBand; ++i) aw[i] = LoadPixel(pSrc + ((y0 + i) * kSrcWidth + x) * 2);
            if (bClockwise) {
                // Row x, columns 239 - y: the band lands right to left.
                WORD awOut[kBand];
                for (int i = 0; i < kBand; ++i) awOut[i] = aw[kBand - 1 - i];
                memcpy(pDst + (x * nDstWidth + (nDstWidth - y0 - kBand)) * 2, awOut, sizeof(awOut));
            } else {
                // Row 319 - x, columns y: the band lands left to right.
                memcpy(pDst + ((kSrcWidth - 1 - x) * nDstWidth + y0) * 2, aw, sizeof(aw));
            }
        }
    }
}
