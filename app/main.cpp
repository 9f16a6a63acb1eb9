#include <exception>
#include <iostream>

#include "app/AppOptions.h"
#include "app/ExitCode.h"
#include "app/GameApp.h"

int main(int argc, char** argv) {
  gb::AppOptions options;
  if (auto code = gb::ParseAppOptions(argc, argv, options)) return *code;
  try {
    return gb::GameApp(options).Run();
  } catch (const std::exception& e) {
    // Whatever the game did not expect still ends with a message, not a bare abort.
    std::cerr << "gridblast: unexpected error: " << e.what() << std::endl;
    return gb::ExitCode::kUnexpectedError;
  }
}
