#pragma once

#include "platform/ByteString.h"

// The number of requests a batch text as read holds: one per line.
int CountRequests(const CString& strBatch);

// The "Waiting" label's text for nRequests, or for a list that could not be
// read when nRequests is below 0.
CString WaitingText(int nRequests);

// The batch list once a request has been run: the first line equal to the
// request is taken off, and what is left is dropped when it is too short to
// hold a request. Lines others added meanwhile stay.
// The list is taken by value and cut in place, so that a long one is not
// copied on every step.
CString ListAfterRun(CString strList, const CString& strRequest);
