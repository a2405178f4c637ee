/*
 * Checks the integer rectangle helpers and the two conversions, trunc32 and MulDiv32, that turn
 * wider values into int32_t. Each UnionAndIntersection case is run with its inputs both ways
 * round, and the intersection is checked both for its return value and for the rectangle it
 * writes. Separate tests cover writing an intersection over one of its own inputs, and offset and
 * inflate near the ends of the int32_t range, where results clamp instead of wrapping. PrintTo
 * lets gtest show a rectangle as (left,top,right,bottom) in failures and traces.
 */
#include "platform/Rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Found by argument lookup, which ignores unnamed namespaces: hence static.
static void PrintTo(const tagRECT& r, std::ostream* os) {
    *os << '(' << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ')';
}

namespace kestrum {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// A rectangle is empty as soon as one side has no extent, and (5,5,1,9) shows that an inverted
// side counts as empty too.
TEST(PlatformRect, Emptiness) {
    EXPECT_FALSE(IsRectEmpty(MakeRect(0, 0, 1, 1)));
    EXPECT_TRUE(IsRectEmpty(MakeRect(0, 0, 0, 5)));
    EXPECT_TRUE(IsRectEmpty(MakeRect(0, 0, 5, 0)));
    EXPECT_TRUE(IsRectEmpty(MakeRect(5, 5, 1, 9)));
}

// UnionRect skips empty inputs, so two empty ones give (0,0,0,0). BoundingUnion still takes in
// their corners: (0,0,10,10) with the empty (50,50,50,60) gives (0,0,50,60).
TEST(PlatformRect, UnionAndIntersection) {
    struct Case {
        Rect a;
        Rect b;
        Rect unionRect;
        Rect bounding;
        Rect common;  // (0,0,0,0) when they do not meet
    };
    const Case cases[] = {
        {MakeRect(0, 0, 10, 10), MakeRect(5, 5, 20, 20), MakeRect(0, 0, 20, 20), MakeRect(0, 0, 20, 20),
         MakeRect(5, 5, 10, 10)},
        {MakeRect(0, 0, 10, 10), MakeRect(20, 20, 30, 30), MakeRect(0, 0, 30, 30), MakeRect(0, 0, 30, 30), Rect{}},
        {MakeRect(0, 0, 10, 10), MakeRect(10, 0, 20, 10), MakeRect(0, 0, 20, 10), MakeRect(0, 0, 20, 10),
         Rect{}},  // touching
        {MakeRect(0, 0, 10, 10), MakeRect(50, 50, 50, 60), MakeRect(0, 0, 10, 10), MakeRect(0, 0, 50, 60),
         Rect{}},  // b empty
        {MakeRect(-5, -5, -5, -5), MakeRect(2, 2, 4, 4), MakeRect(2, 2, 4, 4), MakeRect(-5, -5, 4, 4),
         Rect{}},                                                                            // a empty
        {MakeRect(3, 3, 1, 1), MakeRect(7, 7, 7, 9), Rect{}, MakeRect(3, 3, 7, 9), Rect{}},  // both empty
        {MakeRect(2, 2, 8, 8), MakeRect(0, 0, 10, 10), MakeRect(0, 0, 10, 10), MakeRect(0, 0, 10, 10),
         MakeRect(2, 2, 8, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.a) + " " + ::testing::PrintToString(c.b));
        EXPECT_EQ(UnionRect(c.a, c.b), c.unionRect);
        EXPECT_EQ(UnionRect(c.b, c.a), c.unionRect);
        EXPECT_EQ(BoundingUnion(c.a, c.b), c.bounding);
        // out starts as (1,2,3,4), so each case also shows that a failed intersection overwrites
        // it with (0,0,0,0) instead of leaving it alone.
        Rect out = MakeRect(1, 2, 3, 4);
        EXPECT_EQ(IntersectRect(out, c.a, c.b), !IsRectEmpty(c.common));
        EXPECT_EQ(out, c.common);
    }
}

// a is both the output and the first input; the expected (5,0,10,5) holds only if both inputs are
// read before the result is written.
TEST(PlatformRect, IntersectionIntoOneOfItsInputs) {
    Rect a = MakeRect(0, 0, 10, 10);
    EXPECT_TRUE(IntersectRect(a, a, MakeRect(5, -5, 15, 5)));
    EXPECT_EQ(a, MakeRect(5, 0, 10, 5));
}

// Shrinking (10,-10,14,-4) by 2 and 3 meets exactly in the middle and leaves the point
// (12,-7,12,-7).
TEST(PlatformRect, OffsetAndInflateSaturate) {
    Rect r = MakeRect(1, 2, 3, 4);
    OffsetRect(r, 10, -10);
    EXPECT_EQ(r, MakeRect(11, -8, 13, -6));
    InflateRect(r, 1, 2);
    EXPECT_EQ(r, MakeRect(10, -10, 14, -4));
    InflateRect(r, -2, -3);
    EXPECT_EQ(r, MakeRect(12, -7, 12, -7));

    // Offsetting by (5, kMin) gives left kMin+1+5 = kMin+6 and bottom kMax+kMin = -1. Top and
    // right run past the range and stay at kMin and kMax. Inflating by kMax then clamps left and
    // right, while bottom grows -1+kMax = kMax-1.
    Rect edge = MakeRect(kMin + 1, kMin, kMax - 1, kMax);
    OffsetRect(edge, 5, kMin);
    EXPECT_EQ(edge, MakeRect(kMin + 6, kMin, kMax, -1));
    InflateRect(edge, kMax, kMax);
    EXPECT_EQ(edge, MakeRect(kMin, kMin, kMax, kMax - 1));
}

// Truncates toward zero (-3.7 gives -3, -0.5 gives 0), clamps anything beyond the int32_t range,
// infinities included, and maps NaN to 0.
TEST(PlatformRect, Trunc32) {
    struct Case {
        double v;
        int32_t expected;
    };
    const Case cases[] = {
        {-3.7, -3},    {3.7, 3},       {-0.5, 0},        {2147483647.9, kMax}, {-2147483648.9, kMin},
        {1e300, kMax}, {-1e300, kMin}, {HUGE_VAL, kMax}, {-HUGE_VAL, kMin},    {std::nan(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(trunc32(c.v), c.expected) << c.v;
}

TEST(PlatformRect, MulDiv32) {
    struct Case {
        int64_t v, mul, div;
        int32_t expected;
    };
    // The product is formed wide enough not to wrap, even for INT64_MAX squared. The quotient
    // truncates toward zero and clamps to int32_t, so INT64_MIN / -1 gives kMax and a zero divisor
    // gives 0.
    const Case cases[] = {
        {7420, 72, 7420, 72},
        {7419, 72, 7420, 71},                     // truncated, not rounded
        {-7419, 72, 7420, -71},                   // toward zero
        {kMax, kMax, kMax, kMax},                 // the product needs 62 bits
        {INT64_MAX, INT64_MAX, INT64_MAX, kMax},  // and here more than 64
        {INT64_MIN, 1, -1, kMax},
        {kMax, 4, 2, kMax},
        {kMin, 4, 2, kMin},
        {5, 5, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv32(c.v, c.mul, c.div), c.expected) << c.v << '*' << c.mul << '/' << c.div;
    // 74200 is ten times the 7420 of the first case and gives ten times its 72.
    EXPECT_EQ(PageUnitsToPoints(74200), 720);
}

}  // namespace
}  // namespace kestrum
