#pragma once
#include <stdexcept>

namespace tarnwell::bbs {

// A list or the white pages could not be read: the answer says the list is
// not available now, and the log says why (what()).
class SourceUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tarnwell::bbs
