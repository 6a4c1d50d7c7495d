#include "term/error_tone.h"

#include <sys/ioctl.h>

#if defined(__linux__)
#include <linux/kd.h>
#endif

namespace tarnwell {

bool SoundConsoleTone(int fd, int hertz, int milliseconds) {
#if defined(KDMKTONE)
  if (hertz <= 0 || milliseconds <= 0) return false;
  // The low half is the period in ticks of the 1.193182 MHz timer, the high
  // half the duration in milliseconds.
  constexpr unsigned long kTimerHz = 1193182;
  const unsigned long period = (kTimerHz / static_cast<unsigned long>(hertz)) & 0xFFFFu;
  const unsigned long duration = static_cast<unsigned long>(milliseconds) & 0xFFFFu;
  return ioctl(fd, KDMKTONE, (duration << 16) | period) == 0;
#else
  (void)fd;
  (void)hertz;
  (void)milliseconds;
  return false;
#endif
}

}  // namespace tarnwell
