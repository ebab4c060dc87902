/*
 * Builds and checks the files of a tool folder for the drivers. Each version number yields six
 * request values that all carry the number, so a list line or a vando.ini read back can be traced
 * to one version. RequestLine and VersionOfLine convert between values and list lines.
 * WriteSettings and IsWholeSettings do the same between values and vando.ini, and both use the
 * tail of other settings that WriteSettings builds once. ReadFile and LinesOf read files whole,
 * byte for byte.
 */
#include "ToolFolder.h"

#include "common/RequestKeys.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace reliability {

namespace {

const char* const kKeys[] = {VANDO_REQUEST_KEYS};

// Writes the six key lines in order, each being a kKeys entry followed directly by its value and
// CR LF.
std::string SettingsHead(const RequestValues& values)
{
    std::string text;
    for (int i = 0; i < 6; ++i)
        text += kKeys[i] + values.value[i] + "\r\n";
    return text;
}

} // namespace

RequestValues ValuesOfVersion(int nVersion, int nPadding)
{
    const std::string v = std::to_string(nVersion);
    // For version 12 with padding 3 this gives "S12_sss", "12", "8.12", "12", "3012" and "9012";
    // the fourth value is the bare number that VersionOfLine and IsWholeSettings parse.
    return {{"S" + v + "_" + std::string(static_cast<size_t>(nPadding), 's'), std::to_string(nVersion % 20),
             "8." + v, v, std::to_string(3000 + nVersion), std::to_string(9000 + nVersion)}};
}

std::string RequestLine(const RequestValues& values, const std::string& argument)
{
    std::string line;
    for (const std::string& value : values.value)
        line += value + ";";
    return line + argument;
}

int VersionOfLine(const std::string& line, int nPadding)
{
    // Field 4 is the version number itself.
    size_t start = 0;
    // Skips three ';' to reach the start of the fourth value.
    for (int i = 0; i < 3; ++i) {
        start = line.find(';', start);
        if (start == std::string::npos)
            return -1;
        ++start;
    }
    const size_t end = line.find(';', start);
    // At most nine digits, so atoi stays within an int.
    if (end == std::string::npos || end == start || end - start > 9)
        return -1;
    const std::string field = line.substr(start, end - start);
    if (field.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const int nVersion = std::atoi(field.c_str());
    const std::string whole = RequestLine(ValuesOfVersion(nVersion, nPadding), "");
    // Rebuilds the whole six-value prefix for the version found and requires the line to begin
    // with it, so a line that mixes values of two versions gives -1.
    return line.compare(0, whole.size(), whole) == 0 ? nVersion : -1;
}

void ToolFolder::Install(const std::string& strRecorder, const std::string& strStandin) const
{
    fs::copy_file(strRecorder, Path("vando.exe"), fs::copy_options::overwrite_existing);
    fs::copy_file(strStandin, Path("vando_original.exe"), fs::copy_options::overwrite_existing);
}

void ToolFolder::WriteSettings(const RequestValues& values, int nStandinSleepMs, int nFillerKb)
{
    // Every version has the same other lines; only the six values change.
    if (m_strSettingsTail.empty()) {
        // The tail is built on the first call and reused, so the sleep and filler arguments of
        // later calls have no effect, and IsWholeSettings can compare against the same tail.
        m_strSettingsTail = "standin_sleep_ms=" + std::to_string(nStandinSleepMs) + "\r\n";
        // Adds filler lines until the tail reaches nFillerKb kilobytes; with 0 the tail holds only
        // the sleep line.
        for (int i = 0; m_strSettingsTail.size() < static_cast<size_t>(nFillerKb) * 1024; ++i)
            m_strSettingsTail += "texture_cache_" + std::to_string(i) + "=" + std::string(48, 'c') + "\r\n";
    }
    Write("vando.ini.harness", SettingsHead(values) + m_strSettingsTail);
    // Writing a side file and renaming it over vando.ini replaces the file in one step, so a
    // reader sees either the old content or the new content whole.
    fs::rename(Path("vando.ini.harness"), Path("vando.ini"));
}

bool ToolFolder::IsWholeSettings(const std::string& text, int nPadding, int nLastVersion, int& nVersion) const
{
    const std::string prefix = kKeys[3];
    // Finds the fourth key at the start of a line by the CR LF before it.
    const size_t at = text.find("\r\n" + prefix);
    if (at == std::string::npos)
        return false;
    const size_t start = at + 2 + prefix.size();
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos || end == start || end - start > 9)
        return false;
    nVersion = std::atoi(text.substr(start, end - start).c_str());
    // Compares the whole text with what WriteSettings writes for that version, so any torn or
    // mixed content fails.
    return nVersion <= nLastVersion &&
           text == SettingsHead(ValuesOfVersion(nVersion, nPadding)) + m_strSettingsTail;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file opens as a failed stream and gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> LinesOf(const std::string& path)
{
    const std::string text = ReadFile(path);
    std::vector<std::string> lines;
    // Only lines ended by LF are taken; a CR before the LF stays in the line.
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

} // namespace reliability
