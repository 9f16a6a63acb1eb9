#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gb {

// A string from a peer made safe for one log line: control bytes, backslashes, quotes and bytes
// outside printable ASCII are escaped (\n, \x1b, ...), and text beyond maxChars characters is
// cut and marked with "..." and the full length.
std::string LogText(std::string_view text, std::size_t maxChars = 64);

}  // namespace gb
