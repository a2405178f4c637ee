// Names in the order people number them: runs of digits compare by their value, so
// that page A2 comes before A10.
#pragma once

#include <string_view>

// True when `a` comes before `b`. Equal values ("A02", "A2") fall back to byte order,
// so that different names never compare equal.
bool NaturalLess(std::string_view a, std::string_view b);
