/*
 * Joins program, the kind's table word and the unchanged key; an empty key leaves a trailing
 * blank.
 */
#include "core/print_job_title.h"

namespace tarnwell {
std::string PrintJobTitle(std::string_view program, SearchKind kind, std::string_view typedKey) {
  std::string title(program);
  title += ' ';
  title += RowOf(kind).titleWord;
  title += ' ';
  title += typedKey;
  return title;
}

}  // namespace tarnwell
