// The viewer the server hands out: its page at /, and its scripts (Mirador, from npm,
// and ours) under /_kestrum/viewer/. They are built into the program.
#pragma once

#include <string_view>

namespace kestrum::publish {

struct ViewerAsset {
    std::string_view name;
    std::string_view type;
    std::string_view bytes;
};

std::string_view ViewerPage();
// The script or text of that name, nullptr for none.
const ViewerAsset* FindViewerAsset(std::string_view name);

}  // namespace kestrum::publish
