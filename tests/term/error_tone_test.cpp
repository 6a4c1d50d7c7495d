#include "term/error_tone.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace tarnwell {
namespace {

// Only a Linux virtual console makes the tone; everywhere else the caller
// must hear "false" and ring the bell instead.
TEST(ErrorToneTest, NoToneOutsideAVirtualConsole) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  EXPECT_FALSE(SoundConsoleTone(slave, 2000, 55));

  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(SoundConsoleTone(fileno(file), 2000, 55));
  std::fclose(file);
  close(slave);
  close(master);
}

}  // namespace
}  // namespace tarnwell
