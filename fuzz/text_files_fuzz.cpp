// Reading, cleaning and writing text files: any bytes on disk read as the
// rule for lines says, whatever is written reads back the same way, the
// writer's check for a tidy list agrees with the rule, and adding a line to a
// file gives what reading it, adding the line and writing it all back gives.
#include "FuzzInput.h"
#include "LineRule.h"
#include "common/Globals.h"
#include "common/TidyBytes.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

// On tmpfs: the writer's flush to disk costs nothing there.
const std::string& ScratchFile()
{
    static const std::string path = "/dev/shm/vando-fuzz-" + std::to_string(::getpid()) + ".txt";
    return path;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FuzzInput input(pData, nSize);
    const unsigned char chMode = input.Byte();
    if (chMode & 4) {
        const std::string line = input.Piece();
        const std::string bytes = input.Rest();
        const CString strPath(ScratchFile());
        std::ofstream(ScratchFile(), std::ios::binary | std::ios::trunc) << bytes;
        const CString strExpected = g_reader.ReadAll(strPath) + CString(line);
        FUZZ_EXPECT(g_writer.AppendLine(strPath, CString(line)));
        FUZZ_EXPECT(ReadBytes(ScratchFile()) == OnDiskByRule(strExpected.Str()));
        std::remove(ScratchFile().c_str());
        return 0;
    }
    const bool bWriteFirst = chMode & 1;
    // Files are read and written in pieces of 64 KB: a long first line puts
    // the input's bytes across the seam between two pieces.
    const std::string seam = chMode & 2 ? std::string(65536 - input.Byte(), 'p') : std::string();
    const std::string bytes = seam + input.Rest();
    const CString strPath(ScratchFile());

    FUZZ_EXPECT(tidy::IsTidyByLines(bytes.data(), 0, bytes.size()) == IsTidyByRule(bytes));
#if defined(__SSE2__)
    FUZZ_EXPECT(tidy::IsTidyBySixteen(bytes.data(), 0, bytes.size()) == IsTidyByRule(bytes));
#endif

    const CString strClean = g_reader.CleanLine(CString(bytes));
    FUZZ_EXPECT(strClean.Find('\n') < 0 && strClean.Find('\b') < 0);

    if (bWriteFirst) {
        FUZZ_EXPECT(g_writer.WriteAll(strPath, CString(bytes)));
        FUZZ_EXPECT(ReadBytes(ScratchFile()) == OnDiskByRule(bytes));
        FUZZ_EXPECT(g_reader.ReadAll(strPath).Str() == CleanLinesByRule(OnDiskByRule(bytes)));
    } else {
        std::ofstream(ScratchFile(), std::ios::binary | std::ios::trunc) << bytes;
        const std::string expected = CleanLinesByRule(bytes);
        FUZZ_EXPECT(g_reader.ReadAll(strPath).Str() == expected);
    }
    std::remove(ScratchFile().c_str());
    return 0;
}
