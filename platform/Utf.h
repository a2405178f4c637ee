// UTF-8 <-> UTF-16, the one converter of the component and of every host front end.
// Standalone (the C++ library only), so that the host side compiles it as well.
// Conversions never fail and never drop the rest of a string: a byte that starts no
// well-formed UTF-8 sequence, and a surrogate without its partner, become U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrum {

std::string Utf16ToUtf8(std::u16string_view utf16);
std::u16string Utf8ToUtf16(std::string_view utf8);

// The length of the well-formed UTF-8 sequence at `at` (1 to 4), 0 when none starts
// there: a stray or cut-off byte, an overlong form, an encoded surrogate or a value
// past U+10FFFF. `code` gets the sequence's code point.
size_t Utf8SequenceAt(std::string_view bytes, size_t at, char32_t& code);

// Whether the bytes are well-formed UTF-8 throughout.
bool IsUtf8(std::string_view bytes);

}  // namespace kestrum
