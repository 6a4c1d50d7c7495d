// Temporary until the error trap lands.
#include "errors/error_trap.h"

namespace tarnwell {
bool ErrorTrap(Program&, int) { return true; }
}  // namespace tarnwell
