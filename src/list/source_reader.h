#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "list/entry.h"
#include "list/input_file.h"
#include "list/source_format.h"

namespace tarnwell::list {

// Where in its file an entry stood: "line 12" or "record 3" (from 1).
struct SourcePlace {
  bool record = false;
  std::size_t number = 0;
};

// Reads every line or record of `file` in `format` and hands each result to
// `take`, in file order. A file of binary white pages whose size is no
// multiple of its record size ends with a fault for the partial record.
// Throws FileError when the file cannot be read.
void ReadSource(InputFile& file, SourceFormat format,
                const std::function<void(const Parsed&, SourcePlace)>& take);

// Opens `path` and reads it as ReadSource does: in `format`, or in the format
// DetectFormat finds when none is given. false when no format fits (nothing
// is handed over then). Throws FileError when the file cannot be read.
bool ReadSourceFile(const std::string& path, std::optional<SourceFormat> format,
                    const std::function<void(const Parsed&, SourcePlace)>& take);

}  // namespace tarnwell::list
