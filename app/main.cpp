// The program: the X-ray scanner app, or one of the demonstrations (--demo).
#include <cstdio>
#include <string>
#include <vector>

#include "app/program/app_folder.h"
#include "app/program/app_run.h"
#include "app/program/demo_run.h"
#include "app/program/options.h"
#include "platform/host/quit_signal.h"
#include "platform/host/user_dirs.h"

int main(int argc, char** argv) {
  host::SetAppFolderName(program::kAppFolder);
  const std::vector<std::string> args(argv + 1, argv + argc);
  const program::ParseResult parsed = program::ParseOptions(args);
  switch (parsed.kind) {
    case program::ParseResult::Kind::Help:
      std::fputs(program::HelpText().c_str(), stdout);
      return 0;
    case program::ParseResult::Kind::Error:
      std::fprintf(stderr, "%s\n", parsed.error.c_str());
      return 2;
    case program::ParseResult::Kind::Run:
      break;
  }
  // Ctrl-C or a session's SIGTERM ends the run like closing the window: preferences saved.
  host::InstallQuitSignals();
  const int status = parsed.options.demo.empty() ? program::RunApp(parsed.options) : program::RunDemo(parsed.options);
  if (const int signal = host::QuitSignal()) return 128 + signal;  // the shell's convention
  return status;
}
