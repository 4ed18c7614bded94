#pragma once

#include <vector>

#include "../IBStream.h"
#include "HostObject.h"

namespace Steinberg {

// A growable in-memory byte stream, as hosts hand to state calls. One position
// serves reading and writing; seeking past the end is allowed, and a write
// there fills the gap with zeros. A read limit makes the stream look shorter
// to readers (to imitate a host whose chunk ends early), and the answer of a
// short read is settable (hosts differ: some answer kResultOk with a smaller
// count, others kResultFalse). A write limit makes writes stop there (a full
// disk, a failing host stream). Not thread-safe; one caller at a time.
class MemoryStream : public HostObject<IBStream> {
 public:
  MemoryStream() = default;
  // A stream holding a copy of `size` bytes at `data`, positioned at 0.
  MemoryStream(const void* data, int64 size);

  // Reads min(numBytes, readable end - position) bytes; numBytes < 0 or a null
  // buffer answer kInvalidArgument. A read of fewer bytes than asked answers
  // the short-read result (kResultOk unless set).
  tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override;
  // Writes numBytes at the position, growing the stream; past the write limit
  // only the bytes before it are written and the answer is kResultFalse.
  tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
  // kInvalidArgument (position unchanged) for a target before 0 or a bad mode.
  tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) override;
  tresult PLUGIN_API tell(int64* pos) override;

  // The stream's bytes (the whole content, whatever the read limit).
  const std::vector<uint8>& getData() const { return mData; }
  int64 getSize() const { return static_cast<int64>(mData.size()); }
  int64 getPosition() const { return mPosition; }
  // Readers see at most `bytes` bytes from the start (negative: no limit).
  void setReadLimit(int64 bytes) { mReadLimit = bytes; }
  // The answer of a read that delivers fewer bytes than asked.
  void setShortReadResult(tresult result) { mShortReadResult = result; }
  // Writers can fill at most `bytes` bytes from the start (negative: no limit).
  void setWriteLimit(int64 bytes) { mWriteLimit = bytes; }

 private:
  std::vector<uint8> mData;
  int64 mPosition = 0;
  int64 mReadLimit = -1;
  int64 mWriteLimit = -1;
  tresult mShortReadResult = kResultOk;
};

}  // namespace Steinberg
