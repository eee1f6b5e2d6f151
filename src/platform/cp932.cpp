/*
 * Converts text between CP932, UTF-8 and UTF-32. Decoding goes one character at a time through
 * Cp932Next and the double-byte table; encoding decodes UTF-8 first and then searches a reverse
 * table built once from the same data. Malformed input does not stop a conversion: decoders put
 * U+FFFD in its place and move on by at least one byte, and the encoder writes a question mark.
 */
#include "platform/cp932.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace zentrel {
namespace {

#include "platform/cp932_table.inc"

// Closes the gap between the two lead ranges: 0x81..0x9F become rows 0..30 and 0xE0..0xFC rows
// 31..59, with -1 for other bytes.
int LeadRow(unsigned char lead) {
  if (lead >= 0x81 && lead <= 0x9F) return lead - 0x81;
  if (lead >= 0xE0 && lead <= 0xFC) return lead - 0xE0 + 31;
  return -1;
}

// Unicode -> CP932, sorted by code point; built on first use. Where several byte pairs
// decode to one code point (the NEC and IBM duplicates), the first in code order wins.
const std::vector<std::pair<char32_t, uint16_t>>& ReverseTable() {
  static std::vector<std::pair<char32_t, uint16_t>> table;
  static std::once_flag once;
  // Threads that arrive during the first build wait for it; afterwards the table is only read and
  // needs no lock.
  std::call_once(once, [] {
    for (int row = 0; row < 60; ++row) {
      int lead = row < 31 ? 0x81 + row : 0xE0 + row - 31;
      // Trail bytes 0x40..0xFC give 189 columns; a zero entry means the pair has no character.
      for (int t = 0; t < 189; ++t) {
        if (kCp932Double[row][t] != 0)
          table.emplace_back(kCp932Double[row][t], static_cast<uint16_t>((lead << 8) | (0x40 + t)));
      }
    }
    // Stability keeps equal code points in code order, and lower_bound then lands on the first of
    // them.
    std::stable_sort(table.begin(), table.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  });
  return table;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+3042 becomes E3 81 82: the top 4 bits, then two groups of 6.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

// The caller must ensure pos < text.size(), as the first byte is read unchecked.
char32_t Cp932Next(std::string_view text, size_t& pos) {
  const unsigned char b = static_cast<unsigned char>(text[pos]);
  ++pos;
  if (b < 0x80) return b;
  if (b >= 0xA1 && b <= 0xDF) return 0xFF61 + (b - 0xA1);  // half-width katakana
  const int row = LeadRow(b);
  // A lead byte at the very end of the text is consumed alone.
  if (row < 0 || pos >= text.size()) return 0xFFFD;
  const unsigned char t = static_cast<unsigned char>(text[pos]);
  if (t < 0x40 || t > 0xFC) return 0xFFFD;  // not a trail byte: leave it for the next character
  ++pos;
  const char32_t c = kCp932Double[row][t - 0x40];
  return c ? c : 0xFFFD;
}

std::u32string Cp932ToUtf32(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) out += Cp932Next(text, pos);
  return out;
}

std::string Utf32ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

std::string Cp932ToUtf8(std::string_view text) {
  std::string out;
  // Two-byte characters mostly grow to three bytes. Half-width katakana grow from one to three, so
  // the string may still have to reallocate.
  out.reserve(text.size() * 3 / 2);
  for (size_t pos = 0; pos < text.size();) AppendUtf8(out, Cp932Next(text, pos));
  return out;
}

std::u32string Utf8ToUtf32(std::string_view s) {
  std::u32string out;
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of continuation bytes; a stray continuation byte
    // yields -1.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
      out += 0xFFFD;
      ++i;
      continue;
    }
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    bool bad = false;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char cb = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cb & 0xC0) != 0x80) {
        bad = true;
        break;
      }
      c = (c << 6) | (cb & 0x3F);
    }
    if (bad) {
      out += 0xFFFD;
      // Skips only the lead, so the byte that broke the sequence is read afresh: E3 41 42 gives
      // U+FFFD, A, B.
      ++i;
      continue;
    }
    out += c;
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::string Utf8ToCp932(std::string_view utf8, bool* ok) {
  if (ok) *ok = true;
  std::string out;
  const auto& rev = ReverseTable();
  for (char32_t c : Utf8ToUtf32(utf8)) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c >= 0xFF61 && c <= 0xFF9F) {
      // Single-byte katakana are computed, because the reverse table holds two-byte characters
      // only.
      out += static_cast<char>(0xA1 + (c - 0xFF61));
    } else {
      if (c == 0x00A5) c = 0x5C;  // yen sign: the JIS-Roman backslash position
      // True only after the yen mapping above, since a real backslash took the ASCII branch.
      if (c == 0x5C) {
        out += '\\';
        continue;
      }
      if (c == 0x301C) c = 0xFF5E;  // wave dash: CP932 stores it as the full-width tilde
      auto it = std::lower_bound(rev.begin(), rev.end(), c,
                                 [](const auto& e, char32_t v) { return e.first < v; });
      if (it != rev.end() && it->first == c) {
        out += static_cast<char>(it->second >> 8);
        out += static_cast<char>(it->second & 0xFF);
      } else {
        out += '?';
        if (ok) *ok = false;
      }
    }
  }
  return out;
}

}  // namespace zentrel
