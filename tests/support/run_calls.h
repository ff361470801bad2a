// The platform calls one run makes in the simulation, each by its name and its count among the
// calls of that name, for sweeps that change the machine at each of them in turn.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "simulated/machine.h"

struct RunCall {
    std::string api;
    int nth;
};

// The calls run makes from here on. The allocator's are left out: its failure ends the
// program, and a change of the machine there is one at the call before or after.
inline std::vector<RunCall> CallsOf(int (*run)()) {
    const std::size_t from = sim::CallLog().size();
    run();
    std::map<std::string, int> counts;
    for (std::size_t i = 0; i < from; ++i) ++counts[sim::CallLog()[i]];
    std::vector<RunCall> calls;
    for (std::size_t i = from; i < sim::CallLog().size(); ++i) {
        const std::string& api = sim::CallLog()[i];
        const int nth = ++counts[api];
        if (api != "HeapAlloc") calls.push_back({api, nth});
    }
    return calls;
}
