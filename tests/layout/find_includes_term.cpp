// Compiled as part of tarnwell-find: no terminal header may be found.
#include "term/terminal_device.h"
