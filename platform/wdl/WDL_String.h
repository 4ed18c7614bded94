#pragma once

#include <cstring>
#include <string>

// A growable, always NUL-terminated 8-bit text.
class WDL_String {
 public:
  WDL_String() = default;
  explicit WDL_String(const char* text) { Set(text); }

  const char* Get() const { return mText.c_str(); }
  int GetLength() const { return static_cast<int>(mText.size()); }

  void Set(const char* text, int maxLength = 0) {
    mText.clear();
    Append(text, maxLength);
  }
  void Append(const char* text, int maxLength = 0) {
    if (!text) return;
    size_t n = std::strlen(text);
    if (maxLength > 0 && n > static_cast<size_t>(maxLength)) n = static_cast<size_t>(maxLength);
    mText.append(text, n);
  }
  // Writes text at offset: offset 0 replaces the whole text, an offset at the
  // end appends; a length above 0 limits how many characters are taken.
  void WriteAt(int offset, const char* text, int length = 0) {
    if (offset < 0) offset = 0;
    if (static_cast<size_t>(offset) < mText.size()) mText.resize(static_cast<size_t>(offset));
    Append(text, length);
  }

 private:
  std::string mText;
};
