#include "core/print_job_title.h"

namespace tarnwell {
namespace {

std::string_view KindName(SearchKind kind) {
  switch (kind) {
    case SearchKind::Route: return "route";
    case SearchKind::RoutePrefix: return "route prefix";
    case SearchKind::HRoute: return "h-route";
    case SearchKind::Grid: return "grid";
    case SearchKind::City: return "city";
    case SearchKind::State: return "state";
    case SearchKind::Zip: return "zip";
  }
  return "search";
}

}  // namespace

std::string PrintJobTitle(std::string_view program, SearchKind kind, std::string_view typedKey) {
  std::string title(program);
  title += ' ';
  title += KindName(kind);
  title += ' ';
  title += typedKey;
  return title;
}

}  // namespace tarnwell
