#pragma once

#include "platform/ByteString.h"

// How long the recorder waits, all in all, for files that other programs hold
// and for the folder's lock before it gives up on a request.
constexpr unsigned kRecorderWaitMs = 10000;

// Appends the request found in the folder's vando.ini, with the argument, as
// one line to the folder's batch list, waiting at most nWaitMs for what other
// programs hold. Returns the message to show when the request could not be
// recorded, or the empty string.
CString RecordRequest(const CString& strFolder, const CString& strArgument, unsigned nWaitMs = kRecorderWaitMs);

// The whole program: exit status 3 whatever happens.
int RecorderMain(int argc, char* argv[], unsigned nWaitMs = kRecorderWaitMs);
