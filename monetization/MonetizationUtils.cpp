/*
 * Turns text into hashes and random strings for use as ids. The UTF-8 overload of MakeHashId
 * decodes the id to UTF-16 first and hands it to the other overload, so both give the same value
 * for the same text. No state is kept between calls.
 */
#include "monetization/MonetizationUtils.h"

#include <stdexcept>
#include <vector>

#include "platform/facilities/Md5.h"
#include "platform/facilities/SecureRandom.h"

namespace gb {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// UTF-8 to UTF-16 code units; a malformed or truncated sequence becomes one U+FFFD.
std::u16string ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      length = 2, cp = b & 0x1F, minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      length = 3, cp = b & 0x0F, minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      length = 4, cp = b & 0x07, minimum = 0x10000;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    std::size_t taken = 1;
    // Only bytes that continue the sequence are consumed, so the byte that breaks one is decoded
    // afresh: C3 41 gives U+FFFD and then "A".
    while (taken < length && i + taken < text.size() &&
           (static_cast<unsigned char>(text[i + taken]) & 0xC0) == 0x80) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
      ++taken;
    }
    i += taken;
    // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80, and becomes U+FFFD.
    if (taken < length || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
    } else if (cp >= 0x10000) {
      // Splits into a surrogate pair: U+1F600 leaves 0xF600, which gives D83D and DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

}  // namespace

std::int32_t MonetizationUtils::MakeHashId(std::string_view id) { return MakeHashId(ToUtf16(id)); }

// Unsigned arithmetic lets overflow wrap predictably. For "a", h1 becomes 177573 ^ 97 = 177604 and
// h2 keeps its seed.
std::int32_t MonetizationUtils::MakeHashId(std::u16string_view id) {
  // Even-indexed code units feed h1, odd-indexed ones h2; a zero code unit ends the walk.
  std::uint32_t h1 = 5381;
  std::uint32_t h2 = 5381;
  for (std::size_t i = 0; i < id.size(); i += 2) {
    if (id[i] == 0) break;
    h1 = (h1 * 33u) ^ id[i];
    if (i + 1 >= id.size() || id[i + 1] == 0) break;
    h2 = (h2 * 33u) ^ id[i + 1];
  }
  return static_cast<std::int32_t>(h1 + h2 * 1566083941u);
}

std::string MonetizationUtils::MakeMD5(std::string_view text) { return Md5::HexDigest(text); }

std::string MonetizationUtils::MakeUniqueId(int length, std::string_view mask) {
  if (mask.size() < 2) throw std::invalid_argument("MakeUniqueId: the mask needs at least two characters");
  for (char c : mask) {
    if (static_cast<unsigned char>(c) >= 0x80) throw std::invalid_argument("MakeUniqueId: the mask must be ASCII");
  }
  // The mask is checked first, so a bad mask throws even for a length of zero.
  if (length <= 0) return {};
  std::vector<std::uint8_t> bytes = SecureRandom::DrawNonZero(static_cast<std::size_t>(length));
  std::string out;
  out.reserve(bytes.size());
  // With a mask of 11 characters the divisor is 10, so byte 255 picks index 5.
  for (std::uint8_t b : bytes) out.push_back(mask[b % (mask.size() - 1)]);
  return out;
}

}  // namespace gb
