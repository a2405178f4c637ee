// How a character is drawn, apart from where: its fonts, sizes, colour and direction.
// A page draws its hundreds of thousands of characters in a few dozen such styles, so
// each style is kept once, in a pool that lives as long as the process, and a character
// record holds its 32-bit number there (CharStyleId).
#pragma once

#include "pscontent/FontName.h"

#include <cstddef>
#include <cstdint>

namespace kestrum {

struct CharStyle;

namespace style_pool {
inline constexpr size_t kChunkBits = 10;
inline constexpr size_t kChunkSize = size_t{1} << kChunkBits;  // styles per chunk of the number table
inline constexpr size_t kMaxChunks = 4096;                     // room for four million styles
// The pool's chunks by number. A chunk is set before any number into it is handed out
// and never moves or changes afterwards, so a number held reads its style without a
// lock; the first chunk is set when the library is loaded.
extern const CharStyle* chunks[kMaxChunks];
// The style of a number into a chunk not yet set: only the default style's and the
// paragraph marker's, asked for before the library finished loading.
const CharStyle& EarlyStyle(uint32_t index);
}  // namespace style_pool

// GBK display name the records use by default.
inline constexpr const char* kDefaultWordFont =
    "\xC7\xE0\xC4\xF1\xBB\xAA\xB9\xE2\xBC\xF2\xB1\xA8\xCB\xCE";  // 青鸟华光简报宋

struct CharStyle {
    FontName strFontName{kDefaultWordFont};   // display font name
    FontName strFontName2{kDefaultWordFont};  // second name; "段落" marks a paragraph break
    int32_t nWidth = 920;                     // horizontal font size (page units)
    int32_t nHeight = 920;                    // vertical font size (page units)
    uint32_t crColor = 0;                     // 0x00BBGGRR
    float fAngle = 0.0f;                      // font rotation: 0 or 90 degrees
    uint8_t bVertical = 0;                    // shown by a vertical-writing show line

    static CharStyle ParagraphMarker();
    // Field by field, the angle by its bits: two styles are one exactly when every
    // output drawn from them is the same.
    bool SameAs(const CharStyle& other) const;
};

// A style's number in the pool. Numbers are equal exactly when styles are (SameAs); the
// default style and the paragraph marker's have numbers known in advance, so making a
// default record or testing for a marker reads no pool.
class CharStyleId {
public:
    CharStyleId() = default;
    explicit CharStyleId(const CharStyle& style) : id_(Pooled(style)) {}
    static CharStyleId ParagraphMarker() { return CharStyleId(Number{kParagraphMarkerNumber}); }

    // Read for nearly every character a page draws, so inline and without a lock.
    const CharStyle& get() const {
        const uint32_t index = id_ & ~kMarkerBit;
        const CharStyle* chunk = style_pool::chunks[index >> style_pool::kChunkBits];
        if (!chunk) [[unlikely]]
            return style_pool::EarlyStyle(index);
        return chunk[index & (style_pool::kChunkSize - 1)];
    }
    bool IsParagraphMarker() const { return (id_ & kMarkerBit) != 0; }

    friend bool operator==(CharStyleId a, CharStyleId b) { return a.id_ == b.id_; }

private:
    // The top bit of a number says its style's second name is the paragraph mark.
    static constexpr uint32_t kMarkerBit = uint32_t{1} << 31;
    static constexpr uint32_t kDefaultNumber = 0;
    static constexpr uint32_t kParagraphMarkerNumber = 1 | kMarkerBit;
    struct Number {
        uint32_t value;
    };
    explicit CharStyleId(Number number) : id_(number.value) {}

    // The number of `style`, added to the pool on first use; safe from any thread. The
    // last style asked for on each thread is remembered, so a reader handing the same
    // style for character after character looks nothing up.
    static uint32_t Pooled(const CharStyle& style);

    uint32_t id_ = kDefaultNumber;
};

}  // namespace kestrum
