#pragma once

#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace gb {

class ContentReader;

// The JSON files of one content sub-folder, in name order. A missing folder is a ContentError
// naming it.
std::vector<std::filesystem::path> ContentFilesIn(const std::filesystem::path& folder);

// Fails with a ContentError for a field of the entry that is not among `known`, so that a
// misspelt field is reported instead of silently ignored. Fields starting with "_" are comments.
// `more` extends `known` (a kind's own fields beside the shared ones).
void RejectUnknownFields(const ContentReader& entry, std::initializer_list<std::string_view> known,
                         std::initializer_list<std::string_view> more = {});

}  // namespace gb
