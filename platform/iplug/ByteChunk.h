#pragma once

#include <cstdint>
#include <vector>

// A growable byte buffer for the plug-in state. Numbers are written and read
// little-endian whatever the machine's order. Writing appends at the end;
// reading takes a position and answers the position after the value, or -1
// when the value would reach past the end (nothing is read then). Sizes are
// int bytes, at most INT32_MAX.
// Any thread; one instance is not shared between threads without a lock.
class ByteChunk {
 public:
  ByteChunk() = default;

  // Number of bytes held.
  int Size() const { return static_cast<int>(mBytes.size()); }
  // The bytes, or null while the buffer is empty.
  const uint8_t* Bytes() const { return mBytes.empty() ? nullptr : mBytes.data(); }
  uint8_t* Bytes() { return mBytes.empty() ? nullptr : mBytes.data(); }

  // Drops every byte (keeps the memory).
  void Clear() { mBytes.clear(); }
  // Sets the size; added bytes are zero. A negative size changes nothing and answers false.
  bool Resize(int newSize);

  // Appends size bytes; answers the new size, or -1 (nothing appended) for a
  // null source, a negative size or a size past INT32_MAX.
  int PutBytes(const void* data, int size);
  // Appends a 32-bit integer, little-endian; answers the new size or -1.
  int PutInt32(int32_t value);
  // Appends an IEEE 754 double, little-endian; answers the new size or -1.
  int PutDouble(double value);

  // Copies size bytes from position pos; answers pos + size, or -1 when the
  // range is not wholly inside the buffer (dst is then left alone).
  int GetBytes(void* dst, int size, int pos) const;
  // Reads a little-endian 32-bit integer at pos; answers pos + 4 or -1.
  int GetInt32(int32_t* value, int pos) const;
  // Reads a little-endian double at pos; answers pos + 8 or -1.
  int GetDouble(double* value, int pos) const;

  // True when both hold the same bytes.
  bool operator==(const ByteChunk& other) const { return mBytes == other.mBytes; }

 private:
  bool InRange(int pos, int size) const;

  std::vector<uint8_t> mBytes;
};
