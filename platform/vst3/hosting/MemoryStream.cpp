/*
 * Reads, writes and seeks over a byte vector with one shared position. The read limit only moves
 * the end readers see, and the write limit only cuts writes short; neither changes the content. A
 * seek may leave the position past the end: a read there delivers nothing, and a write there
 * zero-fills the gap.
 */
#include "MemoryStream.h"

#include <cstring>
#include <limits>

namespace Steinberg {

MemoryStream::MemoryStream(const void* data, int64 size) {
  if (data && size > 0) {
    const auto* bytes = static_cast<const uint8*>(data);
    // A null pointer or non-positive size leaves the stream empty.
    mData.assign(bytes, bytes + size);
  }
}

tresult PLUGIN_API MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
  if (numBytesRead) *numBytesRead = 0;
  if (numBytes < 0 || (!buffer && numBytes > 0)) return kInvalidArgument;
  int64 end = getSize();
  // The limit can only shorten the readable end, never extend it past the data.
  if (mReadLimit >= 0 && mReadLimit < end) end = mReadLimit;
  // A position beyond the end gives 0 available bytes rather than a negative count.
  const int64 available = end > mPosition ? end - mPosition : 0;
  const int32 count = static_cast<int32>(available < numBytes ? available : numBytes);
  if (count > 0) std::memcpy(buffer, mData.data() + mPosition, static_cast<size_t>(count));
  mPosition += count;
  if (numBytesRead) *numBytesRead = count;
  // With 10 bytes left and 16 asked, 10 are copied and the short-read result is answered; a
  // request for 0 bytes answers kResultOk.
  return count < numBytes ? mShortReadResult : kResultOk;
}

tresult PLUGIN_API MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
  if (numBytesWritten) *numBytesWritten = 0;
  if (numBytes < 0 || (!buffer && numBytes > 0)) return kInvalidArgument;
  if (numBytes == 0) return kResultOk;
  // With limit 100, position 96 and 10 bytes, the inner call writes the 4 bytes that fit, reports
  // 4 written, and the answer is kResultFalse.
  if (mWriteLimit >= 0 && mPosition + numBytes > mWriteLimit) {
    const int64 room = mWriteLimit > mPosition ? mWriteLimit - mPosition : 0;
    if (room > 0) write(buffer, static_cast<int32>(room), numBytesWritten);
    return kResultFalse;
  }
  const int64 end = mPosition + numBytes;
  // resize fills the stretch between the old end and the position with zeros.
  if (end > static_cast<int64>(mData.size())) mData.resize(static_cast<size_t>(end), 0);
  std::memcpy(mData.data() + mPosition, buffer, static_cast<size_t>(numBytes));
  mPosition = end;
  if (numBytesWritten) *numBytesWritten = numBytes;
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek(int64 pos, int32 mode, int64* result) {
  int64 origin = 0;
  switch (mode) {
    case kIBSeekSet:
      origin = 0;
      break;
    case kIBSeekCur:
      origin = mPosition;
      break;
    case kIBSeekEnd:
      origin = getSize();
      break;
    default:
      return kInvalidArgument;
  }
  // The sum origin + pos is compared without being formed, so it cannot overflow; accepted
  // positions stay between 0 and the int32 maximum.
  if ((pos < 0 && origin + pos < 0) || (pos > 0 && origin > std::numeric_limits<int32>::max() - pos))
    return kInvalidArgument;  // before the start, or beyond what a write could ever reach
  mPosition = origin + pos;
  if (result) *result = mPosition;
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell(int64* pos) {
  if (!pos) return kInvalidArgument;
  *pos = mPosition;
  return kResultOk;
}

}  // namespace Steinberg
