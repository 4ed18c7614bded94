#include "EditorBuild.h"

#include <memory>

#include "ICairoBarMeterVert.h"
#include "ICairoDropdown.h"
#include "ICairoLabel.h"
#include "ICairoSwitch.h"
#include "IFaderWithCaption.h"
#include "IGraphics.h"
#if defined(__linux__)
#include "IGraphicsLinux.h"
#elif defined(_WIN32)
#include "IGraphicsWin.h"
#endif
#include "IKnobRotaterControl.h"
#include "IPlugBase.h"
#include "ModuleResources.h"
#include "SharedCairoCanvas.h"
#include "TarlixPlumoParams.h"

namespace {

// Colours: the accent of the read-outs and switches, and the version label's grey.
const IColor kAccent(178, 255, 205, 67);
const IColor kLabelGrey(255, 116, 116, 116);

// Knob sweep: 135 degrees either side of straight up, vertical drag, 200 pixels for the whole range.
constexpr double kKnobMinAngle = -2.356194490192345;
constexpr double kKnobMaxAngle = 2.356194490192345;
constexpr int kKnobZeroAngleOffset = 0;
constexpr int kKnobDirection = 0;
constexpr double kKnobGearing = 4.0;

constexpr double kReadoutTextScale = 0.5;
constexpr double kLabelTextScale = 1.0;
constexpr double kMeterRangeDb = -48.0;

// Knob position (the knob is 50 x 50); its read-out is the knob's rectangle
// moved 55 pixels down and cut to 22 pixels high.
struct KnobPlace {
  int paramIdx, x, y;
};
constexpr KnobPlace kKnobs[] = {
    {ParamFrequency, 40, 27},   {ParamGain, 77, 128},   {ParamQ, 40, 229},
    {ParamInputGain, 174, 395}, {ParamSpeed, 264, 395},
};
constexpr int kReadoutDrop = 55;
constexpr int kReadoutWidth = 50, kReadoutHeight = 22;

struct SwitchPlace {
  int paramIdx;
  IRECT rect;
};
const SwitchPlace kSwitches[] = {
    {ParamAutoThreshold, IRECT(317, 324, 331, 338)},
    {ParamSetMode, IRECT(105, 330, 119, 344)},
    {ParamAutoSpeed, IRECT(328, 385, 342, 399)},
};

constexpr int kFaderX = 285, kFaderY = 37, kFaderLength = 280;
const IRECT kThresholdReadout(322, 42, 367, 64);
const IRECT kMeterInputL(178, 50, 192, 306);
const IRECT kMeterInputR(201, 50, 215, 306);
const IRECT kMeterDetector(266, 50, 280, 306);
const IRECT kVersionLabel(97, 450, 139, 462);

}  // namespace

IGraphics* CreateEditor(IPlugBase* plug, int width, int height, int frameRate) {
  // The bitmaps are this module's compiled-in resources, which the graphics find by id.
#if defined(__linux__)
  std::unique_ptr<IGraphics> graphics(
      new IGraphicsLinux(plug, width, height, frameRate));  // the platform's editor graphics
#elif defined(_WIN32)
  auto* windows = new IGraphicsWin(plug, width, height, frameRate);  // the platform's editor graphics
  std::unique_ptr<IGraphics> graphics(windows);
  // The window belongs to the plug-in's own module, whose instance handle was recorded at load.
  windows->SetModuleInstance(const_cast<void*>(ThisModuleResources()));
#else
  std::unique_ptr<IGraphics> graphics(new IGraphics(plug, width, height, frameRate));
#endif
  SharedCairoCanvas* canvas = new SharedCairoCanvas(plug);
  plug->SetCairoCanvas(canvas);
  canvas->SetResourceHandle(ThisModuleResources());
  return graphics.release();
}

IGraphics* BuildEditor(IPlugBase* plug, EditorMeterIndices* meters) {
  // The order below fixes every control's list index, the painting order and
  // which control takes a click; the plug-in relies on the meter indices.
  // Owned here until it is returned: a build that fails frees it.
  std::unique_ptr<IGraphics> graphics(CreateEditor(plug, 400, 480, 0));
  SharedCairoCanvas* canvas = plug->CairoCanvas();
  const IImageStrip knobImage = graphics->LoadBitmapResource(kResourceKnobPng, "resources/img/knob.png", 1);
  const IImageStrip handleImage =
      graphics->LoadBitmapResource(kResourceFaderHandlePng, "resources/img/fader-handle.png", 1);
  graphics->PlaceBackdrop(kResourceBackgroundPng, "resources/img/bkg.png");

  for (const KnobPlace& k : kKnobs) {
    graphics->AppendControl(new IKnobRotaterControl(plug, k.x, k.y, k.paramIdx, knobImage, kKnobMinAngle,
                                                    kKnobMaxAngle, kKnobZeroAngleOffset, kKnobDirection,
                                                    kKnobGearing));
    const IRECT readout(k.x, k.y + kReadoutDrop, k.x + kReadoutWidth, k.y + kReadoutDrop + kReadoutHeight);
    graphics->AppendControl(
        new ICairoDropdown(plug, canvas, readout, k.paramIdx, kAccent, kReadoutTextScale));
  }

  for (const SwitchPlace& s : kSwitches)
    graphics->AppendControl(new ICairoSwitch(plug, s.paramIdx, canvas, s.rect, kAccent));

  auto* fader =
      new IFaderWithCaption(plug, kFaderX, kFaderY, kFaderLength, ParamThreshold, handleImage, 0, false);
  const int faderIndex = graphics->AppendControl(fader);
  const int captionIndex = graphics->AppendControl(
      new ICairoDropdown(plug, canvas, kThresholdReadout, ParamThreshold, kAccent, kReadoutTextScale));
  static_cast<IFaderWithCaption*>(graphics->ControlAt(faderIndex))->captionIndex = captionIndex;

  EditorMeterIndices placed;
  placed.inputL = graphics->AppendControl(new ICairoBarMeterVert(plug, canvas, kMeterInputL, kMeterRangeDb));
  placed.inputR = graphics->AppendControl(new ICairoBarMeterVert(plug, canvas, kMeterInputR, kMeterRangeDb));
  placed.detector =
      graphics->AppendControl(new ICairoBarMeterVert(plug, canvas, kMeterDetector, kMeterRangeDb));
  if (meters) *meters = placed;

  graphics->AppendControl(new ICairoLabel(plug, canvas, kVersionLabel, kLabelGrey, tarlix::kVersionText,
                                          kResourceLabelFont, "resources/OpenSans-Regular.ttf",
                                          kLabelTextScale));
  return graphics.release();
}
