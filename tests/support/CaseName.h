#pragma once

#include <gtest/gtest.h>

#include <string>

// Names each instance of a table test after the name its case carries, so
// that a failure says which row it was.
struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};
