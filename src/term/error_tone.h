#pragma once

namespace tarnwell {

// Sounds a tone of `hertz` for `milliseconds` on the Linux virtual console
// behind `fd` (the kernel times it; this returns at once). False where `fd`
// is no such console or the console refuses; the caller then rings the bell.
bool SoundConsoleTone(int fd, int hertz, int milliseconds);

}  // namespace tarnwell
