/*
 * Exposes the viewer files linked into the program as the bytes between begin and end symbols, and
 * looks them up by name for the viewer route.
 */
#include "publish/ViewerAssets.h"

#include <array>

extern "C" {
extern const char kestrum_viewer_page[], kestrum_viewer_page_end[];
extern const char kestrum_viewer_script[], kestrum_viewer_script_end[];
extern const char kestrum_viewer_mirador[], kestrum_viewer_mirador_end[];
extern const char kestrum_viewer_mirador_license[], kestrum_viewer_mirador_license_end[];
}

namespace kestrum::publish {

namespace {

std::string_view Bytes(const char* begin, const char* end) { return {begin, static_cast<size_t>(end - begin)}; }

}  // namespace

std::string_view ViewerPage() { return Bytes(kestrum_viewer_page, kestrum_viewer_page_end); }

const ViewerAsset* FindViewerAsset(std::string_view name) {
    // Built once on the first call; the returned pointer refers to this static array and stays
    // valid for the rest of the program.
    static const std::array<ViewerAsset, 3> assets = {{
        {"kestrum-viewer.js", "text/javascript; charset=utf-8",
         Bytes(kestrum_viewer_script, kestrum_viewer_script_end)},
        {"mirador.min.js", "text/javascript; charset=utf-8", Bytes(kestrum_viewer_mirador, kestrum_viewer_mirador_end)},
        {"MIRADOR-LICENSE.txt", "text/plain; charset=utf-8",
         Bytes(kestrum_viewer_mirador_license, kestrum_viewer_mirador_license_end)},
    }};
    for (const ViewerAsset& asset : assets) {
        // Names must match exactly; anything else gets nullptr.
        if (asset.name == name) return &asset;
    }
    return nullptr;
}

}  // namespace kestrum::publish
