// The player's case report as a run of the tool in a process of its own:
// what the panel is told from what the tool printed and how it ended, and a
// run ended with the view.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/TextUnits.h"
#include "player/CaseReportRun.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/WaitUntil.h"

namespace varnel {
namespace {

// What a run told, kept for the test's thread.
struct Told {
  std::mutex lock;
  std::vector<std::u16string> lines;
  std::function<void(std::u16string)> Sink() {
    return [this](std::u16string line) {
      std::lock_guard guard(lock);
      lines.push_back(std::move(line));
    };
  }
  size_t Count() {
    std::lock_guard guard(lock);
    return lines.size();
  }
};

// A stand-in for the tool: a shell script with the given body.
std::string Tool(const test::ScratchDir& dir, const std::string& body) {
  const std::string path = dir.Path("tool.sh");
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  ::chmod(path.c_str(), 0755);
  return path;
}

TEST(CaseReportRun, ThePanelIsToldWhereTheReportWentOrWhyThereIsNone) {
  struct Case {
    const char* name;
    const char* body;
    std::u16string told;
  };
  const Case cases[] = {
      {"written", R"(echo '{"pdf":"/cases/7/REC_report.pdf","json":"/cases/7/REC_report.json"}')",
       u"Case report: /cases/7/REC_report.pdf"},
      {"written, some parts unreadable",
       R"(echo 'varnel-tool report: REC.AJ1: cannot be read' >&2; echo '{"pdf":"/r.pdf","json":"/r.json"}'; exit 1)",
       u"Case report: /r.pdf (REC.AJ1: cannot be read)"},
      {"refused", "echo 'varnel-tool report: needs a recorder backup' >&2; exit 2",
       u"No case report: needs a recorder backup"},
      {"silent failure", "exit 3", u"No case report: the tool ended with status 3"},
  };
  for (const Case& c : cases) {
    test::ScratchDir dir;
    Told told;
    CaseReportRun run(Tool(dir, c.body), told.Sink());
    EXPECT_EQ(run.Start({"REC.ajp", "--out", "REC_report.pdf"}), u"") << c.name;
    ASSERT_TRUE(test::WaitUntil([&] { return told.Count() == 1; })) << c.name;
    EXPECT_EQ(told.lines[0], c.told) << c.name;
    EXPECT_FALSE(run.Running()) << c.name;
  }
}

TEST(CaseReportRun, AToolThatCannotRunIsNamedAndOneAtATimeRuns) {
  Told told;
  CaseReportRun missing("/nonexistent/varnel-tool", told.Sink());
  EXPECT_EQ(missing.Start({"REC.ajp"}), u"Case report: cannot run /nonexistent/varnel-tool: No such file or directory");

  // A report still being written when the view goes away is ended, not waited for.
  test::ScratchDir dir;
  CaseReportRun slow(Tool(dir, "exec sleep 600"), told.Sink());
  ASSERT_EQ(slow.Start({}), u"");
  EXPECT_EQ(slow.Start({}), u"A case report is being written already");
  slow.Stop();
  EXPECT_FALSE(slow.Running());
  ASSERT_EQ(told.Count(), 1u);
  EXPECT_EQ(told.lines[0], u"No case report: the tool ended with status 143");
}

}  // namespace
}  // namespace varnel
