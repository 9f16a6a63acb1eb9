#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace gb {

// Bounds the warning lines one peer's messages cause: at most `lines` per `window` seconds per
// peer. The first line let through after some were held back says how many.
class WarningLimiter {
 public:
  WarningLimiter(int lines, double window) : lines_(lines), window_(window) {}

  // The line to log now, or nothing when it is held back.
  std::optional<std::string> Admit(std::int32_t peer, double now, const std::string& line);
  void Clear() { peers_.clear(); }

 private:
  struct Budget {
    double windowStart = 0;
    int lines = 0;
    std::uint64_t held = 0;
  };
  int lines_;
  double window_;
  std::map<std::int32_t, Budget> peers_;
};

}  // namespace gb
