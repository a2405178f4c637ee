/*
 * Reads an ALTO file into text blocks using libxml2's SAX2 start, end and character events,
 * without building a tree. AltoStream keeps a stack of roles, one per open element, so each start
 * event is classed by its parent: TextBlocks at any depth under the first Layout, TextLines
 * directly in a block, and String, SP and HYP directly in a line. A line's text and box are put
 * together as its children arrive and are committed when it closes. A block is committed when it
 * closes with at least one line. A document type declaration or a root other than alto stops the
 * parse, and a measurement unit other than pixel is rejected after it.
 */
#include "publish/AltoText.h"

#include "publish/Text.h"
#include "publish/XmlFile.h"

#include <libxml/parserInternals.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

namespace kestrum::publish {

namespace {

// ALTO positions are numbers, often with a fraction; pixels are whole.
std::optional<int> Position(std::string_view text) {
    // The whole text must be a finite number no larger than a billion in size, which keeps the
    // rounded value within int range. Halves round away from zero, so "12.5" gives 13, while
    // "12px" and an empty text give nothing.
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        std::fabs(value) > 1e9) {
        return std::nullopt;
    }
    return static_cast<int>(std::lround(value));
}

Box Union(const Box& a, const Box& b) {
    // A box with no width and no height stands for nothing met yet, so the first union returns b
    // as it is. Otherwise, a {10, 20, 30, 5} and b {5, 22, 10, 10} give {5, 20, 35, 12}.
    if (a.w == 0 && a.h == 0) return b;
    int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    int right = std::max(a.x + a.w, b.x + b.w), bottom = std::max(a.y + a.h, b.y + b.h);
    return {left, top, right - left, bottom - top};
}

bool Named(const xmlChar* name, const char* wanted) {
    return std::strcmp(reinterpret_cast<const char*>(name), wanted) == 0;
}

// An element's attributes as the stream hands them over: five pointers each (local
// name, prefix, namespace, value, end of the value).
struct Attributes {
    int count;
    const xmlChar** values;

    std::string_view Get(const char* name) const {
        // Matches on the local name only, so a prefixed attribute of that name counts too. A
        // missing attribute gives an empty view, which Position refuses.
        for (int i = 0; i < count; ++i) {
            const xmlChar** attribute = values + 5 * i;
            if (Named(attribute[0], name)) {
                return {reinterpret_cast<const char*>(attribute[3]), static_cast<size_t>(attribute[4] - attribute[3])};
            }
        }
        return {};
    }

    // Appends an attribute's text. Without entities replaced, the stream hands over an
    // escaped ampersand as its character reference; no other reference is left in a value.
    void AppendText(const char* name, std::string& out) const {
        std::string_view value = Get(name);
        // Each step copies up to the next reference and puts one ampersand for its five bytes, so
        // "A&#38;B" appends "A&B".
        for (size_t at = 0; at < value.size();) {
            const size_t reference = value.find("&#38;", at);
            out.append(value.substr(at, reference - at));
            if (reference == std::string_view::npos) break;
            out.push_back('&');
            at = reference + 5;
        }
    }

    std::string Text(const char* name) const {
        std::string out;
        AppendText(name, out);
        return out;
    }

    std::optional<Box> BoxOf() const {
        auto x = Position(Get("HPOS")), y = Position(Get("VPOS")), w = Position(Get("WIDTH")),
             h = Position(Get("HEIGHT"));
        // All four numbers are needed. A negative width or height is refused; a negative position
        // is kept.
        if (!x || !y || !w || !h || *w < 0 || *h < 0) return std::nullopt;
        return Box{*x, *y, *w, *h};
    }
};

// The file is read as a stream of elements, not into a tree: a page's ALTO holds an
// element per character, and building and freeing that tree cost more than the rest of
// indexing the page.
class AltoStream {
public:
    explicit AltoStream(std::vector<AltoBlock>& blocks) : blocks_(blocks) {}

    bool Read(const std::filesystem::path& file, std::string& error) {
        std::vector<char> bytes;
        if (!ReadXmlBytes(file, bytes, error)) return false;
        // The callbacks are captureless lambdas, so they convert to the C function pointers
        // libxml2 takes, and they reach this object through the context's user data.
        // XML_SAX2_MAGIC makes the parser call the namespace-aware startElementNs and
        // endElementNs.
        xmlSAXHandler handler{};
        handler.initialized = XML_SAX2_MAGIC;
        handler.startElementNs = [](void* self, const xmlChar* name, const xmlChar*, const xmlChar*, int,
                                    const xmlChar**, int count, int, const xmlChar** attributes) {
            static_cast<AltoStream*>(self)->Start(name, {count, attributes});
        };
        handler.endElementNs = [](void* self, const xmlChar*, const xmlChar*, const xmlChar*) {
            static_cast<AltoStream*>(self)->End();
        };
        handler.characters = [](void* self, const xmlChar* text, int length) {
            static_cast<AltoStream*>(self)->Characters(text, length);
        };
        // Whitespace between elements goes to the same handler; Characters keeps only the text
        // inside the measurement unit.
        handler.ignorableWhitespace = handler.characters;
        handler.internalSubset = [](void* self, const xmlChar*, const xmlChar*, const xmlChar*) {
            static_cast<AltoStream*>(self)->Refuse(Refusal::DocumentType);
        };
        handler.externalSubset = handler.internalSubset;

        // An empty file gets no context and is reported as not XML.
        xmlParserCtxtPtr context =
            bytes.empty() ? nullptr : xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size()));
        if (!context) {
            error = NotXml(file, nullptr);
            return false;
        }
        xmlCtxtUseOptions(context, kXmlOptions);
        *context->sax = handler;
        context->userData = this;
        // Kept so that Refuse can stop the parse from inside a callback; cleared once the context
        // is freed.
        context_ = context;
        xmlParseDocument(context);
        const bool wellFormed = context->wellFormed != 0;
        // When a refusal stopped the parse, its own message is given instead of the parser's last
        // error.
        if (!wellFormed && refusal_ == Refusal::None) error = NotXml(file, xmlCtxtGetLastError(context));
        xmlFreeParserCtxt(context);
        context_ = nullptr;
        switch (refusal_) {
        case Refusal::DocumentType:
            error = HasDocumentType(file);
            return false;
        case Refusal::NotAlto:
            error = file.string() + " is not an ALTO file";
            return false;
        case Refusal::None:
            break;
        }
        // On any false return, blocks keep whatever was committed before the parse stopped.
        if (!wellFormed) return false;
        // A file without a MeasurementUnit is taken to be in pixels. A unit's text is compared
        // after its spaces are collapsed.
        if (unit_) {
            std::string value = CollapseSpaces(*unit_);
            if (value != "pixel") {
                error = file.string() + " measures in " + value + ", not in the page image's pixels";
                return false;
            }
        }
        return true;
    }

private:
    // What an open element is to the reader, by its place in the file.
    enum class Role { Root, Description, Unit, InUnit, Layout, InLayout, Block, Line, Other };
    enum class Refusal { None, DocumentType, NotAlto };

    void Refuse(Refusal why) {
        // Only the first reason is kept, so a later refusal cannot replace it.
        if (refusal_ == Refusal::None) refusal_ = why;
        xmlStopParser(context_);
    }

    Role RoleOf(const xmlChar* name) {
        // The first element opened is the root. Any name but alto refuses the file, yet the root
        // role is still pushed, which keeps End's pops matched.
        if (roles_.empty()) {
            if (!Named(name, "alto")) Refuse(Refusal::NotAlto);
            return Role::Root;
        }
        switch (roles_.back()) {
        case Role::Root:
            // Only the first description and the first layout count.
            if (Named(name, "Description") && !seenDescription_) return seenDescription_ = true, Role::Description;
            if (Named(name, "Layout") && !seenLayout_) return seenLayout_ = true, Role::Layout;
            return Role::Other;
        case Role::Description:
            // Emplacing here means unit_ is set whenever a Unit or InUnit role is open, which
            // Characters relies on.
            if (Named(name, "MeasurementUnit") && !unit_) return unit_.emplace(), Role::Unit;
            return Role::Other;
        case Role::Unit:
        // Elements nested in the unit keep collecting its text.
        case Role::InUnit:
            return Role::InUnit;
        case Role::Layout:
        // TextBlocks are found at any depth under the layout. A block's other children, anything
        // under a line, and anything below those are Other.
        case Role::InLayout:
            return Named(name, "TextBlock") ? Role::Block : Role::InLayout;
        case Role::Block:
            return Named(name, "TextLine") ? Role::Line : Role::Other;
        default:
            return Role::Other;
        }
    }

    void Start(const xmlChar* name, const Attributes& attributes) {
        // The parent is read before the push, because String, SP and HYP are judged by whether
        // their parent is a line; their own role is Other.
        const Role parent = roles_.empty() ? Role::Other : roles_.back();
        const Role role = RoleOf(name);
        roles_.push_back(role);
        if (role == Role::Block) {
            block_ = AltoBlock{};
            block_.id = attributes.Text("ID");
            // A block without a full box gets an empty one, used only for its lines that have
            // neither a box of their own nor word boxes.
            blockBox_ = attributes.BoxOf().value_or(Box{});
        } else if (role == Role::Line) {
            line_ = AltoLine{};
            line_.id = attributes.Text("ID");
            lineBox_ = attributes.BoxOf();
            lineText_.clear();
            words_ = Box{};
        } else if (parent == Role::Line) {
            if (Named(name, "String")) {
                attributes.AppendText("CONTENT", lineText_);
                // Each word clears the flag, so only a HYP after the line's last word marks the
                // line hyphenated; the HYP itself adds no text.
                line_.hyphenated = false;
                // The words' boxes stand in for a line without its own.
                if (!lineBox_) {
                    if (auto box = attributes.BoxOf()) words_ = Union(words_, *box);
                }
            } else if (Named(name, "SP")) {
                lineText_.push_back(' ');
            } else if (Named(name, "HYP")) {
                line_.hyphenated = true;
            }
        }
    }

    void End() {
        if (roles_.empty()) return;
        const Role role = roles_.back();
        roles_.pop_back();
        if (role == Role::Line) {
            line_.text = CollapseSpaces(lineText_);
            // A line with no text after collapsing is dropped, and its block is kept only if
            // another of its lines has text.
            if (line_.text.empty()) return;
            // The box is the line's own, else the union of its words, else the block's.
            line_.box = lineBox_ ? *lineBox_ : words_.w || words_.h ? words_ : blockBox_;
            block_.lines.push_back(std::move(line_));
        } else if (role == Role::Block && !block_.lines.empty()) {
            blocks_.push_back(std::move(block_));
        }
    }

    void Characters(const xmlChar* text, int length) {
        if (!roles_.empty() && (roles_.back() == Role::Unit || roles_.back() == Role::InUnit)) {
            unit_->append(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
        }
    }

    std::vector<AltoBlock>& blocks_;
    xmlParserCtxtPtr context_ = nullptr;
    Refusal refusal_ = Refusal::None;
    std::vector<Role> roles_;
    bool seenDescription_ = false, seenLayout_ = false;
    std::optional<std::string> unit_;  // the measurement unit's text, once met
    AltoBlock block_;
    Box blockBox_;
    AltoLine line_;
    std::optional<Box> lineBox_;
    std::string lineText_;
    Box words_;
};

}  // namespace

bool ReadAlto(const std::filesystem::path& file, std::vector<AltoBlock>& blocks, std::string& error) {
    // Cleared first, so the output holds only this file's blocks.
    blocks.clear();
    return AltoStream(blocks).Read(file, error);
}

}  // namespace kestrum::publish
