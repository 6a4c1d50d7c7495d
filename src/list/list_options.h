#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "list/source_format.h"

namespace tarnwell::list {

// What the command line of tarnwell-list asks for.
struct ListRequest {
  enum class Action { Import, Check, Help, Version, UsageError };
  Action action = Action::UsageError;
  std::optional<SourceFormat> format;  // import: none means told by the content
  std::string outputPath;              // empty: standard output
  bool fix = false;                    // check: write a corrected list
  std::vector<std::string> files;
  std::string problem;  // for UsageError: one short sentence

  bool operator==(const ListRequest&) const = default;
};

// Reads the arguments after the program name: the command (import or check)
// first among the positional arguments, options anywhere, "--" ending them.
// --help and --version win over everything else. Pure.
ListRequest ParseListArguments(std::span<const std::string_view> args);

// The synopsis shown with --help and after a usage error.
std::string_view ListUsage();

}  // namespace tarnwell::list
