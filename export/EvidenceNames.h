#pragma once
#include <string>

#include "export/AnsiText.h"
#include "records/RecTime.h"

namespace varnel {

// The names and caption texts of the files and pages made from a picture
// whose time is t; camera is 0-based.
AnsiText AviFileName(int camera, const RecTime& t);    // "CAM05_20080314_090507.avi"
AnsiText StillBaseName(int camera, const RecTime& t);  // "CAM05_20080314_090507", as the clip's
AnsiText CaptureTimeText(const RecTime& t);            // "2008/03/14 09:05:07"
AnsiText PrintTimeText(const RecTime& t);              // "2008-03-14 09-05-07"

}  // namespace varnel
