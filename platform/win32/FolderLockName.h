#pragma once

#include "../ByteString.h"

// The name of the folder's lock object, the same for every spelling of the
// folder and for every user and session.
CString FolderLockName(const CString& strFolder);
