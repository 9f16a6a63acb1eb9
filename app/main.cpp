#include <cstdio>
#include <exception>
#include <iostream>
#include <unistd.h>

#include "app/AppOptions.h"
#include "app/ExitCode.h"
#include "app/GameApp.h"

int main(int argc, char** argv) {
  gb::AppOptions options;
  if (auto code = gb::ParseAppOptions(argc, argv, options)) return *code;
  if (options.report == "-") {
    // Standard output carries the report alone: everything else the game prints goes to
    // standard error.
    int reportFd = ::dup(STDOUT_FILENO);
    std::FILE* reportOutput = reportFd >= 0 ? ::fdopen(reportFd, "w") : nullptr;
    if (!reportOutput || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
      std::cerr << "gridblast: standard output cannot carry the report" << std::endl;
      return gb::ExitCode::kNoReport;
    }
    options.reportOutput = reportOutput;
  }
  try {
    return gb::GameApp(options).Run();
  } catch (const std::exception& e) {
    // Whatever the game did not expect still ends with a message, not a bare abort.
    std::cerr << "gridblast: unexpected error: " << e.what() << std::endl;
    return gb::ExitCode::kUnexpectedError;
  }
}
