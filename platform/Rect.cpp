/*
 * Implements the rectangle operations that are not inline, plus a multiply-divide. Sums and
 * products are done in a wider type and then clamped to the int32 range, so they never wrap.
 * IntersectRect keeps the larger left and top and the smaller right and bottom. OffsetRect and
 * InflateRect move the sides with the same clamping.
 */
#include "platform/Rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrum {

namespace {

constexpr int64_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();

// Clamps to the int32 range. For example, INT32_MAX + 1, computed in 64 bits, gives back
// INT32_MAX.
int32_t Saturate(int64_t v) {
    if (v < kMin32) return static_cast<int32_t>(kMin32);
    if (v > kMax32) return static_cast<int32_t>(kMax32);
    return static_cast<int32_t>(v);
}

}  // namespace

bool IntersectRect(Rect& out, const Rect& a, const Rect& b) {
    // Built aside first: `out` may be one of the inputs.
    const Rect common = MakeRect(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                                 a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom);
    // For example, a (0,0,10,10) and b (20,0,30,10) give left 20 and right 10, which is empty, so
    // `out` is zeroed.
    if (IsRectEmpty(common)) {
        out = Rect{};
        return false;
    }
    out = common;
    return true;
}

void OffsetRect(Rect& r, int32_t dx, int32_t dy) {
    r.left = Saturate(int64_t{r.left} + dx);
    r.right = Saturate(int64_t{r.right} + dx);
    r.top = Saturate(int64_t{r.top} + dy);
    r.bottom = Saturate(int64_t{r.bottom} + dy);
}

Rect SearchedBounds(std::span<const Point> points, int32_t minStartX, int32_t minStartY) {
    // With no points the result is (minStartX, minStartY, 0, 0). With one point (3,4) and start
    // (9,9), it is (3,4,3,4).
    Rect box = MakeRect(minStartX, minStartY, 0, 0);
    for (const Point& p : points) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

void InflateRect(Rect& r, int32_t dx, int32_t dy) {
    // A negative dx or dy shrinks the rectangle and can leave it empty.
    r.left = Saturate(int64_t{r.left} - dx);
    r.right = Saturate(int64_t{r.right} + dx);
    r.top = Saturate(int64_t{r.top} - dy);
    r.bottom = Saturate(int64_t{r.bottom} + dy);
}

int32_t MulDiv32(int64_t v, int64_t mul, int64_t div) {
    if (div == 0) return 0;
    // 128 bits: the product of two 64-bit values, and INT64_MIN / -1, stay defined.
    const __int128 q = static_cast<__int128>(v) * mul / div;
    if (q < kMin32) return static_cast<int32_t>(kMin32);
    if (q > kMax32) return static_cast<int32_t>(kMax32);
    return static_cast<int32_t>(q);
}

}  // namespace kestrum
