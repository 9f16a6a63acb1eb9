/*
 * Builds the exception message from the file and the reason, and keeps both separately for
 * callers.
 */
#include "platform/prefs/PreferenceStoreError.h"

namespace gb {

PreferenceStoreError::PreferenceStoreError(const std::filesystem::path& file,
                                           const std::string& what)
    : std::runtime_error("preference store " + file.string() + ": " + what), _file(file), _reason(what) {}

}  // namespace gb
