#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "ByteChunk.h"
#include "IGraphicsStructs.h"
#include "WDL_Mutex.h"
#include "WDL_PtrList.h"
#include "WDL_String.h"

class IGraphics;
class IParam;
class SharedCairoCanvas;

// Who changed a parameter: the second argument of IPlugBase::ApplyParameterChange.
enum ParamChangeOrigin : int {
  kOriginHost = 1,    // host automation
  kOriginState = 2,   // a state restore or preset change (UnserializeParams)
  kOriginEditor = 3,  // an editor control (SetParameterFromGUI)
  kOriginPlugin = 4,  // the plug-in itself
};

// The plug-in framework's base: identity, parameter records, presets, the
// plain parameter state, the recursive plug-in lock, the host's processing
// set-up as the format wrapper stores it, channel records, and the editor
// (graphics and shared cairo canvas), all owned here. A plug-in derives from
// it (through a format wrapper) and overrides the four hooks: the destructor,
// ResetProcessing, ApplyParameterChange and ProcessAudioBlock.
//
// Plug-in state: the parameter count as int32, then every parameter's plain
// value as an IEEE 754 double in index order, little-endian, no header.
//
// Threads: the host's control calls (construction, set-up, state, editor) run
// on its user-interface side, ProcessAudioBlock (and, for VST3, automation and
// preset changes) on its audio thread. PluginLock serialises them; the
// editor's painting never takes it (see IControl for the hand-off).
class IPlugBase {
 public:
  // Creates nParams undeclared parameter records, nPresets empty presets and
  // the channel records of the channel I/O list (blank-separated "in-out"
  // pairs such as "1-1 2-2"; every channel starts connected). version is
  // 0xMMMMmmbb (major, minor, bug-fix); uniqueID and makerID are four-character
  // codes with the first character in the most significant byte.
  IPlugBase(int nParams, const char* channelIOList, int nPresets, const char* effectName,
            const char* productName, const char* makerName, int version, int32_t uniqueID, int32_t makerID,
            int latency = 0, bool doesMidi = false, bool doesChunks = false, bool isInstrument = false,
            int nSideChainChannels = 0);
  // Deletes the editor graphics with their controls, the parameter records,
  // the presets and the channel records, destroys the shared canvas, then the lock.
  virtual ~IPlugBase();
  IPlugBase(const IPlugBase&) = delete;
  IPlugBase& operator=(const IPlugBase&) = delete;

  // --- Hooks ---------------------------------------------------------------
  // Set-up thread, lock not held by the caller. Reconfigures processing for
  // HostSampleRate and HostBlockSize; base: takes and releases the lock.
  virtual void ResetProcessing();
  // Set-up thread, lock not held by the caller, before the wrapper stores a new
  // rate and block size: makes sure that ResetProcessing will find the memory it
  // needs for them. False when it cannot be had; the running set-up is then
  // left as it is and the wrapper refuses the new one. Base: true.
  virtual bool ReserveProcessing(double sampleRateHz, int blockFrames);
  // Called with the lock held, on the thread of the change (see
  // ParamChangeOrigin). Makes parameter index take effect; base: takes and
  // releases the lock.
  virtual void ApplyParameterChange(int index, ParamChangeOrigin origin);
  // Audio thread, lock held. Processes frames frames of NInChannels() input
  // arrays into NOutChannels() output arrays; base: every output whose input
  // of the same number is connected gets a copy of it, the others silence.
  virtual void ProcessAudioBlock(double** inputs, double** outputs, int frames);

  // --- Host information ----------------------------------------------------
  // The host's tempo in beats per minute; base: the value the wrapper stored (0 at first).
  virtual double HostTempo() const { return mHostTempo.load(std::memory_order_relaxed); }
  double HostSampleRate() const { return mSampleRate; }
  int HostBlockSize() const { return mBlockSize; }

  // --- Host notifications (overridden by the format wrappers) --------------
  // User-interface thread, lock held. The parameter took normalized from the editor; base: nothing.
  virtual void InformHostOfParamChange(int index, double normalized);
  // User-interface thread. An editor gesture on the parameter begins / ends; base: nothing.
  virtual void BeginInformHostOfParamChange(int index);
  virtual void EndInformHostOfParamChange(int index);
  // User-interface thread. A press on a control of parameter index, offered to
  // the host before the control sees it; true when the host took it (the
  // control then gets no press). Base: false.
  virtual bool OfferParamPressToHost(int index, const IMouseKeys& keys);

  // --- Host identification -------------------------------------------------
  enum EHost { kHostUnknown = 0, kHostReaper = 1 };
  // User-interface thread (the format wrapper's initialise step). Identifies
  // the host by the name it gives (case ignored): "reaper" in it is Reaper.
  void SetHostName(const char* name);
  EHost GetHost() const { return mHost; }
  // User-interface thread, from the editor's mouse dispatch. Shows the host's
  // own menu for parameter paramIdx at (x, y) in editor pixels; true when the
  // host showed one. Base: false (no host menu).
  virtual bool PopupHostContextMenuForParam(int paramIdx, int x, int y);

  // --- Identity ------------------------------------------------------------
  const char* EffectName() const { return mEffectName.Get(); }
  const char* ProductName() const { return mProductName.Get(); }
  const char* MakerName() const { return mMakerName.Get(); }
  int Version() const { return mVersion; }
  // The version as "major.minor.bugfix" into buffer (bufferSize bytes, never more).
  void VersionText(char* buffer, int bufferSize) const;
  int32_t UniqueID() const { return mUniqueID; }
  int32_t MakerID() const { return mMakerID; }
  int Latency() const { return mLatency; }
  bool DoesMidi() const { return mDoesMidi; }
  bool DoesChunks() const { return mDoesChunks; }
  bool IsInstrument() const { return mIsInstrument; }
  int NSideChainChannels() const { return mNSideChainChannels; }

  // --- Parameters ----------------------------------------------------------
  int NParams() const { return mParams.GetSize(); }
  // The record of parameter index, or null outside 0 to NParams() - 1. Any thread.
  IParam* ParamAt(int index) const { return mParams.Get(index); }

  // Any thread. The recursive plug-in lock.
  WDL_Mutex& PluginLock() { return mLock; }

  // --- State and presets ---------------------------------------------------
  // Any thread; takes the lock. Appends the plug-in state after the bytes already in chunk; true.
  bool SerializeParams(ByteChunk& chunk);
  // Any thread; takes the lock. Reads the plug-in state at start: each value
  // limited to its parameter's range, a value cut short taken as 0.0 (limited)
  // and ending the reading, values past the parameter count ignored; then
  // ApplyParameterChange(i, kOriginState) for every parameter in index order,
  // always. Answers the position after the last value read, or -1 when the
  // buffer was too short for the count or a value.
  int UnserializeParams(const ByteChunk& chunk, int start);
  // Construction time. count times: the first unfilled preset takes name and the state of the current values.
  void StoreDefaultPresets(const char* name, int count);
  int NPresets() const { return static_cast<int>(mPresets.size()); }
  // Any thread (the audio thread for a VST3 preset change); no allocation.
  // Restores a filled preset through UnserializeParams; false (nothing
  // changes) for an index outside the list or an unfilled preset.
  bool RestorePreset(int index);
  int CurrentPresetIdx() const { return mCurrentPreset.load(std::memory_order_relaxed); }

  // --- Channels ------------------------------------------------------------
  // Whether nIn inputs with nOut outputs is one of the channel I/O list's pairs.
  bool LegalIO(int nIn, int nOut) const;
  // The largest input / output count of the channel I/O list: the number of
  // arrays ProcessAudioBlock receives.
  int NInChannels() const { return mNInChannels; }
  int NOutChannels() const { return mNOutChannels; }
  // Any thread. Whether the host connected input / output channel; false outside the channels.
  bool IsInChannelConnected(int channel) const;
  bool IsOutChannelConnected(int channel) const;

  // --- Editor --------------------------------------------------------------
  // Construction time. Takes ownership of the editor graphics: under the lock
  // pushes every parameter's normalized value into its controls, keeps the
  // graphics and attaches the shared canvas to their backing bitmap. Null
  // does nothing; graphics bound earlier are deleted.
  void BindEditor(IGraphics* graphics);
  IGraphics* EditorGraphics() const { return mGraphics; }
  // Construction time (the editor factory). Takes ownership of the canvas; a
  // different canvas set earlier is destroyed.
  void SetCairoCanvas(SharedCairoCanvas* canvas);
  SharedCairoCanvas* CairoCanvas() const { return mCanvas; }
  // User-interface thread. Under the lock: the parameter takes the plain value
  // of normalized, the host is informed, then ApplyParameterChange(index, kOriginEditor).
  void SetParameterFromGUI(int index, double normalized);
  // Any thread; takes the lock. With an editor, pushes every parameter's plain value into its controls.
  void PushAllParamValues();

 protected:
  // Written by the format wrappers before ResetProcessing.
  void SetHostSampleRate(double rateHz) { mSampleRate = rateHz; }
  void SetHostBlockSize(int frames) { mBlockSize = frames; }
  // Written by the format wrappers (VST3: from each process call's context).
  void SetHostTempo(double bpm) { mHostTempo.store(bpm, std::memory_order_relaxed); }
  // Written by the format wrappers when the host arranges its buses.
  void SetInChannelConnected(int channel, bool connected);
  void SetOutChannelConnected(int channel, bool connected);

 private:
  struct Preset {
    bool filled = false;
    WDL_String name;
    ByteChunk state;
  };
  struct ChannelIO {
    int nIn, nOut;
  };

  // Declared first, destroyed last.
  WDL_Mutex mLock;

  WDL_String mEffectName, mProductName, mMakerName;
  int mVersion;
  int32_t mUniqueID, mMakerID;
  int mLatency;
  bool mDoesMidi, mDoesChunks, mIsInstrument;
  int mNSideChainChannels;

  WDL_PtrList<IParam> mParams;
  std::vector<Preset*> mPresets;
  std::atomic<int> mCurrentPreset{0};

  std::vector<ChannelIO> mChannelIO;
  int mNInChannels = 0, mNOutChannels = 0;
  std::unique_ptr<std::atomic<bool>[]> mInConnected, mOutConnected;

  double mSampleRate = 44100.0;
  int mBlockSize = 1024;
  std::atomic<double> mHostTempo{0.0};

  IGraphics* mGraphics = nullptr;
  SharedCairoCanvas* mCanvas = nullptr;
  EHost mHost = kHostUnknown;
};
