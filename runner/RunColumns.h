#pragma once

#include "common/BatchLine.h"

// The columns of the list of runs, left to right: heading, width in pixels at
// 96 dots per inch and what each shows.
enum class RunColumnShows { runNumber, requestField, result, duration };

struct RunColumn {
    const char* pszHeading;
    int nWidth;
    RunColumnShows shows;
    RequestField field;
};

inline constexpr RunColumn kRunColumns[] = {
    {"Run", 80, RunColumnShows::runNumber, kSceneryName},
    {"Long", 80, RunColumnShows::requestField, kPlaneLong},
    {"Lat", 80, RunColumnShows::requestField, kPlaneLat},
    {"Zom", 40, RunColumnShows::requestField, kZoomLevel},
    {"Result", 60, RunColumnShows::result, kSceneryName},
    {"Time", 60, RunColumnShows::duration, kSceneryName},
};
