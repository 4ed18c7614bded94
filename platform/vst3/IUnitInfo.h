#pragma once

#include <cstddef>

#include "IBStream.h"
#include "VstTypes.h"

namespace Steinberg::Vst {

// The description of a unit (a parameter group). 268 bytes.
struct UnitInfo {
  UnitID id;
  UnitID parentUnitId;
  String128 name;
  ProgramListID programListId;
};

// The description of a program list. 264 bytes.
struct ProgramListInfo {
  ProgramListID id;
  String128 name;
  int32 programCount;
};

// Units and program lists of the controller. Slots 3-14. User-interface thread.
class IUnitInfo : public FUnknown {
 public:
  // The number of units.
  virtual int32 PLUGIN_API getUnitCount() = 0;
  // Describes unit `unitIndex`.
  virtual tresult PLUGIN_API getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
  // The number of program lists.
  virtual int32 PLUGIN_API getProgramListCount() = 0;
  // Describes program list `listIndex`.
  virtual tresult PLUGIN_API getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
  // The name of a program.
  virtual tresult PLUGIN_API getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
  // An attribute of a program.
  virtual tresult PLUGIN_API getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                            String128 attributeValue) = 0;
  // kResultTrue when the program has pitch names.
  virtual tresult PLUGIN_API hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
  // The name of a pitch in a program.
  virtual tresult PLUGIN_API getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                                 String128 name) = 0;
  // The selected unit.
  virtual UnitID PLUGIN_API getSelectedUnit() = 0;
  // Selects a unit.
  virtual tresult PLUGIN_API selectUnit(UnitID unitId) = 0;
  // The unit a bus channel belongs to.
  virtual tresult PLUGIN_API getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                          UnitID& unitId) = 0;
  // Loads program data into a unit or program list.
  virtual tresult PLUGIN_API setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;

  static constexpr FUID iid{0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1};
};

static_assert(sizeof(UnitInfo) == 268 && alignof(UnitInfo) == 4);
static_assert(offsetof(UnitInfo, name) == 8 && offsetof(UnitInfo, programListId) == 264);
static_assert(sizeof(ProgramListInfo) == 264 && alignof(ProgramListInfo) == 4);
static_assert(offsetof(ProgramListInfo, name) == 4 && offsetof(ProgramListInfo, programCount) == 260);

}  // namespace Steinberg::Vst
