/*
 * Converts between UTF-8 bytes and code points and steps through text by character. Next, and
 * through it Previous, Count and OffsetOf, relies on the length Decode reports, so they agree on
 * where characters begin even in malformed text.
 */
#include "platform/ui/Utf8.h"

namespace gb {

// Requires at to be below text.size(). Bad input yields 0xfffd with length 1, so a caller moves on
// by one byte and cannot get stuck.
char32_t Utf8::Decode(std::string_view text, std::size_t at, std::size_t* length) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  *length = 1;
  std::size_t need = 0;
  if (lead < 0x80) return lead;
  if ((lead >> 5) == 0x6) need = 1;
  else if ((lead >> 4) == 0xe) need = 2;
  else if ((lead >> 3) == 0x1e) need = 3;
  else return 0xfffd;
  // The sequence is cut off by the end of the text.
  if (at + need >= text.size()) return 0xfffd;
  // Keeps the lead byte's payload bits. For C3 A9, need is 1: C3 & 1F = 3, then (3 << 6) | 29
  // gives E9.
  char32_t cp = lead & (0x3f >> need);
  for (std::size_t i = 1; i <= need; ++i) {
    unsigned char c = byte(at + i);
    if ((c & 0xc0) != 0x80) {
      *length = 1;
      return 0xfffd;
    }
    cp = (cp << 6) | (c & 0x3f);
  }
  *length = need + 1;
  return cp;
}

void Utf8::Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xc0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  } else if (cp < 0x10000) {
    // For 20AC the three bytes are E2, 82 and AC.
    out.push_back(static_cast<char>(0xe0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  } else {
    out.push_back(static_cast<char>(0xf0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  }
}

std::size_t Utf8::Next(std::string_view text, std::size_t at) {
  if (at >= text.size()) return text.size();
  std::size_t length = 1;
  Decode(text, at, &length);
  return at + length;
}

std::size_t Utf8::Previous(std::string_view text, std::size_t at) {
  if (at == 0) return 0;
  // Walk from the start so malformed bytes step exactly as Next does.
  std::size_t i = 0, previous = 0;
  while (i < at) {
    previous = i;
    i = Next(text, i);
  }
  return previous;
}

std::size_t Utf8::Count(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); i = Next(text, i)) ++n;
  return n;
}

// An index past the last character gives text.size().
std::size_t Utf8::OffsetOf(std::string_view text, std::size_t characterIndex) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < characterIndex && i < text.size(); ++n) i = Next(text, i);
  return i;
}

}  // namespace gb
