#pragma once

#include "common/ProgramFolder.h"
#include "platform/ByteString.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

// A fresh folder per test, removed afterwards, with byte-exact file access.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vando-test-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    CString Dir() const { return CString(m_path.string()); }
    CString Path(const char* pszName) const { return PathInFolder(Dir(), pszName); }

    void Write(const char* pszName, const std::string& bytes) const
    {
        std::ofstream(m_path / pszName, std::ios::binary) << bytes;
    }
    std::string Read(const char* pszName) const
    {
        std::ifstream in(m_path / pszName, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const char* pszName) const { return std::filesystem::exists(m_path / pszName); }
    // A file that is there but cannot be opened: a link to itself. Replacing
    // it still works, so only a writer that first checked the read can spare
    // it.
    void MakeUnreadable(const char* pszName) const
    {
        std::filesystem::remove(m_path / pszName);
        std::filesystem::create_symlink(pszName, m_path / pszName);
    }
    bool IsUnreadable(const char* pszName) const { return std::filesystem::is_symlink(m_path / pszName); }
    // Our writer cannot make its temporary file beside this one, so every
    // write of it fails.
    void BlockWrites(const char* pszName) const
    {
        std::filesystem::create_directory(m_path / (std::string(pszName) + "." + std::to_string(getpid()) + ".tmp"));
    }

private:
    std::filesystem::path m_path;
};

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
