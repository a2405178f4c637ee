// The page document as ALTO 4.4, and the METS file that names its articles.
#pragma once

#include "ExportSink.h"
#include "PageDoc.h"
#include "PageSpace.h"

#include <map>
#include <string>

// `pageImage` is the preview image the host named, empty without one.
// With a sink, what it was not handed.
std::string AltoXml(const PageDoc& doc, const std::string& pageImage, const ExportSink& sink = {});

// The same in a space the host chose; each illustration names its picture file as
// `pictureFiles` gives it by the illustration's ID.
std::string AltoXml(const PageDoc& doc, const PageSpace& space, const std::map<std::string, std::string>& pictureFiles,
                    const ExportSink& sink = {});

// `altoHref` is where the METS file finds the ALTO file (a path relative to the METS file).
std::string MetsXml(const PageDoc& doc, const std::string& altoHref);
