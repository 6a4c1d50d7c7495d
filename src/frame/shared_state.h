#pragma once
#include <string>

#include "frame/history_list.h"

namespace tarnwell {

// The program-wide values that outlive a dialogue step. One instance for the
// whole run; StartOver puts every value back to its start value.
struct SharedState {
  std::string titleText;
  std::string dedicationText;
  std::string lineBreak;
  HistoryList inputHistory;
  HistoryList outputHistory;
  std::string inputFileName;
  std::string outputFileName;
  std::string remainingFileName;
  char appendAnswer = 0;  // 'Y': the output file is appended to
  bool printerSwitch = false;
  std::string lastFileOpened;
};

}  // namespace tarnwell
