// The name a parameterised case goes by in the test list: its description's letters and
// digits, so that a table's cases can be told apart and run one by one.
#pragma once

#include <cctype>
#include <string>

#include <gtest/gtest.h>

inline std::string CaseName(const char* description) {
    std::string name;
    for (const char* c = description; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

// For INSTANTIATE_TEST_SUITE_P: the case's description member gives its name.
struct DescriptionName {
    template <class Info>
    std::string operator()(const Info& info) const {
        return CaseName(info.param.description);
    }
};

// For INSTANTIATE_TEST_SUITE_P: the case's name is what its PrintTo writes (the same text a
// failure reports as GetParam()).
struct PrintedName {
    template <class Info>
    std::string operator()(const Info& info) const {
        return CaseName(::testing::PrintToString(info.param).c_str());
    }
};
