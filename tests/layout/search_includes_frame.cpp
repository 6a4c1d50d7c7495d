// Compiled as part of the search steps: the frame below them is found.
#include "frame/console.h"
