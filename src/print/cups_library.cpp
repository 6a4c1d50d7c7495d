#include "print/cups_library.h"

#include <dlfcn.h>

#include <type_traits>

namespace tarnwell {
namespace {

// Opens `fileName` and finds every function in it; nothing when either fails,
// and `failure` says why.
std::optional<CupsFunctions> Load(const std::string& fileName, std::string& failure) {
  void* handle = ::dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // The loader keeps no errno: what ran out (descriptors, memory) is in its text.
    const char* said = ::dlerror();
    failure = said != nullptr ? said : fileName + ": cannot be loaded";
    return std::nullopt;
  }
  CupsFunctions functions;
  const auto find = [&](auto& pointer, const char* name) {
    pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(::dlsym(handle, name));
    if (pointer == nullptr && failure.empty()) failure = fileName + ": no function " + name;
  };
#define TARNWELL_CUPS_FIND(name) find(functions.name, #name);
  TARNWELL_CUPS_FUNCTIONS(TARNWELL_CUPS_FIND)
#undef TARNWELL_CUPS_FIND
  if (!failure.empty()) {
    ::dlclose(handle);
    return std::nullopt;
  }
  return functions;  // the handle stays open for the rest of the process
}

}  // namespace

CupsLibrary& CupsLibrary::System() {
  static CupsLibrary system("libcups.so.2");
  return system;
}

const CupsFunctions* CupsLibrary::Functions() {
  std::call_once(once_, [this] { functions_ = Load(fileName_, failure_); });
  return functions_ ? &*functions_ : nullptr;
}

}  // namespace tarnwell
