#pragma once

#include "platform/ByteString.h"

#include <array>

// A batch line holds one request: the values of the six request keys and the
// recorder's first argument, separated by ";" without any escaping. This is
// the one place that knows that format.

// The fields of a request, in the order of the line.
enum RequestField {
    kSceneryName,
    kZoomLevel,
    kPlaneLong,
    kPlaneLat,
    kHiResRadius,
    kLowResRadius,
    kRequestFieldCount
};

// The settings key each field is kept under in vando.ini, in field order.
extern const char* const g_aszRequestKeys[kRequestFieldCount];

// The shortest text that can hold a request: five separators and a line end.
constexpr int kShortestRequest = kRequestFieldCount;

using RequestFields = std::array<CString, kRequestFieldCount>;

// The six values taken from the settings text, each followed by ";", then the
// argument with every line break in it made a space; no line end.
CString ComposeBatchLine(const CString& strSettings, const CString& strArgument);

// Takes a line apart the other way: cuts the six fields off its front one by
// one and, as each is cut, stores it under its key in the settings text.
// What is left of the line is field 6 and whatever follows it.
RequestFields StoreBatchLine(CString& strLine, CString& strSettings);

// False for a line with fewer than five ";": a note typed into the list, or
// a line cut short. Taken apart, it would start the tool with request keys
// emptied and the note as a value.
bool IsRequestLine(const CString& strLine);

// Cuts field nField (1 to 6) off the front of strLine. Fields 1 to 5 end at the
// next ";" (empty when there is none; the line then stays as it is); field 6
// is the text before the next ";", or the whole rest, and leaves the line as
// it is.
CString CutBatchField(CString& strLine, int nField);
