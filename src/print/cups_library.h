#pragma once
#include <cups/cups.h>

#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace tarnwell {

// Every function of the print spooler's client library that the printer calls.
#define TARNWELL_CUPS_FUNCTIONS(X)                                                                          \
  X(cupsCancelDestJob)                                                                                      \
  X(cupsConnectDest) X(cupsCopyDest) X(cupsCopyDestInfo) X(cupsCreateDestJob) X(cupsDoRequest)              \
      X(cupsEncryption) X(cupsFinishDestDocument) X(cupsFreeDestInfo) X(cupsFreeDests) X(cupsGetNamedDest)  \
          X(cupsGetOption) X(cupsLastError) X(cupsLastErrorString) X(cupsServer) X(cupsSetEncryption)       \
              X(cupsSetServer) X(cupsSetUser) X(cupsStartDestDocument) X(cupsUser) X(cupsWriteRequestData)  \
                  X(httpAssembleURI) X(httpClose) X(httpConnect2) X(httpGetFd) X(ippAddBoolean)             \
                      X(ippAddInteger) X(ippAddString) X(ippAddStrings) X(ippDelete) X(ippFindAttribute)    \
                          X(ippGetBoolean) X(ippGetCount) X(ippGetInteger) X(ippGetString) X(ippNewRequest) \
                              X(ippPort) X(ippSetPort) X(httpSetTimeout)

// Those functions as found in the loaded library, each named and typed as the
// library's header declares it.
struct CupsFunctions {
#define TARNWELL_CUPS_POINTER(name) decltype(&::name) name = nullptr;
  TARNWELL_CUPS_FUNCTIONS(TARNWELL_CUPS_POINTER)
#undef TARNWELL_CUPS_POINTER
};

// The spooler's client library, loaded at run time when it is first asked
// for rather than linked: it pulls in some thirty libraries (TLS, Kerberos,
// service discovery, D-Bus) whose loading would cost every start of the
// programs a few milliseconds, and most runs never print.
class CupsLibrary {
 public:
  // The library file `fileName`, looked up the way the dynamic loader looks
  // up a library; nothing is loaded yet.
  explicit CupsLibrary(std::string fileName) : fileName_(std::move(fileName)) {}
  CupsLibrary(const CupsLibrary&) = delete;
  CupsLibrary& operator=(const CupsLibrary&) = delete;

  // libcups.so.2: the one the programs print through.
  static CupsLibrary& System();

  // The library's functions, loaded by the first call from whichever thread;
  // nullptr when the library or one of the functions cannot be loaded, and
  // then for good. A loaded library stays loaded until the process ends:
  // what it made may outlive this object.
  const CupsFunctions* Functions();
  // Why Functions() gave nullptr, in the dynamic loader's words ("libcups.so.2:
  // cannot open shared object file: Too many open files"), or the function
  // that is missing; empty while the library is loaded or not yet asked for.
  const std::string& failure() const { return failure_; }

 private:
  std::string fileName_;
  std::once_flag once_;
  std::optional<CupsFunctions> functions_;
  std::string failure_;
};

}  // namespace tarnwell
