// Compiled as part of tarnwell-list: the scan is not its business.
#include "scan/scan_engine.h"
