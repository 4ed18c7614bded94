#pragma once

#include <string>

#include "vst3/IPluginFactory.h"

// A VST3 module loaded the way the platform's hosts load one. Linux: dlopen of
// the binary inside the bundle (Name.vst3/Contents/<machine>-linux/Name.so),
// then ModuleEntry(handle) when exported, then GetPluginFactory. Windows:
// LoadLibrary of Name.vst3/Contents/x86_64-win/Name.vst3 (x86-win for 32-bit),
// then InitDll when exported, then GetPluginFactory. Unloading releases the
// factory, calls ModuleExit (Windows: ExitDll) and closes the library, in that
// order. User-interface thread; one module object per load.
class PluginModule {
 public:
  PluginModule() = default;
  ~PluginModule() { Unload(); }
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  // Loads a bundle directory or a module file directly. On failure answers
  // false with a message in error and holds nothing.
  bool Load(const std::string& path, std::string& error);
  // Releases the factory, calls ModuleExit and closes the library; nothing when not loaded.
  void Unload();

  // The module's factory (borrowed; valid until Unload), or null.
  Steinberg::IPluginFactory* Factory() const { return mFactory; }
  const std::string& BinaryPath() const { return mBinaryPath; }

  // The binary of a bundle: Name.vst3/Contents/<uname -m>-linux/Name.so (on
  // Windows Contents/x86_64-win/Name.vst3). A path that is not a directory is
  // taken as the binary itself.
  static std::string BinaryPathOf(const std::string& bundle);
  // The bundle built beside this program: TarlixPlumo.vst3 in the program's
  // folder or in one of its three parents; empty when none is found.
  static std::string DefaultBundlePath();

 private:
  void* mHandle = nullptr;
  Steinberg::IPluginFactory* mFactory = nullptr;
  bool mEntered = false;
  std::string mBinaryPath;
};
