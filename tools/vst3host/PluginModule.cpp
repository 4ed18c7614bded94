/*
 * Finds and loads a VST3 module binary, then takes its plug-in factory. Small platform helpers
 * wrap loading a library, looking up a symbol, closing it and finding the running program's path.
 * BinaryPathOf maps a bundle folder to the binary inside it, and DefaultBundlePath searches upward
 * from the program's folder. Load opens the binary, runs its entry function when it exports one,
 * then calls GetPluginFactory; Unload undoes those steps in reverse. mEntered records a successful
 * entry call, so the exit function runs only after one.
 */
#include "PluginModule.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <sys/utsname.h>
#endif

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using ModuleEntryFunc = bool (*)(void*);
using ModuleExitFunc = bool (*)();
using GetFactoryFunc = Steinberg::IPluginFactory*(PLUGIN_API*)();

// The bundle folder name that DefaultBundlePath tries in each folder it searches.
constexpr const char* kDefaultBundleName = "TarlixPlumo.vst3";

#if defined(_WIN32)
// The folder of the bundle's binary and the binary's extension on this machine.
std::string ArchitectureFolder() { return sizeof(void*) == 8 ? "x86_64-win" : "x86-win"; }
constexpr const char* kBinaryExtension = ".vst3";

// The path goes through std::filesystem's wide form because LoadLibraryW takes a wide string.
void* OpenLibrary(const std::string& path) { return LoadLibraryW(fs::path(path).wstring().c_str()); }
void* Symbol(void* handle, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
void CloseLibrary(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
std::string LoadError() { return "error " + std::to_string(GetLastError()); }
fs::path ThisProgram() {
  wchar_t buffer[MAX_PATH * 4];
  // A result equal to the buffer size means the name was cut short, so an empty path is returned;
  // DefaultBundlePath then gives up.
  const DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
  return n > 0 && n < MAX_PATH * 4 ? fs::path(std::wstring(buffer, n)) : fs::path();
}
#else
std::string MachineName() {
  utsname name{};
  // uname's machine name picks the folder, for example aarch64 gives aarch64-linux; a failed or
  // empty answer falls back to x86_64.
  if (uname(&name) == 0 && name.machine[0]) return name.machine;
  return "x86_64";
}
std::string ArchitectureFolder() { return MachineName() + "-linux"; }
constexpr const char* kBinaryExtension = ".so";

void* OpenLibrary(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* Symbol(void* handle, const char* name) { return dlsym(handle, name); }
void CloseLibrary(void* handle) { dlclose(handle); }
std::string LoadError() {
  const char* why = dlerror();
  return why ? why : "unknown error";
}
fs::path ThisProgram() {
  std::error_code ec;
  // On failure the error_code overload returns an empty path, which DefaultBundlePath treats as no
  // program folder.
  return fs::read_symlink("/proc/self/exe", ec);
}
#endif

}  // namespace

std::string PluginModule::BinaryPathOf(const std::string& bundle) {
  std::error_code ec;
  fs::path path(bundle);
  if (!fs::is_directory(path, ec)) return bundle;
  // A trailing slash leaves an empty file name: go by the folder's own name.
  if (!path.has_filename()) path = path.parent_path();
  // Example: a bundle "/p/Foo.vst3/" becomes "/p/Foo.vst3" with stem Foo, giving
  // "/p/Foo.vst3/Contents/x86_64-linux/Foo.so".
  const std::string stem = path.stem().string();
  return (path / "Contents" / ArchitectureFolder() / (stem + kBinaryExtension)).string();
}

std::string PluginModule::DefaultBundlePath() {
  std::error_code ec;
  fs::path dir = ThisProgram().parent_path();
  if (dir.empty()) return {};
  // Levels 0 to 3 cover the program's folder and three parents; at a filesystem root the parent
  // equals the folder, so the loop stops there.
  for (int level = 0; level < 4 && !dir.empty(); ++level) {
    const fs::path candidate = dir / kDefaultBundleName;
    if (fs::is_directory(candidate, ec)) return candidate.string();
    if (dir == dir.parent_path()) break;
    dir = dir.parent_path();
  }
  return {};
}

bool PluginModule::Load(const std::string& path, std::string& error) {
  // Unloading first means a reused object never keeps an earlier module open.
  Unload();
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    error = "no plug-in at " + path;
    return false;
  }
  mBinaryPath = BinaryPathOf(path);
  if (!fs::is_regular_file(mBinaryPath, ec)) {
    error = path + " is not a VST3 bundle for this machine: " + mBinaryPath + " is missing";
    return false;
  }
  mHandle = OpenLibrary(mBinaryPath);
  if (!mHandle) {
    error = "cannot load " + mBinaryPath + ": " + LoadError();
    return false;
  }
#if defined(_WIN32)
  // Windows hosts call InitDll, when the module has one, right after loading it.
  if (auto init = reinterpret_cast<bool (*)()>(Symbol(mHandle, "InitDll"))) {
    if (!init()) {
      error = mBinaryPath + ": InitDll failed";
      // mEntered is still false here, so Unload closes the library without calling the exit
      // function.
      Unload();
      return false;
    }
    mEntered = true;
  }
#else
  if (auto entry = reinterpret_cast<ModuleEntryFunc>(Symbol(mHandle, "ModuleEntry"))) {
    if (!entry(mHandle)) {
      error = mBinaryPath + ": ModuleEntry failed";
      Unload();
      return false;
    }
    mEntered = true;
  }
#endif
  auto getFactory = reinterpret_cast<GetFactoryFunc>(Symbol(mHandle, "GetPluginFactory"));
  if (!getFactory) {
    error = mBinaryPath + " is not a VST3 module: it exports no GetPluginFactory";
    Unload();
    return false;
  }
  // The returned factory reference is held until Unload releases it.
  mFactory = getFactory();
  if (!mFactory) {
    error = mBinaryPath + ": GetPluginFactory returned no factory";
    Unload();
    return false;
  }
  return true;
}

void PluginModule::Unload() {
  // The factory is released before the exit call and the close, because its code lives in the
  // library.
  if (mFactory) {
    mFactory->release();
    mFactory = nullptr;
  }
  if (mHandle) {
    if (mEntered) {
#if defined(_WIN32)
      const char* exitName = "ExitDll";
#else
      const char* exitName = "ModuleExit";
#endif
      if (auto exitFunc = reinterpret_cast<ModuleExitFunc>(Symbol(mHandle, exitName))) exitFunc();
    }
    CloseLibrary(mHandle);
    mHandle = nullptr;
  }
  mEntered = false;
}
