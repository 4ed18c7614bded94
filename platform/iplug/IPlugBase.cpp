/*
 * Keeps the plug-in's parameters, presets, channel layouts and connection flags, and bridges them
 * to the host, the audio block and the bound editor. The constructor builds one record per
 * parameter and preset and parses the channel list into in-out pairs. State and presets use one
 * layout: an int32 count followed by one double per parameter, read and written under mLock. Value
 * changes from the editor, a restored state or a preset all end in ApplyParameterChange. The
 * object owns the graphics and canvas it is given and deletes them on replacement or in the
 * destructor.
 */
#include "IPlugBase.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "IGraphics.h"
#include "IParam.h"
#include "SharedCairoCanvas.h"

namespace {

// Reads "in-out" pairs separated by blanks; malformed pairs are skipped.
void ParseChannelIO(const char* list, std::vector<int>& ins, std::vector<int>& outs) {
  // Each blank-separated token is a pair: "1-1 2-2" yields ins {1, 2} and outs {1, 2}, and "2-x
  // 1-1" skips "2-x" and keeps 1-1. A negative count or a count above 64 rejects its pair.
  if (!list) return;
  const char* p = list;
  while (*p) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    char* end = nullptr;
    const long nIn = std::strtol(p, &end, 10);
    bool ok = end != p && *end == '-';
    long nOut = 0;
    if (ok) {
      const char* q = end + 1;
      nOut = std::strtol(q, &end, 10);
      ok = end != q && (*end == '\0' || *end == ' ' || *end == '\t') && nIn >= 0 && nOut >= 0 && nIn <= 64 &&
           nOut <= 64;
    }
    if (ok) {
      ins.push_back(static_cast<int>(nIn));
      outs.push_back(static_cast<int>(nOut));
      // p now points at the blank or the terminator after the pair.
      p = end;
    } else {
      while (*p && *p != ' ' && *p != '\t') ++p;
    }
  }
}

}  // namespace

IPlugBase::IPlugBase(int nParams, const char* channelIOList, int nPresets, const char* effectName,
                     const char* productName, const char* makerName, int version, int32_t uniqueID,
                     int32_t makerID, int latency, bool doesMidi, bool doesChunks, bool isInstrument,
                     int nSideChainChannels)
    : mEffectName(effectName ? effectName : ""),
      mProductName(productName ? productName : ""),
      mMakerName(makerName ? makerName : ""),
      mVersion(version),
      mUniqueID(uniqueID),
      mMakerID(makerID),
      mLatency(latency),
      mDoesMidi(doesMidi),
      mDoesChunks(doesChunks),
      mIsInstrument(isInstrument),
      mNSideChainChannels(nSideChainChannels) {
  // A construction that fails for want of memory frees the records it made
  // (the destructor does not run then).
  try {
    for (int i = 0; i < nParams; ++i) {
      auto param = std::make_unique<IParam>();
      // The unique_ptr gives up ownership only after the list holds the pointer, and the catch
      // block frees what the list holds.
      mParams.AppendPtr(param.get());
      param.release();
    }
    for (int i = 0; i < nPresets; ++i) {
      auto preset = std::make_unique<Preset>();
      mPresets.push_back(preset.get());
      preset.release();
    }

    std::vector<int> ins, outs;
    ParseChannelIO(channelIOList, ins, outs);
    for (size_t i = 0; i < ins.size(); ++i) {
      mChannelIO.push_back(ChannelIO{ins[i], outs[i]});
      if (ins[i] > mNInChannels) mNInChannels = ins[i];
      if (outs[i] > mNOutChannels) mNOutChannels = outs[i];
    }
    // There is one flag per channel, up to the largest count in any pair; with no pairs, both
    // arrays are empty.
    mInConnected = std::make_unique<std::atomic<bool>[]>(static_cast<size_t>(mNInChannels));
    mOutConnected = std::make_unique<std::atomic<bool>[]>(static_cast<size_t>(mNOutChannels));
  } catch (...) {
    mParams.Empty(true);
    for (Preset* p : mPresets) delete p;
    mPresets.clear();
    throw;
  }
  // Every channel starts connected, and only once all allocation has succeeded.
  for (int i = 0; i < mNInChannels; ++i) mInConnected[i].store(true);
  for (int i = 0; i < mNOutChannels; ++i) mOutConnected[i].store(true);
}

IPlugBase::~IPlugBase() {
  // The editor goes first, before the parameters it may still refer to.
  delete mGraphics;
  mGraphics = nullptr;
  mParams.Empty(true);
  for (Preset* p : mPresets) delete p;
  mPresets.clear();
  mChannelIO.clear();
  mInConnected.reset();
  mOutConnected.reset();
  delete mCanvas;
  mCanvas = nullptr;
}

// Taking the lock and releasing it at once waits until any caller holding mLock has finished.
void IPlugBase::ResetProcessing() { WDL_MutexLock lock(&mLock); }

bool IPlugBase::ReserveProcessing(double, int) { return true; }

void IPlugBase::ApplyParameterChange(int, ParamChangeOrigin) { WDL_MutexLock lock(&mLock); }

void IPlugBase::ProcessAudioBlock(double** inputs, double** outputs, int frames) {
  if (frames <= 0 || !outputs) return;
  const size_t bytes = static_cast<size_t>(frames) * sizeof(double);
  for (int ch = 0; ch < mNOutChannels; ++ch) {
    double* out = outputs[ch];
    if (!out) continue;
    // A channel without an input buffer, beyond the input count or marked disconnected is zeroed;
    // otherwise the input passes through.
    const double* in = (inputs && ch < mNInChannels && IsInChannelConnected(ch)) ? inputs[ch] : nullptr;
    if (in) {
      // The same buffer for in and out needs no copy; memmove also tolerates overlapping buffers.
      if (in != out) std::memmove(out, in, bytes);
    } else {
      std::memset(out, 0, bytes);
    }
  }
}

// The host hooks do nothing by default, and a press offered to the host is never taken.
void IPlugBase::InformHostOfParamChange(int, double) {}
void IPlugBase::BeginInformHostOfParamChange(int) {}
void IPlugBase::EndInformHostOfParamChange(int) {}
bool IPlugBase::OfferParamPressToHost(int, const IMouseKeys&) { return false; }

void IPlugBase::VersionText(char* buffer, int bufferSize) const {
  if (!buffer || bufferSize <= 0) return;
  const unsigned v = static_cast<unsigned>(mVersion);
  // The version packs major, minor and patch: 0x010203 prints "1.2.3". Bits above 16 all count
  // toward the major number.
  std::snprintf(buffer, static_cast<size_t>(bufferSize), "%u.%u.%u", v >> 16, (v >> 8) & 0xffu, v & 0xffu);
}

bool IPlugBase::SerializeParams(ByteChunk& chunk) {
  WDL_MutexLock lock(&mLock);
  chunk.PutInt32(NParams());
  for (int i = 0; i < NParams(); ++i) chunk.PutDouble(ParamAt(i)->Value());
  return true;
}

int IPlugBase::UnserializeParams(const ByteChunk& chunk, int start) {
  WDL_MutexLock lock(&mLock);
  int32_t count = 0;
  // A stored count above NParams reads only NParams values; a smaller count leaves the rest
  // unchanged.
  int pos = chunk.GetInt32(&count, start);  // -1 for start < 0 or start + 4 past the end
  if (pos >= 0) {
    const int n = count < NParams() ? count : NParams();
    for (int i = 0; i < n; ++i) {
      double v = 0.0;
      const int next = chunk.GetDouble(&v, pos);
      // A value missing from a short chunk stores 0.0 for that parameter, and the call returns -1.
      if (next < 0) {
        ParamAt(i)->StoreValue(0.0);
        pos = -1;
        break;
      }
      ParamAt(i)->StoreValue(v);
      pos = next;
    }
  }
  // Every parameter is applied with the state origin, whether or not the read succeeded.
  for (int i = 0; i < NParams(); ++i) ApplyParameterChange(i, kOriginState);
  return pos;
}

// Fills up to count presets that are still empty with the current values under one name; filled
// presets are passed over and do not use up the count.
void IPlugBase::StoreDefaultPresets(const char* name, int count) {
  for (Preset* p : mPresets) {
    if (count <= 0) break;
    if (p->filled) continue;
    p->filled = true;
    p->name.Set(name ? name : "");
    p->state.Clear();
    SerializeParams(p->state);
    --count;
  }
}

bool IPlugBase::RestorePreset(int index) {
  if (index < 0 || index >= NPresets()) return false;
  const Preset* p = mPresets[static_cast<size_t>(index)];
  if (!p->filled) return false;
  // The index becomes current whatever the restore returns.
  UnserializeParams(p->state, 0);
  mCurrentPreset.store(index, std::memory_order_relaxed);
  return true;
}

// Only an exact in-out pair from the channel list is legal.
bool IPlugBase::LegalIO(int nIn, int nOut) const {
  for (const ChannelIO& io : mChannelIO)
    if (io.nIn == nIn && io.nOut == nOut) return true;
  return false;
}

bool IPlugBase::IsInChannelConnected(int channel) const {
  return channel >= 0 && channel < mNInChannels && mInConnected[channel].load(std::memory_order_relaxed);
}

bool IPlugBase::IsOutChannelConnected(int channel) const {
  return channel >= 0 && channel < mNOutChannels && mOutConnected[channel].load(std::memory_order_relaxed);
}

void IPlugBase::SetInChannelConnected(int channel, bool connected) {
  if (channel >= 0 && channel < mNInChannels)
    mInConnected[channel].store(connected, std::memory_order_relaxed);
}

void IPlugBase::SetOutChannelConnected(int channel, bool connected) {
  if (channel >= 0 && channel < mNOutChannels)
    mOutConnected[channel].store(connected, std::memory_order_relaxed);
}

void IPlugBase::BindEditor(IGraphics* graphics) {
  if (!graphics) return;
  WDL_MutexLock lock(&mLock);
  for (int i = 0; i < NParams(); ++i) {
    const IParam* param = ParamAt(i);
    // The new editor gets every normalized value before it replaces the previous graphics.
    graphics->PushParamValue(i, param->ToNormalized(param->Value()), true);
  }
  // Binding the same graphics again keeps it; a different previous one is deleted.
  if (mGraphics && mGraphics != graphics) delete mGraphics;
  mGraphics = graphics;
  if (mCanvas) mCanvas->Attach(graphics->BackingSurface());
}

void IPlugBase::SetCairoCanvas(SharedCairoCanvas* canvas) {
  // The object takes ownership of the canvas, and the destructor deletes it.
  if (mCanvas && mCanvas != canvas) delete mCanvas;
  mCanvas = canvas;
}

void IPlugBase::SetParameterFromGUI(int index, double normalized) {
  WDL_MutexLock lock(&mLock);
  IParam* param = ParamAt(index);
  if (!param) return;
  // The normalized value is mapped to plain, then rounded and limited, and stored. The host hears
  // the normalized value as given, and the change is applied with the editor origin, all under the
  // lock.
  param->StoreValue(param->FromNormalized(normalized));
  InformHostOfParamChange(index, normalized);
  ApplyParameterChange(index, kOriginEditor);
}

void IPlugBase::PushAllParamValues() {
  WDL_MutexLock lock(&mLock);
  if (!mGraphics) return;
  // Here each parameter's plain value goes out with the flag false.
  for (int i = 0; i < NParams(); ++i) mGraphics->PushParamValue(i, ParamAt(i)->Value(), false);
}

void IPlugBase::SetHostName(const char* name) {
  std::string lower(name ? name : "");
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A name containing the searched word in any letter case selects kHostReaper; any other name, or
  // null, gives kHostUnknown.
  mHost = lower.find("reaper") != std::string::npos ? kHostReaper : kHostUnknown;
}

// No host menu is shown here; false.
bool IPlugBase::PopupHostContextMenuForParam(int /*paramIdx*/, int /*x*/, int /*y*/) { return false; }
