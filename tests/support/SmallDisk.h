#pragma once

#include <filesystem>
#include <string>
#include <sys/mount.h>

// A tmpfs of its own on a folder: a full or read-only disk in small. Only
// root can mount one; elsewhere Mounted() is false.
class SmallDisk {
public:
    SmallDisk(const std::string& dir, const char* pszSize) : m_dir(dir)
    {
        std::filesystem::create_directories(dir);
        m_bMounted = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, (std::string("size=") + pszSize).c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (m_bMounted)
            ::umount2(m_dir.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return m_bMounted; }
    bool MakeReadOnly() const
    {
        return ::mount(nullptr, m_dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string m_dir;
    bool m_bMounted = false;
};
