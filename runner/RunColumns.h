#pragma once

#include "ListColumn.h"

// The columns of the list of runs, left to right.
enum class RunColumnShows { runNumber, requestField, result, duration };

using RunColumn = ListColumn<RunColumnShows>;

inline constexpr RunColumn kRunColumns[] = {
    {"Run", 80, RunColumnShows::runNumber, kSceneryName},
    {"Long", 80, RunColumnShows::requestField, kPlaneLong},
    {"Lat", 80, RunColumnShows::requestField, kPlaneLat},
    {"Zom", 40, RunColumnShows::requestField, kZoomLevel},
    {"Result", 60, RunColumnShows::result, kSceneryName},
    {"Time", 60, RunColumnShows::duration, kSceneryName},
};

// The index of the column that shows this, which is in the list.
constexpr int RunColumnShowing(RunColumnShows shows)
{
    int nCol = 0;
    while (kRunColumns[nCol].shows != shows)
        ++nCol;
    return nCol;
}
