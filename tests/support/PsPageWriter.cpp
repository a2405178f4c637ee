/*
 * Builds the text of a one-page PostScript file for tests. Each drawing method appends finished
 * lines to the body buffer through line() and returns the writer, so calls chain and their lines
 * come out in call order. Header and trailer settings (bounding box, setup padding, page-end
 * marker, resources) are only kept in fields until bytes() joins header, body and trailer.
 * translate and endArticle share a stack of offsets, so each endArticle undoes the latest
 * translate, and textColour leaves a prefix that only the next text line takes up. Text goes out
 * either as an escaped literal or as hex codes, with two-byte pairs kept whole.
 */
#include "tests/support/PsPageWriter.h"

#include "platform/Files.h"

#include <cstdio>

namespace kestrum::testing {

namespace {

// "%%Creator:(华光易捷杂志排版系统)"
constexpr std::string_view kCreator =
    "%%Creator:(\xBB\xAA\xB9\xE2\xD2\xD7\xBD\xDD\xD4\xD3\xD6\xBE\xC5\xC5\xB0\xE6\xCF\xB5\xCD\xB3)";
constexpr std::string_view kImageFileOpen = "\xCD\xBC\xCF\xF3\xCE\xC4\xBC\xFE(";  // 图象文件(
constexpr std::string_view kImageFileMissing =
    ")\xB2\xBB\xB4\xE6\xD4\xDA!\xBC\xCC\xD0\xF8\xBD\xE2\xCA\xCD\xC2\xF0?)";  // )不存在!继续解释吗?)
constexpr std::string_view kPadLine = "% prolog padding: procedure set of the typesetting system goes here .....\n";

// Numbers are separated by single spaces, with none at the ends; an empty list gives an empty
// string.
std::string Join(const std::vector<double>& values) {
    std::string out;
    for (double v : values) {
        if (!out.empty()) out += ' ';
        out += PsPageWriter::Number(v);
    }
    return out;
}

// Every character becomes four hex digits: a lead byte from 0x81 to 0xFE that has a following byte
// makes one 16-bit code together with it, and any other byte is padded with "00", so "\xB0\xA1"
// "A" gives "B0A10041". A lead byte at the very end has no pair and is padded like a single byte.
std::string Hex(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        bool lead = c >= 0x81 && c <= 0xFE && i + 1 < text.size();
        if (!lead) out += "00";  // single-byte characters are written as 16-bit codes
        out += digits[c >> 4];
        out += digits[c & 15];
        if (lead) {
            unsigned char t = static_cast<unsigned char>(text[++i]);
            out += digits[t >> 4];
            out += digits[t & 15];
        }
    }
    return out;
}

}  // namespace

// With %.10g, 2800 prints as "2800" and 0.5 as "0.5", with no trailing zeros; a value needing more
// than ten digits, such as 1e10, switches to exponent form, "1e+10".
std::string PsPageWriter::Number(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// A two-byte pair is copied as it is and its trail byte is never escaped, even when it equals '('
// , ')' or '\\'; only single bytes get a backslash before those three characters.
std::string PsPageWriter::Literal(std::string_view text) {
    std::string out = "(";
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) {
            out += text[i];
            out += text[++i];
            continue;
        }
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += text[i];
    }
    return out + ")";
}

// A CMYK ink writes its four values before "sc" and a grey ink writes its k value before "sg";
// with no ink the prefix is empty, and the shape uses whatever colour was set before.
std::string PsPageWriter::InkPrefix(const PsInk& ink) {
    switch (ink.kind) {
    case PsInk::kCmyk:
        return Join({ink.c, ink.m, ink.y, ink.k}) + " sc ";
    case PsInk::kGrey:
        return Number(ink.k) + " sg ";
    case PsInk::kNone:
        break;
    }
    return {};
}

PsPageWriter& PsPageWriter::boundingBox(double llx, double lly, double urx, double ury) {
    bbox_[0] = llx;
    bbox_[1] = lly;
    bbox_[2] = urx;
    bbox_[3] = ury;
    hasBox_ = true;
    return *this;
}

PsPageWriter& PsPageWriter::withoutBoundingBox() {
    hasBox_ = false;
    return *this;
}

// bytes() pads the header up to this offset before writing %%EndPageSetup.
PsPageWriter& PsPageWriter::setupEndOffset(size_t offset) {
    setupEnd_ = offset;
    return *this;
}

PsPageWriter& PsPageWriter::withoutPageEnd() {
    hasEnd_ = false;
    return *this;
}

// Resources are written into the trailer as "%%" lines, in the order they were added.
PsPageWriter& PsPageWriter::resource(std::string_view path) {
    resources_.emplace_back(path);
    return *this;
}

// Every body method writes through this function, so every piece of the body ends with exactly one
// newline.
PsPageWriter& PsPageWriter::line(std::string_view text) {
    body_ += text;
    body_ += '\n';
    return *this;
}

PsPageWriter& PsPageWriter::article(int number) { return line("%%Text 1 of Article " + std::to_string(number)); }

// The offset is pushed so that the matching endArticle can write the inverse translation.
PsPageWriter& PsPageWriter::translate(double tx, double ty) {
    translations_.push_back({tx, ty});
    return line("[1 0 0 1 " + Number(tx) + " " + Number(ty) + "] concat");
}

// Subtracting from 0.0 rather than negating keeps a zero offset printing as "0" and not "-0". With
// no pending translate, t keeps PsPoint's default value.
PsPageWriter& PsPageWriter::endArticle() {
    PsPoint t;
    if (!translations_.empty()) {
        t = translations_.back();
        translations_.pop_back();
    }
    return line("[1 0 0 1 " + Number(0.0 - t.x) + " " + Number(0.0 - t.y) + "] concat");
}

// The height is negated in the font matrix, so [w 0 0 -h 0 0] scales x by the width and y by minus
// the height.
PsPageWriter& PsPageWriter::font(std::string_view name, double width, double height) {
    return line(std::string("/").append(name) + " findfont [" + Join({width, 0, 0, -height, 0, 0}) +
                "] makefont setfont");
}

// The width and height move into the off-diagonal slots, [0 w h 0 0 0], which turns the glyphs a
// quarter turn.
PsPageWriter& PsPageWriter::rotatedFont(std::string_view name, double width, double height) {
    return line(std::string("/").append(name) + " findfont [" + Join({0, width, height, 0, 0, 0}) +
                "] makefont setfont");
}

PsPageWriter& PsPageWriter::scale(double sx, double sy) { return line("gs " + Join({sx, sy}) + " scale"); }

// The colour is only stored here; showLine puts it before the next text line and clears it, so it
// colours exactly one line.
PsPageWriter& PsPageWriter::textColour(double c, double m, double y, double k) {
    pendingColour_ = Join({c, m, y, k}) + " sc ";
    return *this;
}

// The line reads "x y m", the string operand, then the advances in brackets followed by the show
// operator.
PsPageWriter& PsPageWriter::showLine(double x, double y, std::string_view operand, const std::vector<double>& advances,
                                     const char* op) {
    std::string text = pendingColour_ + Join({x, y}) + " m " + std::string(operand) + " [" + Join(advances) + op;
    pendingColour_.clear();
    return line(text);
}

PsPageWriter& PsPageWriter::show(double x, double y, std::string_view text, const std::vector<double>& advances) {
    return showLine(x, y, Literal(text), advances, " ] fxs");
}

PsPageWriter& PsPageWriter::showHex(double x, double y, std::string_view text, const std::vector<double>& advances) {
    return showLine(x, y, "<" + Hex(text) + ">", advances, " ] fxs");
}

PsPageWriter& PsPageWriter::showVertical(double x, double y, std::string_view text,
                                         const std::vector<double>& advances) {
    return showLine(x, y, Literal(text), advances, " ] fys");
}

PsPageWriter& PsPageWriter::paragraph() { return line("%Paragraph Break"); }

PsPageWriter& PsPageWriter::titleBlock() { return line("%Title Block"); }

// Three lines: a begin marker, a move to (x, y) followed by a fixed VT call, and an end marker,
// both markers carrying the code in parentheses.
PsPageWriter& PsPageWriter::define(std::string_view code, double x, double y) {
    line("%%begin define no searches flag (" + std::string(code) + ")");
    line(Join({x, y}) + " m 0 0 0 1 0 VT");
    return line("%%end define no searches flag (" + std::string(code) + ")");
}

PsPageWriter& PsPageWriter::separation(std::string_view name, double tint) {
    line("[ /Separation " + std::string(name) + " /DeviceCMYK { dup 0 0 0 } ] setcolorspace");
    return line(Number(tint) + " setcolor");
}

PsPageWriter& PsPageWriter::box(double x, double y, double w, double h, PsInk ink) {
    return line(InkPrefix(ink) + Join({x, y, w, h}) + " rectfill");
}

PsPageWriter& PsPageWriter::frame(double x, double y, double w, double h, int width, PsInk ink) {
    return line(InkPrefix(ink) + "np " + std::to_string(width) + " slw " + Join({x, y, w, h}) + " rectstroke");
}

PsPageWriter& PsPageWriter::rule(PsPoint from, PsPoint to, int width, PsInk ink) {
    // The rule takes its colour from the line before it.
    if (ink.kind != PsInk::kNone) line(InkPrefix(ink) + "0 slc");
    return line(std::to_string(width) + " slw " + Join({from.x, from.y}) + " m " + Join({to.x, to.y}) + " l st");
}

// With fewer than two points nothing is written; otherwise the first line moves to the first point
// and draws to the second, each further point adds one line, "cp" closes the path when asked, and
// "st" strokes it.
PsPageWriter& PsPageWriter::brokenLine(const std::vector<PsPoint>& points, int width, PsInk ink, bool closed) {
    if (points.size() < 2) return *this;
    line(InkPrefix(ink) + "np 0 slj " + std::to_string(width) + " slw " + Join({points[0].x, points[0].y}) + " m " +
         Join({points[1].x, points[1].y}) + " l");
    for (size_t i = 2; i < points.size(); ++i) line(Join({points[i].x, points[i].y}) + " l");
    if (closed) line("cp");
    return line("st");
}

// The same point walk as brokenLine, but the path is only closed and never stroked.
PsPageWriter& PsPageWriter::path(const std::vector<PsPoint>& points) {
    if (points.size() < 2) return *this;
    line("np gs " + Join({points[0].x, points[0].y}) + " m " + Join({points[1].x, points[1].y}) + " l");
    for (size_t i = 2; i < points.size(); ++i) line(Join({points[i].x, points[i].y}) + " l");
    return line("cp");
}

// Control points are written three to a curveto line, so seven points give groups of 3, 3 and 1;
// the last group takes whatever points remain. With no control points nothing is written.
PsPageWriter& PsPageWriter::curve(PsPoint start, const std::vector<PsPoint>& controls) {
    auto group = [&](size_t i) {
        std::vector<double> v;
        for (size_t j = i; j < i + 3 && j < controls.size(); ++j) {
            v.push_back(controls[j].x);
            v.push_back(controls[j].y);
        }
        return Join(v) + " curveto";
    };
    if (controls.empty()) return *this;
    line("np gs " + Join({start.x, start.y}) + " m " + group(0));
    for (size_t i = 3; i < controls.size(); i += 3) line(group(i));
    return line("cp");
}

// The origin moves to (tx, ty), turns by the angle if it is not zero, then moves back by half the
// width and height, so (tx, ty) is the picture's centre.
PsPageWriter& PsPageWriter::picture(double tx, double ty, double w, double h, std::string_view file, double angle) {
    std::string rotate = angle != 0 ? Number(angle) + " rotate " : "";
    line("gs " + Join({tx, ty}) + " tr " + rotate + Join({-w / 2, -h / 2}) + " tr");
    return pictureMessage(file);
}

PsPageWriter& PsPageWriter::clippedPicture(double x, double y, double cw, double ch, double tx, double ty, double w,
                                           double h, std::string_view file) {
    line("gs " + Join({x, y, cw, ch}) + " rectclip " + Join({tx, ty}) + " tr " + Join({-w / 2, -h / 2}) + " tr");
    return pictureMessage(file);
}

PsPageWriter& PsPageWriter::ovalPicture(double l, double t, double r, double b, double tx, double ty, double w,
                                        double h, std::string_view file) {
    line("gs " + Join({l, t, r, b}) + " oval clip np " + Join({tx, ty}) + " tr " + Join({-w / 2, -h / 2}) + " tr");
    return pictureMessage(file);
}

// The handler line names the file between the two fixed message parts; the path is copied as
// given, without escaping.
PsPageWriter& PsPageWriter::pictureMessage(std::string_view file) {
    line("errordict /undefinedfilename\t{errio} put");
    return line("/errio {(" + std::string(kImageFileOpen) + std::string(file) + std::string(kImageFileMissing) +
                " print flush} def");
}

PsPageWriter& PsPageWriter::rectClip(double x, double y, double w, double h) {
    return line("gs " + Join({x, y, w, h}) + " rectclip ");
}

PsPageWriter& PsPageWriter::eoClip(const std::vector<PsPoint>& points) {
    if (points.size() < 2) return *this;
    line("gs np " + Join({points[0].x, points[0].y}) + " m " + Join({points[1].x, points[1].y}) + " l");
    for (size_t i = 2; i < points.size(); ++i) line(Join({points[i].x, points[i].y}) + " l");
    return line("cp").line("eoclip np");
}

// A newline is added when the embedded text lacks one, so EndEPSF starts its own line; an empty
// document adds nothing between the setup and EndEPSF lines.
PsPageWriter& PsPageWriter::embeddedDocument(std::string_view name, double tx, double ty, double w, double h,
                                             std::string_view document, bool beginEpsf) {
    line("%%BeginDocument: " + std::string(name));
    if (beginEpsf) line("BeginEPSF");
    line("gs " + Join({tx, ty}) + " tr 1 1 scale " + Join({-w / 2, -h / 2}) + " tr ");
    body_ += document;
    if (!document.empty() && document.back() != '\n') body_ += '\n';
    line("EndEPSF");
    return line("%%EndDocument: " + std::string(name));
}

std::string PsPageWriter::bytes() const {
    std::string out = "%!PS-Adobe-3.0\n";
    out += kCreator;
    out += '\n';
    if (hasBox_) out += "%%BoundingBox: " + Join({bbox_[0], bbox_[1], bbox_[2], bbox_[3]}) + "\n";
    out += "%%Pages: 1\n";
    while (out.size() < setupEnd_) out += kPadLine;
    out += "%%EndPageSetup\n";
    out += body_;
    // Leaving out the page-end marker still writes showpage and the trailer.
    if (hasEnd_) out += "%end of page 1\n";
    out += "showpage\n%%Trailer\n%%DocResourceStart:\n";
    for (const std::string& r : resources_) out += "%%" + r + "\n";
    out += "%%DocResourceEnd:\n%%EOF\n";
    return out;
}

bool PsPageWriter::write(const std::string& path) const { return WriteWholeFile(path, bytes()); }

}  // namespace kestrum::testing
