#pragma once

namespace tarnwell {

// The error numbers the program raises, named after their texts in the error
// message table. Unscoped so that a number is still an int where it is logged
// and shown.
enum ErrorNumber : int {
  kOutOfMemory = 7,
  kDeviceTimeout = 24,
  kDeviceFault = 25,
  kOutOfPaper = 27,
  kFileNotFound = 53,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

}  // namespace tarnwell
