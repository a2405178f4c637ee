#include "publish/AltoText.h"

#include "publish/Text.h"
#include "publish/XmlFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace kestrum::publish {

namespace {

// ALTO positions are numbers, often with a fraction; pixels are whole.
std::optional<int> Position(const xmlNode* node, const char* name) {
    std::string text = Attribute(node, name);
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        std::fabs(value) > 1e9) {
        return std::nullopt;
    }
    return static_cast<int>(std::lround(value));
}

std::optional<Box> BoxOf(const xmlNode* node) {
    auto x = Position(node, "HPOS"), y = Position(node, "VPOS"), w = Position(node, "WIDTH"),
         h = Position(node, "HEIGHT");
    if (!x || !y || !w || !h || *w < 0 || *h < 0) return std::nullopt;
    return Box{*x, *y, *w, *h};
}

Box Union(const Box& a, const Box& b) {
    if (a.w == 0 && a.h == 0) return b;
    int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    int right = std::max(a.x + a.w, b.x + b.w), bottom = std::max(a.y + a.h, b.y + b.h);
    return {left, top, right - left, bottom - top};
}

AltoLine ReadLine(const xmlNode* line, const Box& blockBox) {
    AltoLine out;
    out.id = Attribute(line, "ID");
    std::string text;
    Box words;
    for (const xmlNode* child = line->children; child; child = child->next) {
        if (IsElement(child, "String")) {
            text += Attribute(child, "CONTENT");
            out.hyphenated = false;
            if (auto box = BoxOf(child)) words = Union(words, *box);
        } else if (IsElement(child, "SP")) {
            text.push_back(' ');
        } else if (IsElement(child, "HYP")) {
            out.hyphenated = true;
        }
    }
    out.text = CollapseSpaces(text);
    if (auto box = BoxOf(line)) {
        out.box = *box;
    } else {
        out.box = words.w || words.h ? words : blockBox;
    }
    return out;
}

void ReadBlocks(const xmlNode* node, std::vector<AltoBlock>& blocks) {
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (!IsElement(child, "TextBlock")) {
            if (child->type == XML_ELEMENT_NODE) ReadBlocks(child, blocks);
            continue;
        }
        AltoBlock block;
        block.id = Attribute(child, "ID");
        Box blockBox = BoxOf(child).value_or(Box{});
        for (const xmlNode* line = child->children; line; line = line->next) {
            if (!IsElement(line, "TextLine")) continue;
            AltoLine read = ReadLine(line, blockBox);
            if (!read.text.empty()) block.lines.push_back(std::move(read));
        }
        if (!block.lines.empty()) blocks.push_back(std::move(block));
    }
}

const xmlNode* Child(const xmlNode* node, const char* name) {
    for (const xmlNode* child = node ? node->children : nullptr; child; child = child->next) {
        if (IsElement(child, name)) return child;
    }
    return nullptr;
}

}  // namespace

bool ReadAlto(const std::filesystem::path& file, std::vector<AltoBlock>& blocks, std::string& error) {
    blocks.clear();
    XmlFile xml;
    if (!xml.Load(file, error)) return false;
    const xmlNode* root = xml.Root();
    if (!IsElement(root, "alto")) {
        error = file.string() + " is not an ALTO file";
        return false;
    }
    if (const xmlNode* unit = Child(Child(root, "Description"), "MeasurementUnit")) {
        xmlChar* text = xmlNodeGetContent(unit);
        std::string value = text ? CollapseSpaces(reinterpret_cast<const char*>(text)) : "";
        xmlFree(text);
        if (value != "pixel") {
            error = file.string() + " measures in " + value + ", not in the page image's pixels";
            return false;
        }
    }
    if (const xmlNode* layout = Child(root, "Layout")) ReadBlocks(layout, blocks);
    return true;
}

}  // namespace kestrum::publish
