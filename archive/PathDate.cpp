#include "PathDate.h"

#include <array>

namespace {

constexpr int kFirstYear = 1000;  // four digits, a year a printed page can carry

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int Number(std::string_view digits) {
    int value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
}

bool IsCalendarDay(int year, int month, int day) {
    static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < kFirstYear || month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month != 2 || day <= 28 || leap;
}

// A date starting at `at` in one of the three shapes, its digits bounded by non-digits.
std::string DateAt(std::string_view path, size_t at) {
    if (at > 0 && IsDigit(path[at - 1])) return {};
    // Each shape as the offsets of month and day after the year, and its length.
    struct Shape {
        char separator;
        size_t month, day, length;
    };
    static constexpr Shape kShapes[] = {{'-', 5, 8, 10}, {'/', 5, 8, 10}, {0, 4, 6, 8}};
    for (const Shape& shape : kShapes) {
        if (at + shape.length > path.size()) continue;
        std::string_view text = path.substr(at, shape.length);
        bool fits = true;
        for (size_t i = 0; i < text.size() && fits; ++i) {
            bool separatorPlace = shape.separator && (i == 4 || i == 7);
            fits = separatorPlace ? text[i] == shape.separator : IsDigit(text[i]);
        }
        if (!fits || (at + shape.length < path.size() && IsDigit(path[at + shape.length]))) continue;
        int year = Number(text.substr(0, 4)), month = Number(text.substr(shape.month, 2)),
            day = Number(text.substr(shape.day, 2));
        if (IsCalendarDay(year, month, day))
            return std::string(text.substr(0, 4)) + "-" + std::string(text.substr(shape.month, 2)) + "-" +
                   std::string(text.substr(shape.day, 2));
    }
    return {};
}

}  // namespace

std::string DateInPath(std::string_view path) {
    for (size_t at = path.size(); at-- > 0;) {
        if (!IsDigit(path[at])) continue;
        if (std::string date = DateAt(path, at); !date.empty()) return date;
    }
    return {};
}
