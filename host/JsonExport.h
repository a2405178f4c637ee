// The page document as one JSON document (UTF-8), the dump's default format.
#pragma once

#include "ExportSink.h"
#include "PageDoc.h"

#include <string>

// With a sink, what it was not handed.
std::string PageJson(const PageDoc& doc, const ExportSink& sink = {});
