#pragma once

#include <stdexcept>
#include <string>

namespace gb {

// A content file that cannot be used: names the file, the entry and what is wrong.
class ContentError : public std::runtime_error {
 public:
  ContentError(const std::string& file, const std::string& entry, const std::string& problem);
  const std::string& file() const { return _file; }
  const std::string& entry() const { return _entry; }

 private:
  std::string _file;
  std::string _entry;
};

}  // namespace gb
