#include "print/cups_library.h"

#include <gtest/gtest.h>

namespace tarnwell {
namespace {

// Every function the printer calls is there in the installed library, under
// the name it is looked up by.
TEST(CupsLibraryTest, TheSystemLibraryHasEveryFunction) {
  EXPECT_NE(CupsLibrary::System().Functions(), nullptr);
}

// A library that is not there, and one that is but lacks the functions.
TEST(CupsLibraryTest, AMissingLibraryOrFunctionGivesNoFunctions) {
  for (const char* fileName : {"libtarnwell-absent.so.0", "libc.so.6"}) {
    SCOPED_TRACE(fileName);
    CupsLibrary library(fileName);
    EXPECT_EQ(library.Functions(), nullptr);
  }
}

}  // namespace
}  // namespace tarnwell
