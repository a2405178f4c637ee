// The page document as PAGE XML (2019-07-15).
#pragma once

#include "ExportSink.h"
#include "PageDoc.h"
#include "PageSpace.h"

#include <string>

// `pageImage` is the preview image the host named, empty without one.
// With a sink, what it was not handed.
std::string PageXml(const PageDoc& doc, const std::string& pageImage, const ExportSink& sink = {});
// The same in a space the host chose.
std::string PageXml(const PageDoc& doc, const PageSpace& space, const ExportSink& sink = {});
