// The rectangle functions: edges, empty rectangles and null pointers.
#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Checks the rectangle functions against edge cases: right and bottom edges that lie outside,
// rectangles with no width or height, null pointers, and intersections and unions of touching or
// empty rectangles, comparing results as "left,top,right,bottom" strings via the text helper.
std::string text(const RECT& rc) {
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
        std::to_string(rc.bottom);
}

TEST(Rect, PointsOnTheRightAndBottomEdgesAreOutside) {
    RECT rc;
    ASSERT_TRUE(SetRect(&rc, 10, 20, 30, 40));
    struct Case {
        POINT pt;
        BOOL inside;
    } cases[] = {{{10, 20}, TRUE}, {{29, 39}, TRUE}, {{30, 25}, FALSE}, {{15, 40}, FALSE}, {{9, 25}, FALSE}};
    // Right and bottom are exclusive: (29,39) is inside, while (30,25) and (15,40) sit on the
    // outer edges and are outside.
    for (const auto& c : cases) EXPECT_EQ(PtInRect(&rc, c.pt), c.inside) << c.pt.x << "," << c.pt.y;
    EXPECT_FALSE(PtInRect(nullptr, POINT{0, 0}));
}

TEST(Rect, EmptyMeansNoWidthOrNoHeight) {
    // {9,5,5,9} has right less than left, which also counts as empty.
    const RECT cases[] = {{0, 0, 0, 0}, {5, 5, 5, 9}, {5, 5, 9, 5}, {9, 5, 5, 9}};
    for (const RECT& rc : cases) EXPECT_TRUE(IsRectEmpty(&rc)) << text(rc);
    const RECT one{5, 5, 6, 6};
    EXPECT_FALSE(IsRectEmpty(&one));
    // A null rectangle counts as empty, while PtInRect above returns FALSE for it.
    EXPECT_TRUE(IsRectEmpty(nullptr));
    RECT rc{1, 2, 3, 4};
    EXPECT_TRUE(SetRectEmpty(&rc));
    EXPECT_EQ(text(rc), "0,0,0,0");
}

TEST(Rect, CopyCompareMoveAndGrow) {
    RECT a{1, 2, 3, 4}, b{};
    EXPECT_TRUE(CopyRect(&b, &a));
    EXPECT_TRUE(EqualRect(&a, &b));
    EXPECT_TRUE(OffsetRect(&b, 10, -2));
    EXPECT_EQ(text(b), "11,0,13,2");
    EXPECT_FALSE(EqualRect(&a, &b));
    EXPECT_TRUE(InflateRect(&b, 1, -1));
    // Inflating {11,0,13,2} by 1 and -1 gives {10,1,14,1}; the height becomes zero and the call
    // still returns TRUE.
    EXPECT_EQ(text(b), "10,1,14,1");
    EXPECT_FALSE(CopyRect(nullptr, &a));
    EXPECT_FALSE(EqualRect(&a, nullptr));
    EXPECT_FALSE(OffsetRect(nullptr, 1, 1));
    EXPECT_FALSE(InflateRect(nullptr, 1, 1));
}

TEST(Rect, IntersectionAndUnion) {
    struct Case {
        RECT a, b;
        BOOL overlaps;
        const char* intersection;
        const char* unionOf;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, "5,5,10,10", "0,0,15,15"},
        // Touching edges share no pixel.
        {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, "0,0,0,0", "0,0,20,10"},
        // An empty rectangle adds nothing to a union.
        {{0, 0, 10, 10}, {50, 50, 50, 60}, FALSE, "0,0,0,0", "0,0,10,10"},
    };
    for (const auto& c : cases) {
        // Filled with 7s, so the checks show IntersectRect zeroes the output whenever the
        // rectangles do not overlap.
        RECT out{7, 7, 7, 7};
        EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.overlaps) << text(c.a) << " " << text(c.b);
        EXPECT_EQ(text(out), c.intersection);
        EXPECT_TRUE(UnionRect(&out, &c.a, &c.b));
        EXPECT_EQ(text(out), c.unionOf);
    }
    const RECT none{};
    RECT out{7, 7, 7, 7};
    // The union of two empty rectangles fails and leaves the output zeroed.
    EXPECT_FALSE(UnionRect(&out, &none, &none));
    EXPECT_EQ(text(out), "0,0,0,0");
}

}  // namespace
