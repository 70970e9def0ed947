#include "blit.h"

#include <cstring>

namespace platform::gdi {

AxisMap mapAxis(int64_t dstOrigin, int64_t dstExtent, int64_t srcOrigin, int64_t srcExtent, int64_t visibleFrom,
                int64_t visibleTo, int srcLimit) {
    const int64_t dstLength = dstExtent < 0 ? -dstExtent : dstExtent;
    const int64_t srcLength = srcExtent < 0 ? -srcExtent : srcExtent;
    const int64_t dstStart = dstExtent < 0 ? dstOrigin + dstExtent + 1 : dstOrigin;
    const int64_t srcStart = srcExtent < 0 ? srcOrigin + srcExtent + 1 : srcOrigin;
    const bool mirrored = (dstExtent < 0) != (srcExtent < 0);

    AxisMap map;
    const int64_t from = std::max(dstStart, visibleFrom);
    const int64_t to = std::min(dstStart + dstLength, visibleTo);
    if (from >= to || srcLength == 0) return map;
    map.first = from;
    map.source.resize(static_cast<size_t>(to - from));
    int* out = map.source.data();
    // The source pixel under the centre of destination pixel i is
    // j = (2i + 1) * srcLength / (2 * dstLength), rounded down; it is stepped
    // from one pixel to the next by its quotient and remainder, with no
    // division per pixel.
    const int64_t denominator = 2 * dstLength;
    const int64_t firstNumerator = (2 * (from - dstStart) + 1) * srcLength;
    const int64_t stepQuotient = 2 * srcLength / denominator, stepRemainder = 2 * srcLength % denominator;
    int64_t quotient = firstNumerator / denominator, remainder = firstNumerator % denominator;
    for (int64_t d = from; d < to; ++d) {
        int64_t j = quotient;
        quotient += stepQuotient;
        remainder += stepRemainder;
        if (remainder >= denominator) {
            ++quotient;
            remainder -= denominator;
        }
        if (mirrored) j = srcLength - 1 - j;
        const int64_t s = srcStart + j;
        *out++ = s >= 0 && s < srcLimit ? static_cast<int>(s) : -1;
    }
    return map;
}

std::optional<BlitPlan> planBlit(const Canvas& canvas, int64_t xDst, int64_t yDst, int64_t wDst, int64_t hDst,
                                 const Surface& source, int64_t xSrc, int64_t ySrc, int64_t wSrc, int64_t hSrc) {
    if (!canvas.surface() || canvas.clip().empty()) return std::nullopt;
    const RECT box = canvas.clip().box();
    const POINT o = canvas.origin();
    BlitPlan plan;
    plan.columns = mapAxis(xDst + o.x, wDst, xSrc, wSrc, box.left, box.right, source.width());
    plan.rows = mapAxis(yDst + o.y, hDst, ySrc, hSrc, box.top, box.bottom, source.height());
    std::vector<int>& columns = plan.columns.source;
    if (columns.empty() || plan.rows.source.empty()) return std::nullopt;

    // The columns with a source pixel are contiguous: the mapping is monotonic.
    const auto firstValid = std::find_if(columns.begin(), columns.end(), [](int c) { return c >= 0; });
    if (firstValid == columns.end()) return std::nullopt;
    const auto lastValid = std::find_if(columns.rbegin(), columns.rend(), [](int c) { return c >= 0; });
    const LONG left = static_cast<LONG>(plan.columns.first + (firstValid - columns.begin()));
    const LONG right = static_cast<LONG>(plan.columns.first + (columns.rend() - lastValid));
    plan.area = {left, static_cast<LONG>(plan.rows.first), right,
                 static_cast<LONG>(plan.rows.first + static_cast<int64_t>(plan.rows.source.size()))};
    return plan;
}

namespace {

// How a row's source columns run over the drawn area, when they run in a way
// that whole rows or whole words can copy.
struct ColumnRun {
    enum class Kind { any, unit, doubled } kind = Kind::any;
    int phase = 0;  // doubled: 1 when the area's first column is the second of a pair
};

ColumnRun columnRunOf(const int* columns, int count) {
    if (count < 2) return {ColumnRun::Kind::unit};
    bool unit = true;
    for (int i = 1; i < count && unit; ++i) unit = columns[i] == columns[0] + i;
    if (unit) return {ColumnRun::Kind::unit};
    const int phase = columns[1] == columns[0] ? 0 : 1;
    for (int i = 0; i < count; ++i)
        if (columns[i] != columns[0] + (i + phase) / 2) return {};
    return {ColumnRun::Kind::doubled, phase};
}

// Each source pixel twice, as whole 32-bit words; both halves of a word hold
// the same pixel, so the byte order does not matter.
void widenTwice(uint16_t* out, const uint16_t* in, int count) {
    for (int i = 0; i < count; ++i) {
        const uint32_t word = in[i] * 0x00010001u;
        std::memcpy(out + 2 * i, &word, sizeof(word));
    }
}

}  // namespace

void copyPixels(Canvas& canvas, int64_t xDst, int64_t yDst, int64_t wDst, int64_t hDst, const Surface& source,
                int64_t xSrc, int64_t ySrc, int64_t wSrc, int64_t hSrc) {
    const std::optional<BlitPlan> plan = planBlit(canvas, xDst, yDst, wDst, hDst, source, xSrc, ySrc, wSrc, hSrc);
    if (!plan) return;
    const int64_t firstColumn = plan->columns.first;
    const int* areaColumns = plan->columns.source.data() + (plan->area.left - firstColumn);
    const ColumnRun run = columnRunOf(areaColumns, static_cast<int>(plan->area.right - plan->area.left));

    // The last row drawn, to copy when the next one shows the same source row
    // over the same span (each destination pixel is drawn once, so it still
    // holds what was drawn).
    const uint16_t* lastRow = nullptr;
    int lastSourceRow = -1, lastX0 = 0, lastX1 = 0;
    canvas.forEachSpan(plan->area, [&](uint16_t* row, int y, int x0, int x1) {
        const int sy = plan->rows.source[y - plan->rows.first];
        if (sy < 0) return;
        const size_t count = static_cast<size_t>(x1 - x0);
        if (lastRow && sy == lastSourceRow && x0 == lastX0 && x1 == lastX1) {
            std::memcpy(row + x0, lastRow + x0, count * sizeof(uint16_t));
        } else {
            const uint16_t* in = source.row(sy);
            const int* mapped = areaColumns + (x0 - plan->area.left);
            switch (run.kind) {
                case ColumnRun::Kind::unit: std::memcpy(row + x0, in + mapped[0], count * sizeof(uint16_t)); break;
                case ColumnRun::Kind::doubled: {
                    int x = x0;
                    // A span may start on the second pixel of a pair or end on the first.
                    if (((x0 - plan->area.left) + run.phase) % 2 == 1) row[x++] = in[*mapped++];
                    const int pairs = (x1 - x) / 2;
                    widenTwice(row + x, in + *mapped, pairs);
                    x += 2 * pairs;
                    mapped += 2 * pairs;
                    if (x < x1) row[x] = in[*mapped];
                    break;
                }
                case ColumnRun::Kind::any:
                    for (int x = x0; x < x1; ++x) row[x] = in[*mapped++];
                    break;
            }
            lastSourceRow = sy;
            lastX0 = x0;
            lastX1 = x1;
        }
        lastRow = row;
    });
}

uint16_t applyRop3(uint8_t code, uint16_t pattern, uint16_t source, uint16_t dest) {
    // Bit k of the code is the result for pattern bit (k >> 2), source bit
    // ((k >> 1) & 1) and destination bit (k & 1).
    uint16_t result = 0;
    for (int k = 0; k < 8; ++k) {
        if (!(code & (1 << k))) continue;
        const uint16_t p = (k & 4) ? pattern : static_cast<uint16_t>(~pattern);
        const uint16_t s = (k & 2) ? source : static_cast<uint16_t>(~source);
        const uint16_t d = (k & 1) ? dest : static_cast<uint16_t>(~dest);
        result |= p & s & d;
    }
    return result;
}

}  // namespace platform::gdi
