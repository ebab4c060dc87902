#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>

// A row of a table test that carries its name, first: a failure prints that
// name rather than the row's bytes.
struct NamedCase {
    const char* name;
};

template <class Case>
    requires std::derived_from<Case, NamedCase>
void PrintTo(const Case& row, std::ostream* os)
{
    *os << row.name;
}

// Names each instance of a table test after its row, so that a failure says
// which row it was.
struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};
