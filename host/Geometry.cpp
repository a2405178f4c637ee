/*
 * Moves region outlines, rectangles and line baselines from page units into export units through
 * PageSpace, clamping every coordinate to zero or more, and writes point lists as text.
 */
#include "Geometry.h"

#include <algorithm>

std::vector<SpacePoint> OutlineOf(const PageRegion& region, const PageSpace& space) {
    // Takes the text block's polygon when the region has one, else the picture's; the region is
    // expected to hold one of the two.
    const std::vector<DocPoint>& points = region.text ? region.text->region : region.picture->region;
    std::vector<SpacePoint> out;
    for (const DocPoint& p : points) out.push_back({std::max(0, space.X(p.x)), std::max(0, space.Y(p.y))});
    return out;
}

SpaceBox BoxIn(const int32_t rect[4], const PageSpace& space) {
    return {std::max(0, space.X(rect[0])), std::max(0, space.Y(rect[1])), std::max(0, space.X(rect[2])),
            std::max(0, space.Y(rect[3]))};
}

std::vector<SpacePoint> BaselineOf(const LineDoc& line, const PageSpace& space) {
    const SpaceBox box = BoxIn(line.rect, space);
    if (line.vertical) {
        // For a vertical line the baseline value is an x position, so the line runs from the top
        // to the bottom of its box at that x.
        const int32_t x = std::max(0, space.X(line.baseline));
        return {{x, box.top}, {x, box.bottom}};
    }
    const int32_t y = std::max(0, space.Y(line.baseline));
    return {{box.left, y}, {box.right, y}};
}

SpaceBox BoxOf(const std::vector<SpacePoint>& outline) {
    if (outline.empty()) return {};
    // Starts from the first point instead of a sentinel, so a single point gives a zero-size box.
    SpaceBox box{outline[0].x, outline[0].y, outline[0].x, outline[0].y};
    for (const SpacePoint& p : outline) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

std::string PointsText(const std::vector<SpacePoint>& outline) {
    std::string out;
    for (const SpacePoint& p : outline) {
        if (!out.empty()) out += ' ';
        out += std::to_string(p.x) + "," + std::to_string(p.y);
    }
    return out;
}
