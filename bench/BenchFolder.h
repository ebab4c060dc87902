#pragma once

#include "TempFolder.h"
#include "platform/ByteString.h"

#include <string>

// The one folder all benchmarks of this program share, removed at exit.
const TempFolder& BenchFolder();
// A file there with these bytes, written only the first time: a benchmark's
// set-up runs again for every repetition.
CString BenchFile(const std::string& strName, const std::string& bytes);
