#pragma once

#include "common/LockWait.h"
#include "platform/ByteString.h"

// Appends the request found in the folder's vando.ini, with the argument, as
// one line to the folder's batch list, waiting at most nWaitMs for what other
// programs hold. Returns the message to show when the request could not be
// recorded, or the empty string.
CString RecordRequest(const CString& strFolder, const CString& strArgument, unsigned nWaitMs = kLockWaitMs);

// The whole program: exit status 3 whatever happens.
int RecorderMain(int argc, char* argv[], unsigned nWaitMs = kLockWaitMs);
