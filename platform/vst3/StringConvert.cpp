/*
 * Converts strings between UTF-8 and the host's UTF-16 TChar text. Malformed input becomes U+FFFD.
 * Each conversion stops before a character that would not fit and always ends the output with a
 * NUL.
 */
#include "StringConvert.h"

namespace Steinberg::Vst::StringConvert {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 character at s (NUL-terminated); advances s.
char32_t decodeUtf8(const unsigned char*& s) {
  const unsigned char lead = *s++;
  if (lead < 0x80) return lead;
  int more = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    more = 1, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3, cp = lead & 0x07, minimum = 0x10000;
  } else {
    // A continuation byte or an invalid lead byte used as the first byte gives a replacement
    // character.
    return kReplacement;
  }
  for (int i = 0; i < more; ++i) {
    // On failure s is not advanced, so the offending byte is read again as the next lead.
    if ((*s & 0xC0) != 0x80) return kReplacement;  // stops at the NUL too
    cp = (cp << 6) | (*s++ & 0x3F);
  }
  // Overlong forms, values above U+10FFFF and surrogates are all refused.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

}  // namespace

void utf8ToUtf16(const char* src, TChar* dst, int32 dstUnits) {
  if (!dst || dstUnits <= 0) return;
  int32 at = 0;
  if (src) {
    const auto* s = reinterpret_cast<const unsigned char*>(src);
    while (*s) {
      const char32_t cp = decodeUtf8(s);
      if (cp >= 0x10000) {
        // A pair needs two units and one more for the NUL. With dstUnits 3, a pair fits at 0 but
        // not at 1.
        if (at + 2 > dstUnits - 1) break;
        const char32_t v = cp - 0x10000;
        // Example: U+1F600 gives v = 0xF600, then 0xD83D and 0xDE00.
        dst[at++] = static_cast<TChar>(0xD800 + (v >> 10));
        dst[at++] = static_cast<TChar>(0xDC00 + (v & 0x3FF));
      } else {
        if (at + 1 > dstUnits - 1) break;
        dst[at++] = static_cast<TChar>(cp);
      }
    }
  }
  // Zero-fills the rest of the buffer, which also writes the terminator.
  for (int32 i = at; i < dstUnits; ++i) dst[i] = 0;
}

int32 utf16ToUtf8(const TChar* src, int32 srcUnits, char* dst, int32 dstBytes) {
  if (!dst || dstBytes <= 0) return 0;
  int32 out = 0;
  for (int32 i = 0; src && i < srcUnits && src[i] != 0; ++i) {
    char32_t cp = src[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < srcUnits && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (src[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    char bytes[4];
    int32 n = 0;
    if (cp < 0x80) {
      bytes[n++] = static_cast<char>(cp);
    } else if (cp < 0x800) {
      bytes[n++] = static_cast<char>(0xC0 | (cp >> 6));
      bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      bytes[n++] = static_cast<char>(0xE0 | (cp >> 12));
      bytes[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      bytes[n++] = static_cast<char>(0xF0 | (cp >> 18));
      bytes[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      bytes[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    }
    // Stops before a character that would not fit with the NUL, so no partial sequence is written.
    if (out + n > dstBytes - 1) break;
    for (int32 k = 0; k < n; ++k) dst[out++] = bytes[k];
  }
  dst[out] = 0;
  return out;
}

std::string toUtf8(const TChar* src, int32 srcUnits) {
  if (srcUnits <= 0) return {};
  // One unit needs at most 3 bytes, and a pair needs 4 bytes for 2 units, plus one byte for the
  // NUL.
  std::string text(static_cast<size_t>(srcUnits) * 3 + 1, '\0');
  const int32 n = utf16ToUtf8(src, srcUnits, text.data(), static_cast<int32>(text.size()));
  text.resize(static_cast<size_t>(n));
  return text;
}

int32 length16(const TChar* src, int32 maxUnits) {
  int32 n = 0;
  while (src && n < maxUnits && src[n] != 0) ++n;
  return n;
}

}  // namespace Steinberg::Vst::StringConvert
