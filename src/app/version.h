// The program's version as the start-up report shows it.
#pragma once

namespace zentrel {

inline constexpr const char* kVersionText = "960";

}  // namespace zentrel
