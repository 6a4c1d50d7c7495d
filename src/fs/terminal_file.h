#pragma once
#include <string>

namespace tarnwell {

// Whether `path` (symbolic links followed) is a terminal device, such as
// /dev/tty or a pseudo-terminal. Only character devices are opened to find
// out, read-only and without waiting, and closed again at once; every other
// kind of file is judged by its type alone.
bool IsTerminalDevice(const std::string& path);

}  // namespace tarnwell
