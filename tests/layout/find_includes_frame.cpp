// Compiled as part of tarnwell-find: no dialogue header may be found.
#include "frame/console.h"
