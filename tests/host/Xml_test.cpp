// The XML writer keeps every file well-formed whatever text the page holds.
#include "host/Xml.h"

#include "tests/cli/CliRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace kestrum {
namespace {

struct EscapeCase {
    const char* name;
    std::string text;
    // Expected text when written as element content, where a double quote stays as it is.
    std::string element;    // as element text
    // Expected text when written as an attribute value, where double quotes and line breaks are
    // escaped.
    std::string attribute;  // as attribute value
};

TEST(XmlEscaped, TextAndAttributes) {
    // Every break (CR LF, lone CR, LF) comes out as one LF in element text and as &#10; in
    // attributes, so that a parser's normalisation gives the same breaks back. Characters XML
    // forbids are dropped in both forms.
    const EscapeCase cases[] = {
        {"markup characters", "a&b<c>\"d", "a&amp;b&lt;c&gt;\"d", "a&amp;b&lt;c&gt;&quot;d"},
        {"end of a CDATA section", "x]]>y", "x]]&gt;y", "x]]&gt;y"},
        {"outside the BMP", "\xF0\x9D\x84\x9E", "\xF0\x9D\x84\x9E", "\xF0\x9D\x84\x9E"},
        {"line breaks", "a\r\nb\rc\nd", "a\nb\nc\nd", "a&#10;b&#10;c&#10;d"},
        {"characters XML does not allow", std::string("a\x01\x1F", 3) + "b\xEF\xBF\xBF" + "c\xEF\xBF\xBE", "abc",
         "abc"},
        {"characters next to them that it does", "\xEF\xBF\xBD\xEF\xBC\x81", "\xEF\xBF\xBD\xEF\xBC\x81",
         "\xEF\xBF\xBD\xEF\xBC\x81"},
    };
    for (const auto& c : cases) {
        // The second argument chooses the attribute form.
        EXPECT_EQ(XmlEscaped(c.text, false), c.element) << c.name;
        EXPECT_EQ(XmlEscaped(c.text, true), c.attribute) << c.name;
    }
}

// A document of all of them, read back by an XML parser that knows nothing of ours.
TEST(XmlWriter, DocumentOfAwkwardTextParses) {
    std::string out;
    // The writer appends everything it produces to out.
    XmlWriter xml(out);
    const std::string awkward = std::string("&<]]>\x02\xF0\x9F\x93\xB0\"'", 12);
    // Open returns the writer so that calls chain; an element closed with nothing in it ("empty")
    // is written self-closed.
    xml.Open("root").Attr("a", awkward).Open("empty").Close().Element("text", awkward).Close();
    testing::TempDir dir;
    std::string file = dir.Write("doc.xml", out);
    // xmllint reads the file independently of this writer and prints the string value with a
    // trailing newline.
    testing::RunResult r = testing::RunShell("xmllint --xpath 'string(/root/text)' '" + file + "'");
    EXPECT_EQ(r.exitCode, 0) << out;
    // The control byte is missing from what is read back because the writer dropped it; everything
    // else comes back intact.
    EXPECT_EQ(r.out, "&<]]>\xF0\x9F\x93\xB0\"'\n") << out;
    EXPECT_EQ(testing::RunShell("xmllint --xpath 'string(/root/@a)' '" + file + "'").out, "&<]]>\xF0\x9F\x93\xB0\"'\n");
}

// Numbers are written in a buffer of their own: the extremes, and runs of attributes
// and names longer than it holds, come out whole and in order.
TEST(XmlWriter, NumbersComeOutWhole) {
    const std::string longName(300, 'n');
    std::string many;
    // Twelve attributes, each carrying the 20-character text of INT64_MIN, are together longer
    // than the number buffer holds.
    for (int i = 0; i < 12; ++i) many += " a" + std::to_string(i) + "=\"-9223372036854775808\"";
    struct Case {
        const char* name;
        std::function<void(XmlWriter&)> write;
        std::string attributes;
    };
    const Case cases[] = {
        {"the extremes",
         [](XmlWriter& xml) {
             // INT64_MIN has no positive counterpart, so its digits have to come out whole without
             // being negated first.
             xml.Attrs({{"a", INT64_MIN}, {"b", INT64_MAX}, {"c", 0}});
         },
         " a=\"-9223372036854775808\" b=\"9223372036854775807\" c=\"0\""},
        {"one by one", [](XmlWriter& xml) { xml.Attr("x", -7).Attr("y", 42); }, " x=\"-7\" y=\"42\""},
        {"more than the buffer holds",
         [](XmlWriter& xml) {
             xml.Attrs({{"a0", INT64_MIN},
                        {"a1", INT64_MIN},
                        {"a2", INT64_MIN},
                        {"a3", INT64_MIN},
                        {"a4", INT64_MIN},
                        {"a5", INT64_MIN},
                        {"a6", INT64_MIN},
                        {"a7", INT64_MIN},
                        {"a8", INT64_MIN},
                        {"a9", INT64_MIN},
                        {"a10", INT64_MIN},
                        {"a11", INT64_MIN}});
         },
         many},
        {"a name longer than the buffer",
         [&](XmlWriter& xml) {
             xml.Attrs({{"a", 1}, {longName, 2}, {"b", 3}});
         },
         " a=\"1\" " + longName + "=\"2\" b=\"3\""},
    };
    for (const Case& c : cases) {
        std::string out;
        XmlWriter xml(out);
        xml.Open("e");
        c.write(xml);
        xml.Close();
        // An element with attributes but no children is closed as "/>" after the XML declaration.
        EXPECT_EQ(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e" + c.attributes + "/>\n") << c.name;
    }
}

}  // namespace
}  // namespace kestrum
