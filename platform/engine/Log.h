#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace spdlog {
class logger;
}

namespace gb {

enum class LogLevel { Info, Warning, Error };

// The runtime's log: every line is printed exactly as written (info to standard output,
// warnings and errors to standard error) and the most recent lines are kept for inspection.
class LogBook {
 public:
  struct Entry {
    LogLevel level;
    std::string text;
  };

  explicit LogBook(std::string name);
  ~LogBook();

  void Write(LogLevel level, std::string_view text);
  const std::deque<Entry>& recent() const { return _recent; }
  void ClearRecent() { _recent.clear(); }
  // True when a kept line of that level contains `fragment`.
  bool Contains(LogLevel level, std::string_view fragment) const;
  void setEcho(bool echo) { _echo = echo; }
  void setMinimumLevel(LogLevel level) { _minimum = level; }

  static constexpr std::size_t kKeptLines = 2000;

 private:
  std::deque<Entry> _recent;
  std::shared_ptr<spdlog::logger> _out;
  std::shared_ptr<spdlog::logger> _err;
  bool _echo = true;
  LogLevel _minimum = LogLevel::Info;
};

// Class-wide logging into the current runtime's log book.
struct Log {
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
};

}  // namespace gb
