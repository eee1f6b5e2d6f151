// Test output for the kind enums: a failed comparison prints the number, not raw bytes.
#pragma once

#include <ostream>

#include "objects/chara.h"
#include "stage/flow_kinds.h"

namespace zentrel {

inline std::ostream& operator<<(std::ostream& os, FlowTrigger t) { return os << "trigger " << Number(t); }
inline std::ostream& operator<<(std::ostream& os, CommandType t) { return os << "command type " << Number(t); }
inline std::ostream& operator<<(std::ostream& os, AreaCode c) { return os << "area code " << static_cast<int>(c); }
inline std::ostream& operator<<(std::ostream& os, AreaLimit l) { return os << "area limit " << static_cast<int>(l); }
inline std::ostream& operator<<(std::ostream& os, BlockResult r) { return os << "block result " << static_cast<int>(r); }

}  // namespace zentrel
