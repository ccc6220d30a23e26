#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "backup/tests/Fixtures.h"
#include "tests/support/ScratchDir.h"
#include "writer/SampleManifest.h"

namespace varnel::test {

struct ToolOutcome {
  int status = -1;  // the exit status; -1 when the tool did not exit (a signal, or the time-out)
  std::string out, err;
};

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// How often what occurs in text.
inline int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

inline std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// What a shell command prints on standard output.
inline std::string ShellOutput(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  char buffer[4096];
  size_t n;
  while (pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  if (pipe) ::pclose(pipe);
  return out;
}

// Runs varnel-tool with args (shell words) and the output in the scratch
// folder, in the folder from (default: the test's); a tool that does not end
// within a minute counts as hung.
inline ToolOutcome RunTool(const ScratchDir& scratch, const std::string& args, const std::string& from = "") {
  const std::string command = (from.empty() ? "" : "cd " + Quoted(from) + " && ") + "timeout -s KILL 60 " +
                              Quoted(VARNEL_TOOL) + " " + args + " >" + Quoted(scratch.Path("tool.out")) + " 2>" +
                              Quoted(scratch.Path("tool.err")) + " </dev/null";
  const int raw = std::system(command.c_str());
  ToolOutcome outcome;
  const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  outcome.status = status == 137 ? -1 : status;
  outcome.out = Slurp(scratch.Path("tool.out"));
  outcome.err = Slurp(scratch.Path("tool.err"));
  return outcome;
}

// Every record of the recording that pick chooses with its payload (all but
// its header) zeroed: a picture no decoder can read, in a record the walks
// still pass.
inline bool ZeroPayloads(const SampleManifest& manifest, const std::function<bool(const SampleRecord&)>& pick) {
  for (const SampleRecord& r : manifest.records) {
    if (!pick(r) || r.blockCount < 2) continue;
    const std::string zeros((r.blockCount - 1) * 512u, '\0');
    if (!FixtureFile(manifest.files[r.fileIndex].path).Put(r.offset + 512u, zeros.data(), zeros.size()).ok())
      return false;
  }
  return true;
}

}  // namespace varnel::test
