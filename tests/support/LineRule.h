#pragma once

#include <string>
#include <string_view>

// The rule that makes a text file's bytes into the text the programs work
// with, stated plainly, one byte at a time: CR LF is one line end, a lone CR
// is data, a backspace becomes a space, empty lines vanish and every line
// kept ends in one line feed. The readers' and the writer's fast paths are
// held against it.
inline std::string CleanLinesByRule(std::string_view bytes)
{
    std::string text;
    std::string line;
    for (size_t i = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes[i] == '\n') {
            if (!line.empty())
                text += line + '\n';
            line.clear();
        } else if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) {
            line += bytes[i] == '\b' ? ' ' : bytes[i];
        }
    }
    return text;
}

// A text as the writer puts it on disk: each line feed as CR LF.
inline std::string OnDiskByRule(std::string_view text)
{
    std::string bytes;
    for (const char ch : text)
        bytes += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    return bytes;
}

// True when the bytes are what writing their own text back gives, up to a
// last line end: adding a line to them needs no more than a CR LF before it.
inline bool IsTidyByRule(std::string_view bytes)
{
    const std::string written = OnDiskByRule(CleanLinesByRule(bytes));
    return written == bytes || written == std::string(bytes) + "\r\n";
}
