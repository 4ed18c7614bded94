#pragma once

#include <cstddef>

#include "IComponentHandler.h"
#include "IPlugView.h"

namespace Steinberg::Vst {

// One entry of a host's context menu. 264 bytes.
struct IContextMenuItem {
  enum Flags : int32 {
    kIsSeparator = 1 << 0,
    kIsDisabled = 1 << 1,
    kIsChecked = 1 << 2,
    kIsGroupStart = 1 << 3 | kIsDisabled,
    kIsGroupEnd = 1 << 4 | kIsSeparator,
  };
  String128 name;
  int32 tag;
  int32 flags;
};

// Whoever adds an item to a context menu: told when it is chosen. Slot 3.
class IContextMenuTarget : public FUnknown {
 public:
  virtual tresult PLUGIN_API executeMenuItem(int32 tag) = 0;

  static constexpr FUID iid{0x3CDF2E75, 0x85D34144, 0xBF86D36B, 0xD7C4894D};
};

// A context menu made by the host (for one parameter, or a generic one).
// Slots 3-7. User-interface thread.
class IContextMenu : public FUnknown {
 public:
  virtual int32 PLUGIN_API getItemCount() = 0;
  virtual tresult PLUGIN_API getItem(int32 index, IContextMenuItem& item, IContextMenuTarget** target) = 0;
  virtual tresult PLUGIN_API addItem(const IContextMenuItem& item, IContextMenuTarget* target) = 0;
  virtual tresult PLUGIN_API removeItem(const IContextMenuItem& item, IContextMenuTarget* target) = 0;
  // Shows the menu at (x, y) in the view's coordinates; returns when it is done.
  virtual tresult PLUGIN_API popup(UCoord x, UCoord y) = 0;

  static constexpr FUID iid{0x2E93C863, 0x0C9C4588, 0x97DBECF5, 0xAD17817D};
};

// The host's component handler, extended with its own parameter menus; found
// by queryInterface on the IComponentHandler. Slot 3. User-interface thread.
class IComponentHandler3 : public FUnknown {
 public:
  // The host's menu for parameter *paramId (null: a generic menu) of view, or
  // null when the host has none; the caller releases it.
  virtual IContextMenu* PLUGIN_API createContextMenu(IPlugView* plugView, const ParamID* paramId) = 0;

  static constexpr FUID iid{0x69F11617, 0xD26B400D, 0xA4B6B964, 0x7B6EBBAB};
};

static_assert(sizeof(IContextMenuItem) == 264 && offsetof(IContextMenuItem, tag) == 256 &&
              offsetof(IContextMenuItem, flags) == 260);

}  // namespace Steinberg::Vst
