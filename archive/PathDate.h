// The date an edition's folder names: archives file their editions under paths like
// paper/2026-12-10, paper/20261210 or paper/2026/12/10.
#pragma once

#include <string>
#include <string_view>

// "YYYY-MM-DD" of the last date the path holds (YYYY-MM-DD, YYYYMMDD or YYYY/MM/DD,
// not inside a longer run of digits, and a day the calendar has); empty without one.
std::string DateInPath(std::string_view path);
