#include "publish/GramTokenizer.h"

#include "publish/Text.h"

#include <sqlite3.h>

namespace kestrum::publish {

namespace {

constexpr size_t kLongestGram = 3;  // characters; longer terms are phrases of grams

struct Character {
    char32_t folded;
    int begin;  // byte offsets in the tokenized text
    int end;
};

std::vector<Character> Characters(const char* text, int length) {
    std::string_view view(text, static_cast<size_t>(length));
    std::vector<Character> out;
    out.reserve(view.size());
    for (size_t at = 0, size = 0; at < view.size(); at += size) {
        char32_t c = NextCodePoint(view, at, size);
        out.push_back({FoldCodePoint(c), static_cast<int>(at), static_cast<int>(at + size)});
    }
    return out;
}

std::string Gram(const std::vector<Character>& characters, size_t from, size_t count) {
    std::string out;
    for (size_t i = from; i < from + count; ++i) AppendUtf8(out, characters[i].folded);
    return out;
}

using TokenCallback = int (*)(void*, int, const char*, int, int, int);

int Emit(TokenCallback token, void* context, int flags, const std::string& gram, int begin, int end) {
    return token(context, flags, gram.data(), static_cast<int>(gram.size()), begin, end);
}

int Tokenize(Fts5Tokenizer*, void* context, int flags, const char* text, int length, TokenCallback token) {
    std::vector<Character> characters = Characters(text, length);
    const size_t n = characters.size();
    if (flags & FTS5_TOKENIZE_QUERY) {
        std::u32string term;
        for (const Character& c : characters) term.push_back(c.folded);
        int rc = SQLITE_OK;
        for (const std::string& gram : QueryGrams(term)) {
            if ((rc = Emit(token, context, 0, gram, 0, length)) != SQLITE_OK) break;
        }
        return rc;
    }
    for (size_t i = 0; i < n; ++i) {
        for (size_t size = 1; size <= kLongestGram && i + size <= n; ++size) {
            // The first gram at a character takes its position; the longer ones share it.
            int rc = Emit(token, context, size == 1 ? 0 : FTS5_TOKEN_COLOCATED, Gram(characters, i, size),
                          characters[i].begin, characters[i + size - 1].end);
            if (rc != SQLITE_OK) return rc;
        }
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
