#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// "--name value" pairs of a driver's command line.
namespace reliability {

class Options {
public:
    Options(int argc, char* argv[]) : m_argc(argc), m_argv(argv) {}

    long Number(const char* pszName, long nDefault) const
    {
        const char* pszValue = Find(pszName);
        return pszValue ? std::strtol(pszValue, nullptr, 10) : nDefault;
    }
    // A count the campaign's settings give (tests/reliability/campaign.env):
    // every caller passes it, so that it is written down in one place. Ends
    // the driver when it is missing.
    long Count(const char* pszName) const
    {
        const long nCount = Number(pszName, 0);
        if (nCount <= 0) {
            std::fprintf(stderr, "%s: %s takes a count greater than 0 (see campaign.env)\n", m_argv[0], pszName);
            std::exit(64);
        }
        return nCount;
    }
    std::string Text(const char* pszName, const std::string& strDefault) const
    {
        const char* pszValue = Find(pszName);
        return pszValue ? std::string(pszValue) : strDefault;
    }

private:
    const char* Find(const char* pszName) const
    {
        for (int i = 1; i + 1 < m_argc; ++i) {
            if (std::strcmp(m_argv[i], pszName) == 0)
                return m_argv[i + 1];
        }
        return nullptr;
    }

    int m_argc;
    char** m_argv;
};

} // namespace reliability
