/*
 * Keeps a time window and a held count for each peer; the held count survives a window change, so
 * the next line let through can report it and clear it.
 */
#include "realtime/client/WarningLimiter.h"

namespace gb {

std::optional<std::string> WarningLimiter::Admit(std::int32_t peer, double now, const std::string& line) {
  auto [it, fresh] = peers_.try_emplace(peer);
  Budget& b = it->second;
  if (fresh || now - b.windowStart >= window_) {
    b.windowStart = now;
    b.lines = 0;
  }
  if (b.lines >= lines_) {
    ++b.held;
    return std::nullopt;
  }
  ++b.lines;
  if (b.held == 0) return line;
  std::string out = line + " (" + std::to_string(b.held) + " earlier warnings about this peer not logged)";
  b.held = 0;
  return out;
}

}  // namespace gb
