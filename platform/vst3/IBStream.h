#pragma once

#include "FUnknown.h"

namespace Steinberg {

// A host's byte stream (state load and save). One position serves reading and
// writing. Slots 3-6.
class IBStream : public FUnknown {
 public:
  enum IStreamSeekMode : int32 { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };

  // Reads up to numBytes into buffer; the count read goes to numBytesRead (may be null).
  virtual tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
  // Writes numBytes from buffer; the count written goes to numBytesWritten (may be null).
  virtual tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
  // Moves the position by `pos` from the origin `mode`; the new position goes to result (may be null).
  virtual tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) = 0;
  // Writes the current position to pos.
  virtual tresult PLUGIN_API tell(int64* pos) = 0;

  static constexpr FUID iid{0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B};
};

}  // namespace Steinberg
