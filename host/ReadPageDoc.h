// Reads the loaded page of an adaptor through the interfaces into a page document.
#pragma once

#include "HostSettings.h"
#include "PageDoc.h"

#include <kestrum/kestrum.h>

// `options.file` is the path the page was opened from; its extension names the format.
// With `options.printedLines`, each text block's printed lines are read when an export
// asks for them (LinesOf), from the adaptor's loaded page: while the page stays loaded.
// The HTML is read only with `options.html`.
PageDoc ReadPageDoc(IDataAdaptor& adaptor, const PageOptions& options);

// "ps" or "s2" by the file's extension (any case), empty for anything else.
std::string PageFormatOf(const std::string& file);
