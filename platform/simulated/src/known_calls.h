// The names of every call the simulation makes (what sim::Enter counts): a fault rule may
// only name one of these.
#pragma once

#include <string_view>

namespace sim {
bool IsKnownCall(std::string_view api);
}
