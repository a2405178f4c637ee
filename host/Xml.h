// A small streaming XML writer for the archive exports: UTF-8, every text escaped so
// that the file stays well-formed whatever the page holds ("&", "<", "]]>", characters
// XML 1.0 does not allow are dropped).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class XmlWriter {
public:
    // Starts the document with the XML declaration.
    explicit XmlWriter(std::string& out);

    XmlWriter& Open(std::string_view name);
    XmlWriter& Attr(std::string_view name, std::string_view value);
    XmlWriter& Attr(std::string_view name, int64_t value);
    // Numbers written in turn, as Attr writes each.
    XmlWriter& Attrs(std::initializer_list<std::pair<std::string_view, int64_t>> numbers);
    // Written with up to two decimals, enough for pixels and points.
    XmlWriter& AttrNumber(std::string_view name, double value);
    XmlWriter& Text(std::string_view utf8);
    // Closes the innermost open element.
    XmlWriter& Close();
    // An element holding only text.
    XmlWriter& Element(std::string_view name, std::string_view text) { return Open(name).Text(text).Close(); }

private:
    void EndStartTag();
    // ` name="value"`, the value written as it is.
    void AppendAttr(std::string_view name, std::string_view value);

    std::string& out_;
    std::vector<std::string> open_;
    bool inStartTag_ = false;
};

// Escapes UTF-8 for element text (line breaks as "\n") or an attribute value.
std::string XmlEscaped(std::string_view utf8, bool attribute);
// The same, appended to `out`.
void AppendEscaped(std::string& out, std::string_view utf8, bool attribute);
// Now in UTC as an XML dateTime, for the files' creation stamps.
std::string XmlNow();
