#include "print/cups_library.h"

#include <dlfcn.h>

#include <type_traits>

namespace tarnwell {
namespace {

// Opens `fileName` and finds every function in it; nothing when either fails.
std::optional<CupsFunctions> Load(const std::string& fileName) {
  void* handle = ::dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  CupsFunctions functions;
  bool complete = true;
  const auto find = [&](auto& pointer, const char* name) {
    pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(::dlsym(handle, name));
    complete = complete && pointer != nullptr;
  };
#define TARNWELL_CUPS_FIND(name) find(functions.name, #name);
  TARNWELL_CUPS_FUNCTIONS(TARNWELL_CUPS_FIND)
#undef TARNWELL_CUPS_FIND
  if (!complete) {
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
  std::call_once(once_, [this] { functions_ = Load(fileName_); });
  return functions_ ? &*functions_ : nullptr;
}

}  // namespace tarnwell
