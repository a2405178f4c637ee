#include "publish/GramTokenizer.h"

#include "publish/Text.h"

#include <sqlite3.h>

#include <algorithm>

namespace kestrum::publish {

namespace {

constexpr size_t kLongestGram = 3;  // characters; longer terms are phrases of grams

// A text folded once: its folded UTF-8 and, for each character, where it starts in that
// and in the original, so that every gram is a slice of one buffer.
struct FoldedText {
    std::string bytes;
    std::vector<int> folded;    // characters + 1 offsets into bytes
    std::vector<int> original;  // characters + 1 offsets into the tokenized text

    void Fold(std::string_view text) {
        bytes.clear();
        folded.clear();
        original.clear();
        for (size_t at = 0, size = 0; at < text.size(); at += size) {
            char32_t c = NextCodePoint(text, at, size);
            folded.push_back(static_cast<int>(bytes.size()));
            original.push_back(static_cast<int>(at));
            AppendUtf8(bytes, FoldCodePoint(c));
        }
        folded.push_back(static_cast<int>(bytes.size()));
        original.push_back(static_cast<int>(text.size()));
    }
    size_t Characters() const { return folded.size() - 1; }
};

using TokenCallback = int (*)(void*, int, const char*, int, int, int);

int Tokenize(Fts5Tokenizer*, void* context, int flags, const char* text, int length, TokenCallback token) {
    // Kept between calls: indexing tokenizes many small texts on one thread.
    thread_local FoldedText folded;
    folded.Fold(std::string_view(text, static_cast<size_t>(length)));
    const size_t n = folded.Characters();
    if (flags & FTS5_TOKENIZE_QUERY) {
        int rc = SQLITE_OK;
        for (const std::string& gram : QueryGrams(DecodeUtf8(folded.bytes))) {
            if ((rc = token(context, 0, gram.data(), static_cast<int>(gram.size()), 0, length)) != SQLITE_OK) break;
        }
        return rc;
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t end = std::min(i + kLongestGram, n);
        const int begin = folded.folded[i];
        const int rc = token(context, 0, folded.bytes.data() + begin, folded.folded[end] - begin, folded.original[i],
                             folded.original[end]);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

// The tokenizer keeps no state: every instance is the same object.
int Create(void*, const char**, int, Fts5Tokenizer** out) {
    static int instance;
    *out = reinterpret_cast<Fts5Tokenizer*>(&instance);
    return SQLITE_OK;
}

void Delete(Fts5Tokenizer*) {}

fts5_api* FtsApi(sqlite3* db) {
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, nullptr) != SQLITE_OK) return nullptr;
    sqlite3_bind_pointer(statement, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    return api;
}

}  // namespace

bool IsGramPrefix(std::u32string_view foldedTerm) { return foldedTerm.size() < kLongestGram; }

std::vector<std::string> QueryGrams(std::u32string_view foldedTerm) {
    std::vector<std::string> grams;
    if (foldedTerm.size() <= kLongestGram) {
        if (!foldedTerm.empty()) grams.push_back(EncodeUtf8(foldedTerm));
        return grams;
    }
    for (size_t i = 0; i + kLongestGram <= foldedTerm.size(); ++i) {
        grams.push_back(EncodeUtf8(foldedTerm.substr(i, kLongestGram)));
    }
    return grams;
}

bool RegisterGramTokenizer(sqlite3* db) {
    fts5_api* api = FtsApi(db);
    if (!api) return false;
    static fts5_tokenizer tokenizer = {Create, Delete, Tokenize};
    return api->xCreateTokenizer(api, kGramTokenizer, nullptr, &tokenizer, nullptr) == SQLITE_OK;
}

}  // namespace kestrum::publish
