/*
 * Implements the little-endian byte buffer. Every write goes through PutBytes, which checks the
 * source and the INT32_MAX cap before the vector grows, so a refused write leaves the bytes as
 * they were. Every read first checks its range with InRange, and touches neither the buffer nor
 * the destination when the check fails.
 */
#include "ByteChunk.h"

#include <cstdint>
#include <cstring>

namespace {
// Held as int64_t so that the current size plus an int size can be compared against it without
// overflowing int.
constexpr int64_t kMaxSize = INT32_MAX;
}

bool ByteChunk::Resize(int newSize) {
  if (newSize < 0) return false;
  mBytes.resize(static_cast<size_t>(newSize), 0);
  return true;
}

int ByteChunk::PutBytes(const void* data, int size) {
  if (size < 0 || (size > 0 && !data)) return -1;
  // The sum is taken in 64 bits. At a size of INT32_MAX - 2, appending 4 bytes gives INT32_MAX +
  // 2, which is refused instead of wrapping to a negative int.
  if (static_cast<int64_t>(mBytes.size()) + size > kMaxSize) return -1;
  const auto* p = static_cast<const uint8_t*>(data);
  mBytes.insert(mBytes.end(), p, p + size);
  return Size();
}

int ByteChunk::PutInt32(int32_t value) {
  // Shifting the unsigned value puts the lowest byte first whatever the host's order, so
  // 0x01020304 is stored as 04 03 02 01.
  const uint32_t u = static_cast<uint32_t>(value);
  const uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                        static_cast<uint8_t>(u >> 24)};
  return PutBytes(b, 4);
}

int ByteChunk::PutDouble(double value) {
  uint64_t u;
  // memcpy takes the double's bit pattern without breaking aliasing rules; byte i then holds bits
  // 8i to 8i+7.
  std::memcpy(&u, &value, 8);
  uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(u >> (8 * i));
  return PutBytes(b, 8);
}

bool ByteChunk::InRange(int pos, int size) const {
  // Summed in 64 bits so that pos + size cannot overflow. A range ending exactly at the end is
  // inside, so size 0 at pos == Size() passes.
  return pos >= 0 && size >= 0 && static_cast<int64_t>(pos) + size <= static_cast<int64_t>(mBytes.size());
}

int ByteChunk::GetBytes(void* dst, int size, int pos) const {
  if (!InRange(pos, size) || (size > 0 && !dst)) return -1;
  // A zero size copies nothing, so a null dst is accepted there and the call answers pos.
  if (size > 0) std::memcpy(dst, mBytes.data() + pos, static_cast<size_t>(size));
  return pos + size;
}

int ByteChunk::GetInt32(int32_t* value, int pos) const {
  if (!InRange(pos, 4) || !value) return -1;
  const uint8_t* b = mBytes.data() + pos;
  const uint32_t u = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                     (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  *value = static_cast<int32_t>(u);
  return pos + 4;
}

int ByteChunk::GetDouble(double* value, int pos) const {
  if (!InRange(pos, 8) || !value) return -1;
  const uint8_t* b = mBytes.data() + pos;
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(b[i]) << (8 * i);
  std::memcpy(value, &u, 8);
  return pos + 8;
}
