#pragma once
#include <stdexcept>

#include "find/batch_options.h"

namespace tarnwell {

// A request that would write over the list, or write two streams into one
// file. Raised before any file is opened for writing.
class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs one search: results to the output file or standard output, the other
// lines to the remaining-records file. Gives the exit status, 0 when at least
// one result was found and 1 when none; failures throw RunError (or
// std::bad_alloc), a refused file choice throws Refusal. A termination
// signal (SignalWatch) ends the scan between two lines, or ends a wait for
// the list or a reader; the files are closed with whole lines and
// TerminationRequest is thrown.
int RunBatchSearch(const BatchRequest& request);

}  // namespace tarnwell
