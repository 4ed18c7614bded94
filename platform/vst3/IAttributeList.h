#pragma once

#include "FUnknown.h"
#include "VstTypes.h"

namespace Steinberg::Vst {

// A host-provided list of named values carried by a message. Slots 3-10.
class IAttributeList : public FUnknown {
 public:
  virtual tresult PLUGIN_API setInt(FIDString id, int64 value) = 0;
  virtual tresult PLUGIN_API getInt(FIDString id, int64& value) = 0;
  virtual tresult PLUGIN_API setFloat(FIDString id, double value) = 0;
  virtual tresult PLUGIN_API getFloat(FIDString id, double& value) = 0;
  virtual tresult PLUGIN_API setString(FIDString id, const TChar* string) = 0;
  // sizeInBytes is the size of `string` in bytes, not characters.
  virtual tresult PLUGIN_API getString(FIDString id, TChar* string, uint32 sizeInBytes) = 0;
  virtual tresult PLUGIN_API setBinary(FIDString id, const void* data, uint32 sizeInBytes) = 0;
  virtual tresult PLUGIN_API getBinary(FIDString id, const void*& data, uint32& sizeInBytes) = 0;

  static constexpr FUID iid{0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4};
};

}  // namespace Steinberg::Vst
