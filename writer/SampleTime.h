#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/RecTime.h"

namespace varnel {

// "YYYY-MM-DD hh:mm:ss"; nothing when malformed or not a real date.
std::optional<RecTime> ParseSampleTime(std::string_view text);
std::string TimeOfDayText(const RecTime& t);  // "hh:mm:ss"

}  // namespace varnel
