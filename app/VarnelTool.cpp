// varnel-tool: the command-line side of the player.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/Commands.h"
#include "app/NoSoundNotice.h"
#include "export/Mp4Writer.h"
#include "platform/ModuleVersion.h"

namespace {

// One subcommand: its name on the command line, its line in the help, and the function whose
// result is the exit status.
struct Command {
  const char* name;
  const char* summary;
  int (*run)(int argc, char** argv);
};

// One row per subcommand; each lives in its own file.
constexpr Command kCommands[] = {
    {"bench", "time the display thread's work on every picture of a recording", RunBench},
    {"info", "index a backup and print it as JSON", RunInfo},
    {"sample", "write a recording as a recorder would", varnel::RunSampleCommand},
    {"play", "play a backup headless in real time, with pacing, decoding and drawing", RunPlay},
    {"walk", "walk the records of a backup as the loading thread does", RunWalk},
    {"render", "draw a backup's pictures into a PNG of the display", RunRender},
    {"export", "write one camera as an AVI or MP4 clip or a JPEG still", RunExport},
    {"timeline", "where each camera has pictures and gaps, as a plot and as JSON", RunTimeline},
    {"verify", "hash again the files an export record names", RunVerify},
    {"report", "a case report of a recording as PDF and JSON", RunReport},
    {nullptr, nullptr, nullptr},
};

// The stream decides the status: asked for, the help goes to standard output with 0; shown because
// no command was given, it goes to standard error with 2.
int PrintHelp(FILE* out) {
  std::fprintf(out, "usage: varnel-tool COMMAND [options]\n       varnel-tool --version\n\ncommands:\n");
  varnel::Mp4Writer::QuietLibraryMessages();
  // The last row of kCommands has a null name, so the name is checked before it is printed.
  for (const auto& command : kCommands)
    if (command.name) std::fprintf(out, "  %-8s %s\n", command.name, command.summary);
  std::fprintf(out, "\n'varnel-tool COMMAND --help' describes a command's options.\n");
  return out == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return PrintHelp(stderr);
  const std::string_view name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") return PrintHelp(stdout);
  if (name == "--version") {
    std::printf("varnel-tool %s\n", varnel::ProgramVersionText());
    return 0;
  }
  varnel::Mp4Writer::QuietLibraryMessages();
  varnel::SayNoSoundOnStandardError();
  // The command sees its own name as argv[0] and its options from index 1: varnel-tool walk a.ajp
  // calls RunWalk with argc 2. The null check comes first, because comparing a string_view with a
  // null pointer is undefined.
  for (const auto& command : kCommands)
    if (command.name && name == command.name) return command.run(argc - 1, argv + 1);
  std::fprintf(stderr, "varnel-tool: unknown command '%s'\n", argv[1]);
  return 2;
}
