// Writes the example pages into a folder, arranged as an archive keeps a newspaper:
//   jiangcheng-daily/2026-12-10/A01.ps, A02.ps     two editions set in PostScript,
//   jiangcheng-daily/2026-12-11/A01.ps, A02.ps     each page's photos beside it;
//   jiangcheng-daily-s2/2026-12-10/A01.s2, A02.s2  the first edition set as S2 pages,
//   jiangcheng-daily-s2-grouped/2026-12-10/...     and the same read with article grouping.
// Each page comes with a .options file holding the options to read it with. An S2
// page's preview image (A01.jpg beside A01.s2) is the proof of the same page set in
// PostScript, as a typesetting system hands its pages over with their previews.
#include "examples/Editions.h"
#include "examples/Photos.h"
#include "psreader/PSParser.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr const char* kPaper = "jiangcheng-daily";
constexpr double kPixelsPerLayoutUnit = 0.15;  // photo files at about 160 pixels per inch of page

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

bool WritePhotos(const std::string& folder, const examples::NewspaperPage& page) {
    for (const examples::PhotoPiece& photo : page.Photos()) {
        if (!examples::WritePhoto(folder + "/" + photo.name + ".jpg", photo.name,
                                  static_cast<int>(photo.width * kPixelsPerLayoutUnit),
                                  static_cast<int>(photo.height * kPixelsPerLayoutUnit)))
            return false;
    }
    return true;
}

enum class Format { kPostScript, kS2, kS2Grouped };

// The proof of a PostScript page, its pictures looked up in `folder`.
bool WriteProof(const std::string& psPage, const std::string& folder, const std::string& jpeg) {
    kestrum::CPSParser reader;
    reader.SetImageFolders(folder);
    return reader.Open(psPage) && reader.LoadPage() && reader.RenderPageImage(jpeg, true);
}

// One page in one format, with its photos, its options and (S2) its preview.
bool WritePage(const std::string& folder, const examples::EditionPage& page, Format format) {
    const std::string base = folder + "/" + page.name;
    std::string options = "--image-folders " + folder + " --label " + page.name;
    if (!WritePhotos(folder, page.page)) return false;
    if (format == Format::kPostScript)
        return WriteText(base + ".ps", page.page.PostScript()) && WriteText(base + ".ps.options", options + "\n");

    // The preview is drawn from the page set in PostScript, written for the moment beside it.
    const std::string proofSource = base + ".proof.ps";
    const bool drawn = WriteText(proofSource, page.page.PostScript()) && WriteProof(proofSource, folder, base + ".jpg");
    std::remove(proofSource.c_str());
    if (format == Format::kS2Grouped) options = "--group " + options;
    options += " --page-image " + base + ".jpg";
    return drawn && WriteText(base + ".s2", page.page.S2()) && WriteText(base + ".s2.options", options + "\n");
}

// One edition in one format, under the paper's folder for that format.
bool WriteEdition(const std::string& root, const examples::Edition& edition, Format format) {
    const std::string paper = std::string(kPaper) + (format == Format::kPostScript ? ""
                                                     : format == Format::kS2       ? "-s2"
                                                                                   : "-s2-grouped");
    const std::string folder = root + "/" + paper + "/" + edition.date;
    std::error_code error;  // a folder that cannot be made fails at its first file
    std::filesystem::create_directories(folder, error);
    for (const examples::EditionPage& page : edition.pages)
        if (!WritePage(folder, page, format)) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_examples FOLDER\n", stderr);
        return 1;
    }
    const std::string root = argv[1];
    try {
        const std::vector<examples::Edition> editions = examples::JiangchengEditions();
        bool written = true;
        for (const examples::Edition& edition : editions)
            written = written && WriteEdition(root, edition, Format::kPostScript);
        // The S2 pages of the first edition, read one block per article and grouped.
        written = written && WriteEdition(root, editions.front(), Format::kS2) &&
                  WriteEdition(root, editions.front(), Format::kS2Grouped);
        if (!written) {
            std::fprintf(stderr, "make_examples: cannot write the example pages into %s\n", root.c_str());
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_examples: %s\n", e.what());
        return 2;
    }
    return 0;
}
