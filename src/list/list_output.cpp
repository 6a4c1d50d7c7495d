/*
 * Sends the list to standard output or a replacing file: the constructor fills one optional and
 * Commit finishes that one.
 */
#include "list/list_output.h"

#include <unistd.h>

namespace tarnwell::list {

ListOutput::ListOutput(const std::string& path) {
  if (path.empty()) {
    standard_.emplace(LineWriter::Wrap(STDOUT_FILENO, "standard output"));
  } else {
    file_.emplace(ReplacingFile::Open(path));
  }
}

void ListOutput::Commit() {
  if (file_) {
    file_->Commit();
  } else {
    standard_->Close();
  }
}

}  // namespace tarnwell::list
