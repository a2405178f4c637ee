#include "pscontent/CharStyle.h"

#include <array>
#include <bit>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

namespace kestrum {
namespace {

// A style as the pool finds it: its fields as plain numbers, the angle by its bits.
struct StyleKey {
    uint32_t font, font2, width, height, colour, angle, vertical;

    explicit StyleKey(const CharStyle& s)
        : font(s.strFontName.PoolNumber()),
          font2(s.strFontName2.PoolNumber()),
          width(static_cast<uint32_t>(s.nWidth)),
          height(static_cast<uint32_t>(s.nHeight)),
          colour(s.crColor),
          angle(std::bit_cast<uint32_t>(s.fAngle)),
          vertical(s.bVertical) {}
    bool operator==(const StyleKey&) const = default;
};

struct StyleKeyHash {
    size_t operator()(const StyleKey& k) const {
        uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a over the fields
        for (uint32_t v : {k.font, k.font2, k.width, k.height, k.colour, k.angle, k.vertical})
            h = (h ^ v) * 0x100000001b3ULL;
        return static_cast<size_t>(h ^ (h >> 32));
    }
};

using style_pool::kChunkBits;
using style_pool::kChunkSize;
using style_pool::kMaxChunks;

// Styles by key (under the lock) and by index (style_pool::chunks, read without it). An
// index is handed out only after its entry is written.
struct StylePool {
    // The default style first, at index 0, then the paragraph marker's, at 1.
    StylePool() {
        Add(CharStyle{});
        Add(CharStyle::ParagraphMarker());
    }

    // Under the lock.
    uint32_t Add(const CharStyle& style) {
        const size_t index = count;
        const size_t chunk = index >> kChunkBits;
        if (chunk >= kMaxChunks) throw std::bad_alloc();
        if (!owned[chunk]) {
            owned[chunk] = std::make_unique<CharStyle[]>(kChunkSize);
            style_pool::chunks[chunk] = owned[chunk].get();
        }
        owned[chunk][index & (kChunkSize - 1)] = style;
        ids.emplace(StyleKey(style), static_cast<uint32_t>(index));
        ++count;
        return static_cast<uint32_t>(index);
    }

    std::mutex lock;
    std::unordered_map<StyleKey, uint32_t, StyleKeyHash> ids;
    std::array<std::unique_ptr<CharStyle[]>, kMaxChunks> owned;
    size_t count = 0;
};

StylePool& Pool() {
    static StylePool pool;
    return pool;
}

// The first chunk is set while the library loads, before any thread reads it.
[[maybe_unused]] const StylePool& gLoadedPool = Pool();

}  // namespace

CharStyle CharStyle::ParagraphMarker() {
    CharStyle s;
    s.strFontName = kParagraphFont;
    s.strFontName2 = FontName::ParagraphMark();
    return s;
}

bool CharStyle::SameAs(const CharStyle& other) const { return StyleKey(*this) == StyleKey(other); }

uint32_t CharStyleId::Pooled(const CharStyle& style) {
    thread_local CharStyle lastStyle;
    thread_local uint32_t lastNumber = kDefaultNumber;
    if (style.SameAs(lastStyle)) return lastNumber;

    StylePool& pool = Pool();
    uint32_t index;
    {
        std::lock_guard<std::mutex> guard(pool.lock);
        auto it = pool.ids.find(StyleKey(style));
        index = it != pool.ids.end() ? it->second : pool.Add(style);
    }
    lastStyle = style;
    lastNumber = index | (style.strFontName2 == FontName::ParagraphMark() ? kMarkerBit : 0);
    return lastNumber;
}

namespace style_pool {

const CharStyle* chunks[kMaxChunks] = {};

const CharStyle& EarlyStyle(uint32_t index) { return Pool().owned[index >> kChunkBits][index & (kChunkSize - 1)]; }

}  // namespace style_pool

}  // namespace kestrum
