#include "app/AppOptions.h"
#include "app/GameApp.h"

int main(int argc, char** argv) {
  gb::AppOptions options;
  if (auto code = gb::ParseAppOptions(argc, argv, options)) return *code;
  return gb::GameApp(options).Run();
}
