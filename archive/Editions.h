// The editions under the folders a run is given: an edition is a folder that holds
// page files itself, its pages in natural order of their names.
#pragma once

#include <string>
#include <vector>

struct EditionPage {
    std::string file;     // the page file: the edition's folder joined with its name
    std::string name;     // the page's name in the package, unique within its edition
    std::string preview;  // the preview image beside the page, empty without one
};

struct Edition {
    std::string folder;  // where its pages are: the source folder joined with `path`
    std::string path;    // its folder's path below the source folder, or the source folder's name
    std::string title;   // the run's title, else the first folder of its path that is not a date
    std::string date;    // YYYY-MM-DD from its path, empty without one
    std::vector<EditionPage> pages;
};

// The editions of every source folder, in natural order of their paths. Links to
// folders are not followed, and the folder `skip` (the package being written) is not
// entered. False, with a one-line reason, when a source is not a folder or two
// editions would share one path in the package.
bool FindEditions(const std::vector<std::string>& sources, const std::string& skip, const std::string& title,
                  std::vector<Edition>& editions, std::string& error);
