#pragma once
#include "frame/program.h"

namespace tarnwell {

inline constexpr const char* kTitleText = "Tarnwell V2.13B, Corvina search program";

// Clears rows 1 to 24 and shows the title and the dedication.
void ShowTitle(Program& program);

}  // namespace tarnwell
