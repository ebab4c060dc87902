#pragma once

#include "platform/ByteString.h"
#include "platform/FolderPath.h"

// The program's folder: its own path as given in the argument vector, cut
// before the last separator. A path without one (a start by bare name) gives
// the folder of the running executable as the system reports it.
CString ProgramFolder(const CString& strOwnPath);
