#pragma once
#include <string>

#include "control/ControlView.h"
#include "platform/ui/Application.h"

namespace varnel {

// The control's part of the program varnel.

// A FILE ending in ".htm" or ".html" (either case): a page, not a recording.
bool IsControlPagePath(const std::string& file);

// The control module beside the program: in its folder, the build tree's
// control folder, or the installed lib/varnel folder; empty when none is.
std::string ControlModulePath(const std::string& programPath);

// --register / --unregister: loads the module as any container would and
// calls its entry point; one line on the outcome, 0 on success.
int RegisterControlModule(bool registering, const std::string& programPath);

// What the person asked of the program for the control.
struct ContainerOptions {
  // Handed to the control as its container's ambient properties; the drive
  // table is also where the program looks for a disc's page.
  ViewChoices choices;
  bool playFile = false;  // FILE plays once open
};

// Plays in a container until it closes: FILE ending in ".htm"/".html" is a
// page that embeds the control (in the small browser); any other FILE, or
// none, the control in a plain window, with sAutoPlay "AUTO" when autoPlay
// is set, titled with the recording that opens. With autoPlay and no FILE, a page on an optical disc that embeds
// the control is opened in the browser instead, as the disc intends.
// Both containers get the control's class as any container does, from the
// module the registry names, else from the program's own copy: said on
// standard error for a page and for a broken registration, on the debug
// output for a plain window whose class is only not registered.
// A page that cannot be used is one line on standard error and exit code 1.
int RunInContainer(Application& app, const std::string& file, bool autoPlay, const ContainerOptions& options);

}  // namespace varnel
