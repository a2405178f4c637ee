/*
 * Keeps a registry as a flat list of keys, each holding its full backslash path and its name/value
 * pairs, with key paths and value names compared case-insensitively in ASCII. A subkey is not
 * stored in its parent: "below" means the parent's path followed by a backslash. Parse reads
 * bracketed key headers and quoted name="value" lines, with @ for the default value, and Text
 * writes that same form, so Load and Save give back what they read. Save writes a temporary file
 * and renames it over the target.
 */
#include "frame/Registry.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace kestrum {

namespace {

// Only ASCII letters are folded; other bytes must match exactly.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// True when `path` lies below `key` (not the key itself).
bool IsBelow(std::string_view path, std::string_view key) {
    // The backslash check keeps "HKCR\CLSID2" from counting as below "HKCR\CLSID".
    return path.size() > key.size() && path[key.size()] == '\\' && EqualNoCase(path.substr(0, key.size()), key);
}

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // Example: a"b is written as "a\"b", and TakeQuoted reads it back as a"b.
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + '"';
}

// Reads a quoted string at the front of `line`, dropping it from `line`; false without one.
bool TakeQuoted(std::string_view& line, std::string& out) {
    if (line.empty() || line.front() != '"') return false;
    out.clear();
    for (size_t i = 1; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            line.remove_prefix(i + 1);
            return true;
        }
        // A backslash takes the next character literally; a string with no closing quote gives
        // false and leaves line unchanged.
        if (c == '\\' && i + 1 < line.size()) c = line[++i];
        out += c;
    }
    return false;
}

}  // namespace

CRegistryFile::Key* CRegistryFile::Find(std::string_view key) {
    // The first match wins; CreateKey adds a key only when it is missing, so each path appears
    // once.
    auto it = std::find_if(m_keys.begin(), m_keys.end(), [&](const Key& k) { return EqualNoCase(k.path, key); });
    return it == m_keys.end() ? nullptr : &*it;
}

const CRegistryFile::Key* CRegistryFile::Find(std::string_view key) const {
    return const_cast<CRegistryFile*>(this)->Find(key);
}

bool CRegistryFile::HasSubkeys(std::string_view key) const {
    return std::any_of(m_keys.begin(), m_keys.end(), [&](const Key& k) { return IsBelow(k.path, key); });
}

void CRegistryFile::CreateKey(std::string_view key) {
    // An existing key keeps the spelling it was first created with.
    if (!Find(key)) m_keys.push_back({std::string(key), {}});
}

void CRegistryFile::SetValue(std::string_view key, std::string_view name, std::string_view value) {
    CreateKey(key);
    auto& values = Find(key)->values;
    // A value that already exists keeps its name's spelling and its position; only its data
    // changes.
    auto it = std::find_if(values.begin(), values.end(), [&](const auto& v) { return EqualNoCase(v.first, name); });
    if (it != values.end())
        it->second = value;
    else
        values.emplace_back(name, value);
}

bool CRegistryFile::GetValue(std::string_view key, std::string_view name, std::string& out) const {
    const Key* k = Find(key);
    if (!k) return false;
    for (const auto& [n, v] : k->values) {
        if (!EqualNoCase(n, name)) continue;
        out = v;
        return true;
    }
    return false;
}

void CRegistryFile::DeleteValue(std::string_view key, std::string_view name) {
    if (Key* k = Find(key)) std::erase_if(k->values, [&](const auto& v) { return EqualNoCase(v.first, name); });
}

// A key also counts as present when only keys below it are stored.
bool CRegistryFile::HasKey(std::string_view key) const { return Find(key) || HasSubkeys(key); }

void CRegistryFile::DeleteTree(std::string_view key) {
    const std::string doomed(key);  // `key` may point into a key that goes
    std::erase_if(m_keys, [&](const Key& k) { return EqualNoCase(k.path, doomed) || IsBelow(k.path, doomed); });
}

void CRegistryFile::DeleteKeyIfEmpty(std::string_view key) {
    const Key* k = Find(key);
    // A key with no entry of its own is left alone, even if nothing lies below it.
    if (k && k->values.empty() && !HasSubkeys(key)) DeleteTree(key);
}

std::string CRegistryFile::Text() const {
    std::string text = "; Kestrum class registry\n";
    for (const Key& k : m_keys) {
        // Keys are written in the order they were added; an empty value name is written as @.
        text += "\n[" + k.path + "]\n";
        for (const auto& [name, value] : k.values)
            text += (name.empty() ? "@" : Quoted(name)) + "=" + Quoted(value) + "\n";
    }
    return text;
}

void CRegistryFile::Parse(std::string_view text) {
    m_keys.clear();
    std::string current;  // empty: no section yet, values are passed over
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        // A header needs at least one character between the brackets; "[]" falls through and is
        // skipped like any other line.
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            current = line.substr(1, line.size() - 2);
            CreateKey(current);
            continue;
        }
        // Lines before the first header, and lines that are not name=value, such as the ';'
        // comment line Text writes, are skipped.
        if (current.empty()) continue;
        std::string name, value;
        if (!line.empty() && line.front() == '@')
            line.remove_prefix(1);
        else if (!TakeQuoted(line, name))
            continue;
        if (line.empty() || line.front() != '=') continue;
        line.remove_prefix(1);
        // Anything after the value's closing quote is ignored; a name repeated under one key keeps
        // the last value.
        if (TakeQuoted(line, value)) SetValue(current, name, value);
    }
}

bool CRegistryFile::Load(const std::string& osPath) {
    std::ifstream in(osPath, std::ios::binary);
    if (!in) {
        m_keys.clear();
        // A file that does not exist counts as an empty registry; one that exists but cannot be
        // opened is a failure.
        return access(osPath.c_str(), F_OK) != 0;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return false;
    Parse(text.str());
    return true;
}

bool CRegistryFile::Save(const std::string& osPath) const {
    // The process ID in the name keeps two processes from writing the same temporary file.
    const std::string temp = osPath + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << Text();
        out.flush();
        // Flushing before the check makes buffered write errors show up here.
        if (!out) {
            std::remove(temp.c_str());
            return false;
        }
    }
    // The rename replaces the old file in one step; on failure the old file is left as it was and
    // the temporary file is removed.
    if (std::rename(temp.c_str(), osPath.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace kestrum
