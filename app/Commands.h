#pragma once

#include "app/SampleCommand.h"

// The subcommands of varnel-tool; each lives in its own file and gets the
// arguments after the tool's name (argv[0] is the command's name).
int RunBench(int argc, char** argv);
int RunInfo(int argc, char** argv);
int RunWalk(int argc, char** argv);
int RunPlay(int argc, char** argv);
int RunRender(int argc, char** argv);
int RunExport(int argc, char** argv);
int RunTimeline(int argc, char** argv);
int RunVerify(int argc, char** argv);
int RunReport(int argc, char** argv);
