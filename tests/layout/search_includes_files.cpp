// Compiled as part of the search steps: another dialogue folder's header must not be found.
#include "files/preset_lists.h"
