#pragma once

#include <cstring>

#include "SteinbergTypes.h"

namespace Steinberg {

// A 16-byte interface or class ID, formed from the four 32-bit words in which
// IDs are written. Two byte layouts exist: the plain one (Linux, macOS: the four
// words most significant byte first) and the COM-compatible one (Windows: the
// first word and the two halves of the second word little-endian, the rest
// most significant byte first). The text form (32 hex digits, the four words in
// order) is the same in both. A FUID is a literal type, so IDs are constants.
class FUID {
 public:
  enum class Layout { kPlain, kCom };
#if defined(_WIN32)
  static constexpr Layout kPlatformLayout = Layout::kCom;
#else
  static constexpr Layout kPlatformLayout = Layout::kPlain;
#endif

  // An all-zero ID.
  constexpr FUID() = default;

  // The ID of the four words, laid out as `layout` lays out IDs.
  constexpr FUID(uint32 w1, uint32 w2, uint32 w3, uint32 w4, Layout layout = kPlatformLayout) {
    if (layout == Layout::kCom) {
      putLittle(0, w1, 4);
      putLittle(4, w2 >> 16, 2);
      putLittle(6, w2 & 0xFFFFu, 2);
    } else {
      putBig(0, w1);
      putBig(4, w2);
    }
    putBig(8, w3);
    putBig(12, w4);
  }

  // The ID whose 16 raw bytes are at `bytes` (null gives the all-zero ID).
  static FUID fromTUID(const void* bytes) {
    FUID id;
    if (bytes) std::memcpy(id.mData, bytes, sizeof(id.mData));
    return id;
  }

  // The 16 raw bytes, usable wherever a TUID argument is expected.
  constexpr const char* toTUID() const { return mData; }
  constexpr operator const char*() const { return mData; }
  // Copies the 16 raw bytes to `out` (16 bytes).
  void toTUID(TUID out) const { std::memcpy(out, mData, sizeof(mData)); }

  // Byte `index` (0 to 15) of the raw form.
  constexpr uint8 byteAt(int index) const { return static_cast<uint8>(mData[index & 15]); }

  // Word `index` (0 to 3) as written, read back through `layout`.
  constexpr uint32 word(int index, Layout layout = kPlatformLayout) const {
    const int at = (index & 3) * 4;
    if (layout == Layout::kCom && at == 0) return getLittle(0, 4);
    if (layout == Layout::kCom && at == 4) return (getLittle(4, 2) << 16) | getLittle(6, 2);
    return getBig(at);
  }

  // True when all 16 bytes are zero.
  constexpr bool isZero() const {
    for (char c : mData)
      if (c != 0) return false;
    return true;
  }

  // The text form: 32 upper-case hex digits of the four words, NUL-terminated.
  void toString(char out[33], Layout layout = kPlatformLayout) const {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int w = 0; w < 4; ++w) {
      const uint32 value = word(w, layout);
      for (int d = 0; d < 8; ++d) out[w * 8 + d] = kHex[(value >> (28 - 4 * d)) & 0xF];
    }
    out[32] = 0;
  }

  // True when the 16 bytes at `bytes` equal this ID (null never matches).
  bool equals(const void* bytes) const { return bytes && std::memcmp(bytes, mData, sizeof(mData)) == 0; }

  friend constexpr bool operator==(const FUID& a, const FUID& b) {
    for (int i = 0; i < 16; ++i)
      if (a.mData[i] != b.mData[i]) return false;
    return true;
  }

 private:
  constexpr void putBig(int at, uint32 value) {
    for (int i = 0; i < 4; ++i) mData[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
  }
  constexpr void putLittle(int at, uint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) mData[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
  constexpr uint32 getBig(int at) const {
    uint32 value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<uint8>(mData[at + i]);
    return value;
  }
  constexpr uint32 getLittle(int at, int bytes) const {
    uint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8>(mData[at + i]);
    return value;
  }

  char mData[16] = {};
};

static_assert(sizeof(FUID) == 16);

// True when the two 16-byte IDs are equal (a null pointer never matches).
inline bool tuidEquals(const void* a, const void* b) { return a && b && std::memcmp(a, b, 16) == 0; }

}  // namespace Steinberg
