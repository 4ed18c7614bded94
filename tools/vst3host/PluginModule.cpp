#include "PluginModule.h"

#include <dlfcn.h>
#include <sys/utsname.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using ModuleEntryFunc = bool (*)(void*);
using ModuleExitFunc = bool (*)();
using GetFactoryFunc = Steinberg::IPluginFactory* (*)();

constexpr const char* kDefaultBundleName = "TarlixPlumo.vst3";

std::string MachineName() {
  utsname name{};
  if (uname(&name) == 0 && name.machine[0]) return name.machine;
  return "x86_64";
}

}  // namespace

std::string PluginModule::BinaryPathOf(const std::string& bundle) {
  std::error_code ec;
  fs::path path(bundle);
  if (!fs::is_directory(path, ec)) return bundle;
  // A trailing slash leaves an empty file name: go by the folder's own name.
  if (!path.has_filename()) path = path.parent_path();
  const std::string stem = path.stem().string();
  return (path / "Contents" / (MachineName() + "-linux") / (stem + ".so")).string();
}

std::string PluginModule::DefaultBundlePath() {
  std::error_code ec;
  fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
  if (ec) return {};
  for (int level = 0; level < 4 && !dir.empty(); ++level) {
    const fs::path candidate = dir / kDefaultBundleName;
    if (fs::is_directory(candidate, ec)) return candidate.string();
    if (dir == dir.parent_path()) break;
    dir = dir.parent_path();
  }
  return {};
}

bool PluginModule::Load(const std::string& path, std::string& error) {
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
  mHandle = dlopen(mBinaryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!mHandle) {
    const char* why = dlerror();
    error = "cannot load " + mBinaryPath + ": " + (why ? why : "unknown error");
    return false;
  }
  if (auto entry = reinterpret_cast<ModuleEntryFunc>(dlsym(mHandle, "ModuleEntry"))) {
    if (!entry(mHandle)) {
      error = mBinaryPath + ": ModuleEntry failed";
      Unload();
      return false;
    }
    mEntered = true;
  }
  auto getFactory = reinterpret_cast<GetFactoryFunc>(dlsym(mHandle, "GetPluginFactory"));
  if (!getFactory) {
    error = mBinaryPath + " is not a VST3 module: it exports no GetPluginFactory";
    Unload();
    return false;
  }
  mFactory = getFactory();
  if (!mFactory) {
    error = mBinaryPath + ": GetPluginFactory returned no factory";
    Unload();
    return false;
  }
  return true;
}

void PluginModule::Unload() {
  if (mFactory) {
    mFactory->release();
    mFactory = nullptr;
  }
  if (mHandle) {
    if (mEntered) {
      if (auto exitFunc = reinterpret_cast<ModuleExitFunc>(dlsym(mHandle, "ModuleExit"))) exitFunc();
    }
    dlclose(mHandle);
    mHandle = nullptr;
  }
  mEntered = false;
}
