#pragma once

namespace varnel {

// "varnel-tool sample": writes a recording as a recorder would.
int RunSampleCommand(int argc, char** argv);

}  // namespace varnel
