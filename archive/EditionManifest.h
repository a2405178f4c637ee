// The IIIF Presentation 3 documents of the package: a manifest per edition, one canvas
// per page with its image and ALTO and one range per article; and the collection of
// the editions' manifests. Written from the pages' records alone.
#pragma once

#include "Editions.h"
#include "PageResult.h"

#include <string>
#include <vector>

// `base` is the package's base URL, ending with '/'; `pages` are the pages the
// package holds, in the edition's order.
std::string EditionManifest(const Edition& edition, const std::vector<PageResult>& pages, const std::string& base);

// The editions' manifests by date (undated ones last), then by path. `label` is the
// collection's.
std::string CollectionJson(std::vector<const Edition*> editions, const std::string& label, const std::string& base);
