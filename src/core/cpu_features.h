#pragma once

namespace tarnwell {

// The one place that decides whether the byte scans take their AVX2 loops.
// True when the processor has AVX2 and the wide loops have not been turned
// off. The processor is asked once; the line-end scans ask here on every
// call, a key finder once when it is made.
bool UseAvx2();

// Turns the AVX2 loops off (false) or back on where the processor has them
// (true), so that tests run the narrower loops on any machine.
void AllowAvx2(bool allowed);

}  // namespace tarnwell
