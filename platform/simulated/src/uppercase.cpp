// The uppercase table's runs laid out once as one capital for every unit.
#include <array>

#include "uppercase_table.h"

namespace sim::text {
namespace {

using Table = std::array<char16_t, 0x10000>;

Table MakeTable() {
    Table table{};
    for (std::size_t unit = 0; unit < table.size(); ++unit)
        table[unit] = static_cast<char16_t>(unit);
    for (std::size_t i = 0; i < kUppercaseRunCount; ++i) {
        const UppercaseRun& run = kUppercaseRuns[i];
        for (int unit = run.first; unit <= run.last; unit += run.step)
            table[static_cast<std::size_t>(unit)] = static_cast<char16_t>(unit + run.delta);
    }
    return table;
}

}  // namespace

char16_t Uppercase(char16_t unit) {
    static const Table table = MakeTable();
    return table[unit];
}

}  // namespace sim::text
