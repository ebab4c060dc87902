#pragma once

#include "platform/ByteString.h"
#include "platform/FolderPath.h"
#include "platform/Process.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

// A folder of a test's files, reached by name, with byte-exact access to
// them and the ways a test spoils a file. It only refers to the folder.
class FolderView {
public:
    explicit FolderView(CString strDir) : m_strDir(std::move(strDir)) {}

    const CString& Dir() const { return m_strDir; }
    CString Path(const std::string& name) const { return PathInFolder(m_strDir, name.c_str()); }
    // A path of the system's file calls, from our paths' system text.
    static std::filesystem::path FsPath(const CString& strPath)
    {
        return std::filesystem::path(std::u8string(strPath.Str().begin(), strPath.Str().end()));
    }

    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(FsPath(Path(name)), std::ios::binary | std::ios::trunc) << bytes;
    }
    // The file's bytes; empty when it is missing.
    std::string Read(const std::string& name) const
    {
        std::ifstream in(FsPath(Path(name)), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(FsPath(Path(name))); }
    void Remove(const std::string& name) const
    {
        std::error_code ignored;
        std::filesystem::remove_all(FsPath(Path(name)), ignored);
    }
    // A folder inside, made if it is not there yet; in the place of a file,
    // it is there but no file can be opened or written under its name.
    FolderView MakeFolder(const std::string& name) const
    {
        std::filesystem::create_directories(FsPath(Path(name)));
        return FolderView(Path(name));
    }
    void MakeReadOnly(const std::string& name) const
    {
        using std::filesystem::perms;
        std::filesystem::permissions(FsPath(Path(name)), perms::owner_read | perms::group_read | perms::others_read);
    }
    // A file that is there but cannot be opened: a link to itself. Replacing
    // it still works, so only a writer that first checked the read can spare
    // it.
    void MakeUnreadable(const std::string& name) const
    {
        Remove(name);
        std::filesystem::create_symlink(FsPath(name), FsPath(Path(name)));
    }
    bool IsUnreadable(const std::string& name) const { return std::filesystem::is_symlink(FsPath(Path(name))); }
    // Our writer cannot make its temporary file beside this one, so every
    // write of it by this process fails.
    void BlockWrites(const std::string& name) const
    {
        MakeFolder(name + "." + std::to_string(platform::CurrentProcessId()) + ".tmp");
    }
    // The names of the temporary files writers left beside their targets.
    std::vector<std::string> TemporaryFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(FsPath(m_strDir))) {
            if (entry.path().extension() == ".tmp")
                names.push_back(entry.path().filename().string());
        }
        return names;
    }

private:
    CString m_strDir;
};

// A fresh folder of its own under the system's temporary folder, or under
// another, removed with everything in it when the object goes.
class TempFolder : public FolderView {
public:
    // The folder's name is the prefix, a dash and six letters or digits.
    explicit TempFolder(const std::string& prefix = "vando-test", const CString& strBase = CString())
        : FolderView(MadeUnder(strBase, prefix))
    {
    }
    ~TempFolder()
    {
        if (!m_bKeep) {
            std::error_code ignored;
            std::filesystem::remove_all(FsPath(Dir()), ignored);
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Keeps the folder after the test, to look at after a failure.
    void Keep() { m_bKeep = true; }

    // How long the path of such a folder is.
    static size_t PathLength(const std::string& prefix = "vando-test")
    {
        return PathInFolder(SystemTemp(), prefix.c_str()).GetLength() + 1 + kUniqueLength;
    }

private:
    static constexpr size_t kUniqueLength = 6;

    static CString SystemTemp()
    {
        const std::u8string temp = std::filesystem::temp_directory_path().u8string();
        const CString strTemp(std::string(temp.begin(), temp.end()));
        return LastSeparator(strTemp) == strTemp.GetLength() - 1 ? strTemp.Left(strTemp.GetLength() - 1) : strTemp;
    }
    static CString MadeUnder(const CString& strBase, const std::string& prefix)
    {
        static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::random_device random;
        for (int nTry = 0; nTry < 100; ++nTry) {
            std::string name = prefix + "-";
            for (size_t i = 0; i < kUniqueLength; ++i)
                name += kLetters[random() % (sizeof kLetters - 1)];
            const CString strDir = PathInFolder(strBase.IsEmpty() ? SystemTemp() : strBase, name.c_str());
            if (std::filesystem::create_directory(FsPath(strDir)))
                return strDir;
        }
        throw std::runtime_error("no fresh folder could be made for " + prefix);
    }

    bool m_bKeep = false;
};
