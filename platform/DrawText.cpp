/*
 * Lays out GBK text in one Cairo scaled font as glyph indices with advances and whole-pixel ink
 * boxes. Glyphs lays out each text of up to three bytes once per direction and keeps the result,
 * along with any image later stored in its entries. Longer texts are laid out anew into one shared
 * vector, which the next long text overwrites. LayOut maps the text to UTF-16, swaps in vertical
 * forms, and then has Cairo turn it into glyphs, measuring each one alone.
 */
#include "platform/DrawText.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace kestrum {

namespace {

// Three bytes fit below the length and direction bits of CharacterKey, so each short text and
// direction gets a key of its own.
constexpr size_t kMaxCharacterBytes = 3;

// Glyph boxes are at most a few thousand pixels: sizes are bounded by the drawing layer.
int32_t WholePixel(double v) { return static_cast<int32_t>(std::clamp(v, -1e6, 1e6)); }

// Bytes fill bits 0 to 23 from the lowest, the length takes bits 24 up and the vertical flag bit
// 31; a horizontal "A" gives 0x01000041, and "A\0" gives 0x02000041.
uint32_t CharacterKey(std::string_view gbk, bool vertical) {
    uint32_t key = static_cast<uint32_t>(gbk.size()) << 24 | (vertical ? 1u << 31 : 0u);
    for (size_t i = 0; i < gbk.size(); ++i) key |= uint32_t(static_cast<uint8_t>(gbk[i])) << (8 * i);
    return key;
}

// Punctuation and brackets of vertical text and their presentation forms (Unicode's
// vertical forms and CJK compatibility forms), in the order of the forms.
constexpr std::pair<char16_t, char16_t> kVerticalForms[] = {
    {u'\uFF0C', u'\uFE10'}, {u'\u3001', u'\uFE11'}, {u'\u3002', u'\uFE12'}, {u'\uFF1A', u'\uFE13'},
    {u'\uFF1B', u'\uFE14'}, {u'\uFF01', u'\uFE15'}, {u'\uFF1F', u'\uFE16'}, {u'\u3016', u'\uFE17'},
    {u'\u3017', u'\uFE18'}, {u'\u2026', u'\uFE19'}, {u'\u2025', u'\uFE30'}, {u'\u2014', u'\uFE31'},
    {u'\u2013', u'\uFE32'}, {u'\uFF3F', u'\uFE33'}, {u'\uFF08', u'\uFE35'}, {u'\uFF09', u'\uFE36'},
    {u'\uFF5B', u'\uFE37'}, {u'\uFF5D', u'\uFE38'}, {u'\u3014', u'\uFE39'}, {u'\u3015', u'\uFE3A'},
    {u'\u3010', u'\uFE3B'}, {u'\u3011', u'\uFE3C'}, {u'\u300A', u'\uFE3D'}, {u'\u300B', u'\uFE3E'},
    {u'\u3008', u'\uFE3F'}, {u'\u3009', u'\uFE40'}, {u'\u300C', u'\uFE41'}, {u'\u300D', u'\uFE42'},
    {u'\u300E', u'\uFE43'}, {u'\u300F', u'\uFE44'}, {u'\uFF3B', u'\uFE47'}, {u'\uFF3D', u'\uFE48'},
};

char16_t VerticalForm(char16_t c) {
    for (const auto& [upright, form] : kVerticalForms)
        if (upright == c) return form;
    return c;
}

// The font's glyph of one character; 0 (its missing glyph) when it has none.
unsigned long GlyphOf(cairo_scaled_font_t* font, char16_t c) {
    const std::string utf8 = Utf16ToUtf8(std::u16string_view(&c, 1));
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    unsigned long index = 0;
    // Any result but exactly one glyph leaves the index at 0, which LayOut reads as no glyph for
    // the form.
    if (cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &count,
                                         nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        count == 1)
        index = glyphs[0].index;
    cairo_glyph_free(glyphs);
    return index;
}

}  // namespace

std::vector<LaidGlyph>& TextFont::Glyphs(std::string_view gbk, bool vertical) {
    if (gbk.size() > kMaxCharacterBytes) {
        LayOut(gbk, vertical, longText_);
        return longText_;
    }
    // try_emplace adds an empty vector only for a new key, so layout runs once per character and
    // direction; an empty layout stays cached as empty.
    auto [it, added] = characters_.try_emplace(CharacterKey(gbk, vertical));
    if (added) LayOut(gbk, vertical, it->second);
    return it->second;
}

void TextFont::LayOut(std::string_view gbk, bool vertical, std::vector<LaidGlyph>& out) const {
    out.clear();
    std::u16string wide = NarrowToWide(gbk);
    if (vertical) {
        for (char16_t& c : wide) {
            const char16_t form = VerticalForm(c);
            // A form is used only when the font has a glyph for it: in vertical text U+FF0C
            // becomes U+FE10, but stays U+FF0C in a font without that form.
            if (form != c && GlyphOf(font_, form) != 0) c = form;
        }
    }
    const std::string utf8 = Utf16ToUtf8(wide);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(font_, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &count,
                                         nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS)
        return;
    for (int i = 0; i < count; ++i) {
        // Each glyph is measured alone at the origin, so its ink box is relative to its own origin
        // rather than to its place in the run.
        cairo_glyph_t alone = {glyphs[i].index, 0, 0};
        cairo_text_extents_t e;
        cairo_scaled_font_glyph_extents(font_, &alone, 1, &e);
        // Floor and ceil round the box outwards: an x_bearing of 0.3 and a width of 5.4 give
        // inkLeft 0 and inkRight 6. The image starts with epoch 0.
        out.push_back({alone.index,
                       e.x_advance,
                       e.y_advance,
                       WholePixel(std::floor(e.x_bearing)),
                       WholePixel(std::floor(e.y_bearing)),
                       WholePixel(std::ceil(e.x_bearing + e.width)),
                       WholePixel(std::ceil(e.y_bearing + e.height)),
                       {}});
    }
    cairo_glyph_free(glyphs);
}

}  // namespace kestrum
