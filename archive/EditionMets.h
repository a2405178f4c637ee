// An edition's METS file (METS 1.12.1 with a MODS 3.7 record): its pages' images,
// ALTO (and PAGE) files and copied pictures, the pages in order, and its articles
// pointing at their ALTO elements. Written from the pages' records alone.
#pragma once

#include "Editions.h"
#include "PageResult.h"

#include <string>
#include <vector>

// The edition's label in its METS file and manifest: its title, and its date when known.
std::string EditionLabel(const Edition& edition);

// `pages` are the pages the package holds, in the edition's order.
std::string EditionMets(const Edition& edition, const std::vector<PageResult>& pages);
