#pragma once

#include "common/BatchLine.h"
#include "platform/ByteString.h"

#include <vector>

// What the Queue dialog shows of the list's lines: one row per line, in list
// order.
struct QueueRow {
    RequestFields fields;
    // Whatever the line holds after the low-resolution radius: the argument
    // the recorder was started with.
    CString strArgument;
    // Which of the lines equal to this one it is, counting from 0.
    int nOccurrence = 0;
    // The line is the request the runner is building.
    bool bBuilding = false;
    bool bRequest = true;
    // Index of the first earlier line equal to this one, or -1.
    int nRepeatOf = -1;
};

std::vector<QueueRow> QueueRows(const std::vector<CString>& lines, const CString& strBuilding);

// The requests that wait to be built: rows that hold a request and are not
// being built.
int WaitingCount(const std::vector<QueueRow>& rows);
