// Compiled as part of the pure rules: no input or output header may be found.
#include "io/unique_fd.h"
