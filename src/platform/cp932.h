// CP932 (Windows Shift-JIS) text, decoded with a table built into the program.
//
// Text is stored and compared as the Shift-JIS bytes it is in the files; it is
// decoded only at the edges (fonts, window title, file names, logs).
#pragma once

#include <string>
#include <string_view>

namespace zentrel {

// True when b is the first byte of a two-byte CP932 character.
inline bool IsSjisLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// One code point for the character at text[pos]; advances pos by 1 or 2.
// Bytes that map to nothing give U+FFFD.
char32_t Cp932Next(std::string_view text, size_t& pos);

std::u32string Cp932ToUtf32(std::string_view text);
std::string Cp932ToUtf8(std::string_view text);
// Characters CP932 cannot hold become '?'; ok (if given) is cleared then.
std::string Utf8ToCp932(std::string_view utf8, bool* ok = nullptr);
std::string Utf32ToUtf8(std::u32string_view text);
std::u32string Utf8ToUtf32(std::string_view utf8);

}  // namespace zentrel
