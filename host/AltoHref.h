// How a METS file written beside an ALTO file names it.
#pragma once

#include <string>

// Where the METS file at `mets` finds the ALTO file at `alto`, as a URI reference: by
// name when both are in one folder, else by the ALTO file's full path; every byte
// but letters, digits, "-._~" and "/" percent-encoded ("#", "?", "%" and spaces in a
// name would otherwise be read as parts of the URI).
std::string AltoHref(const std::string& alto, const std::string& mets);
