#pragma once

#include <string>

#include "VstTypes.h"

// Conversions between the 8-bit UTF-8 texts of this code and the 16-bit
// UTF-16 texts (String128 and friends) of the VST3 interface. Every function
// is bounded by the sizes it is given: it never reads or writes past them, and
// it never splits a character (a surrogate pair, a UTF-8 sequence) at the end
// of a destination. Malformed input becomes U+FFFD. Any thread; no allocation
// except where a std::string is returned.
namespace Steinberg::Vst::StringConvert {

// Writes `src` (UTF-8, NUL-terminated, may be null) into `dst` of `dstUnits`
// 16-bit units: NUL-terminated, the remaining units zero-filled.
void utf8ToUtf16(const char* src, TChar* dst, int32 dstUnits);

// Fills a String128 from UTF-8 text (at most 127 units of text).
inline void toString128(const char* src, String128 dst) { utf8ToUtf16(src, dst, 128); }

// Writes `src` (UTF-16, at most `srcUnits` units or up to its NUL) into `dst`
// of `dstBytes` bytes as NUL-terminated UTF-8. Answers the bytes written,
// without the NUL.
int32 utf16ToUtf8(const TChar* src, int32 srcUnits, char* dst, int32 dstBytes);

// The UTF-8 text of `src` (at most `srcUnits` units or up to its NUL).
std::string toUtf8(const TChar* src, int32 srcUnits = 128);

// The number of units before the NUL, at most `maxUnits`.
int32 length16(const TChar* src, int32 maxUnits = 128);

}  // namespace Steinberg::Vst::StringConvert
