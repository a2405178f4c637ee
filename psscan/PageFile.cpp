/*
 * Indexes the page file's line chunks by marker, so that look-aheads and look-backs can jump to
 * the next or last chunk holding a marker instead of rereading lines. Each list is built on the
 * first request for its (marker, filter) pair and cached until SetBodyStart moves the origin. The
 * cache is tied to the origin because chunks are cut from it: a physical line longer than
 * kMaxChunk is cut into kMaxChunk-sized pieces counted from the line's start. IsAligned uses a
 * list of those inner cut positions, built on first use, and FontsAhead uses a font index built
 * from the article-header and font-line lists.
 */
#include "psscan/PageFile.h"

#include "platform/Mbcs.h"
#include "psscan/Markers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kestrum {

// NaN never widens the range; it only sets the flag, so lo and hi stay the extremes of the real
// numbers. The first number sets both ends.
void PageFile::ValueRange::Include(float v) {
    if (std::isnan(v)) {
        nan = true;
        return;
    }
    if (!any || v < lo) lo = v;
    if (!any || v > hi) hi = v;
    any = true;
}

void PageFile::SetBodyStart(size_t pos) {
    // Chunk cuts and every cached list depend on the origin, so a new origin drops all indexes,
    // while the same origin keeps them.
    if (pos == origin_) return;
    origin_ = pos;
    chunks_.clear();
    fontIndexBuilt_ = false;
    fonts_.clear();
    continuationsBuilt_ = false;
    continuations_.clear();
}

// Positions come out in increasing order, which the binary search in IsAligned needs. A line two
// and a half chunks long, feed included, yields lineStart + kMaxChunk and lineStart + 2 *
// kMaxChunk. A line exactly one chunk long yields none, since a cut must lie below lineEnd.
void PageFile::BuildContinuations() {
    continuationsBuilt_ = true;
    const char* data = Bytes().data();
    size_t size = Size();
    for (size_t lineStart = origin_; lineStart < size;) {
        const void* feed = std::memchr(data + lineStart, '\n', size - lineStart);
        size_t lineEnd = feed ? static_cast<size_t>(static_cast<const char*>(feed) - data) + 1 : size;
        for (size_t at = lineStart + kMaxChunk; at < lineEnd; at += kMaxChunk) continuations_.push_back(at);
        lineStart = lineEnd;
    }
}

bool PageFile::IsAligned(size_t pos) {
    if (pos < origin_) return false;
    // The origin, any line start and positions at or past the end need no list; only a position
    // inside a long line is looked up among the cut positions.
    if (pos == origin_ || pos >= Size() || Bytes()[pos - 1] == '\n') return true;
    if (!continuationsBuilt_) BuildContinuations();
    return std::binary_search(continuations_.begin(), continuations_.end(), pos);
}

std::string_view PageFile::TextOf(const Chunk& chunk) const {
    std::string_view raw = Bytes().substr(chunk.start, chunk.end - chunk.start);
    return StripLineFeed(raw.substr(0, raw.find('\0')));
}

const std::vector<PageFile::Chunk>& PageFile::ChunksWith(std::string_view marker, ChunkFilter keep) {
    // Lists are cached by marker and filter together, so one marker under different filters keeps
    // separate lists. std::map keeps references to earlier lists valid when later ones are
    // inserted, which the returned references and the loop below rely on.
    auto key = std::make_pair(std::string(marker), keep);
    auto found = chunks_.find(key);
    if (found != chunks_.end()) return found->second;
    if (keep) {
        std::vector<Chunk> kept;
        for (const Chunk& chunk : ChunksWith(marker)) {
            std::string_view text = TextOf(chunk);
            // The raw length counts the line feed only when it sits right after the text, so a
            // text cut at a zero byte is judged without it.
            bool feed = chunk.start + text.size() < chunk.end && Bytes()[chunk.start + text.size()] == '\n';
            if (keep(text, text.size() + (feed ? 1 : 0))) kept.push_back(chunk);
        }
        return chunks_[key] = std::move(kept);
    }
    std::vector<Chunk>& list = chunks_[key];

    // Every raw occurrence is mapped to the chunk that holds its first byte; the chunk
    // is listed when a read of it would find the marker (whole, on a character
    // boundary, before a zero byte).
    const char* data = Bytes().data();
    size_t size = Size();
    size_t lineStart = origin_;  // physical line (from the origin on) holding `scanned`
    size_t scanned = origin_;
    size_t lastEnd = origin_;
    for (size_t from = origin_; from < size && !marker.empty();) {
        const size_t hit = FindBytes(Bytes().substr(from), marker);
        if (hit == std::string_view::npos) break;
        const size_t at = from + hit;
        from = at + 1;
        if (at < lastEnd) continue;  // its chunk was judged already
        // Only the bytes since the previous occurrence are searched for a line feed, so the scan
        // reads the file once. When none is found among them, the earlier line start still holds.
        if (const void* feed = memrchr(data + scanned, '\n', at - scanned))
            lineStart = static_cast<size_t>(static_cast<const char*>(feed) - data) + 1;
        scanned = at;
        Chunk chunk;
        // Rounds down to the reader's cut: an occurrence two chunks and a few bytes into its line
        // gets start lineStart + 2 * kMaxChunk.
        chunk.start = lineStart + (at - lineStart) / kMaxChunk * kMaxChunk;
        size_t limit = std::min(size, chunk.start + kMaxChunk);
        const void* feed = std::memchr(data + at, '\n', limit - at);
        chunk.end = feed ? static_cast<size_t>(static_cast<const char*>(feed) - data) + 1 : limit;
        lastEnd = chunk.end;
        // The search resumes after this chunk. A marker that begins in the chunk but runs past its
        // end is in no chunk a read returns, so it is not listed.
        from = chunk.end;
        if (MbContains(TextOf(chunk), marker)) list.push_back(chunk);
    }
    return list;
}

bool PageFile::NextWith(std::string_view marker, size_t pos, Chunk& out) {
    return FirstFrom(ChunksWith(marker), pos, out);
}

bool PageFile::FirstFrom(const std::vector<Chunk>& list, size_t pos, Chunk& out) {
    // Lists are in file order by start, so this finds the first chunk starting at or after pos.
    auto it = std::lower_bound(list.begin(), list.end(), pos, [](const Chunk& c, size_t p) { return c.start < p; });
    if (it == list.end()) return false;
    out = *it;
    return true;
}

bool PageFile::LastIn(const std::vector<Chunk>& list, size_t from, size_t to, Chunk& out) {
    // The range is half-open. With starts 10, 40 and 70, from 20 and to 70 give the chunk at 40.
    auto it = std::lower_bound(list.begin(), list.end(), to, [](const Chunk& c, size_t p) { return c.start < p; });
    if (it == list.begin() || std::prev(it)->start < from) return false;
    out = *std::prev(it);
    return true;
}

void PageFile::BuildFontIndex() {
    fontIndexBuilt_ = true;
    const std::vector<Chunk>& articles = ChunksWith(kArticleHeader);
    const std::vector<Chunk>& fonts = ChunksWith(kFindFont);
    // A line with both markers is an article header to the look-ahead.
    std::vector<size_t> segmentOf;  // index of the next article header line
    size_t a = 0;
    for (const Chunk& chunk : fonts) {
        while (a < articles.size() && articles[a].start < chunk.start) ++a;
        if (a < articles.size() && articles[a].start == chunk.start) continue;
        std::string_view text = TextOf(chunk);
        FontEntry entry;
        entry.start = chunk.start;
        entry.matrix = ReadFontMatrix(text, MbFind(text, kFindFont));
        fonts_.push_back(entry);
        // Font lines with the same value here lie between the same two header lines.
        segmentOf.push_back(a);
    }
    // Walking backwards lets each entry copy the span of the next entry in its segment and add
    // itself. Three font lines in one segment get counts 3, 2 and 1, and each has its own matrix
    // as first.
    for (size_t i = fonts_.size(); i-- > 0;) {
        FontEntry& e = fonts_[i];
        bool alone = i + 1 == fonts_.size() || segmentOf[i + 1] != segmentOf[i];
        FontSpan span = alone ? FontSpan{} : fonts_[i + 1].span;
        span.w.Include(e.matrix.w);
        span.h.Include(e.matrix.h);
        span.count += 1;
        span.first = e.matrix;
        e.span = span;
    }
}

PageFile::FontSpan PageFile::FontsAhead(size_t pos) {
    if (!fontIndexBuilt_) BuildFontIndex();
    auto it =
        std::lower_bound(fonts_.begin(), fonts_.end(), pos, [](const FontEntry& e, size_t p) { return e.start < p; });
    if (it == fonts_.end()) return {};
    Chunk article;
    // An article header at or after pos that comes no later than the next font line ends the span
    // before any font, so the span is empty.
    if (NextWith(kArticleHeader, pos, article) && article.start <= it->start) return {};
    return it->span;
}

}  // namespace kestrum
