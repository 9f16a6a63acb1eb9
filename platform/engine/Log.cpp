/*
 * Filters log lines by level, keeps them in a bounded buffer and, unless echo is off, prints them
 * through one of two spdlog loggers. The static Log calls write to the current runtime's book and
 * fall back to the plain standard streams when there is no runtime.
 */
#include "platform/engine/Log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <iostream>

#include "platform/engine/Runtime.h"

namespace gb {

LogBook::LogBook(std::string name) {
  auto out = std::make_shared<spdlog::sinks::stdout_color_sink_mt>();
  auto err = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
  _out = std::make_shared<spdlog::logger>(name, out);
  _err = std::make_shared<spdlog::logger>(name, err);
  for (auto& logger : {_out, _err}) {
    // Prints the bare message, coloured by level, with no time or logger name.
    logger->set_pattern("%^%v%$");
    logger->set_level(spdlog::level::trace);
    logger->flush_on(spdlog::level::trace);
  }
}

LogBook::~LogBook() = default;

void LogBook::Write(LogLevel level, std::string_view text) {
  // A line below the minimum is neither printed nor kept, so Contains cannot find it.
  if (static_cast<int>(level) < static_cast<int>(_minimum)) return;
  _recent.push_back({level, std::string(text)});
  // With 2000 lines kept, the 2001st drops the oldest.
  if (_recent.size() > kKeptLines) _recent.pop_front();
  if (!_echo) return;
  switch (level) {
    case LogLevel::Info: _out->info(text); break;
    case LogLevel::Warning: _err->warn(text); break;
    case LogLevel::Error: _err->error(text); break;
  }
}

bool LogBook::Contains(LogLevel level, std::string_view fragment) const {
  for (const Entry& e : _recent) {
    if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

static void WriteCurrent(LogLevel level, std::string_view text) {
  if (Runtime* rt = Runtime::CurrentOrNull()) {
    rt->log().Write(level, text);
  } else {
    (level == LogLevel::Info ? std::cout : std::cerr) << text << std::endl;
  }
}

void Log::Info(std::string_view text) { WriteCurrent(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { WriteCurrent(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { WriteCurrent(LogLevel::Error, text); }

}  // namespace gb
