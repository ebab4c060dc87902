#pragma once

#include "common/BatchLine.h"

// The columns of the Queue dialog's list, left to right: heading, width in
// pixels and what each shows.
enum class QueueColumnShows { position, requestField, argument, note };

struct QueueColumn {
    const char* pszHeading;
    int nWidth;
    QueueColumnShows shows;
    RequestField field;
};

inline constexpr QueueColumn kQueueColumns[] = {
    {"#", 30, QueueColumnShows::position, kSceneryName},
    {"Scenery", 90, QueueColumnShows::requestField, kSceneryName},
    {"Zoom", 40, QueueColumnShows::requestField, kZoomLevel},
    {"Long", 60, QueueColumnShows::requestField, kPlaneLong},
    {"Lat", 60, QueueColumnShows::requestField, kPlaneLat},
    {"Hi-res m", 55, QueueColumnShows::requestField, kHiResRadius},
    {"Low-res m", 60, QueueColumnShows::requestField, kLowResRadius},
    {"Argument", 60, QueueColumnShows::argument, kSceneryName},
    {"Note", 85, QueueColumnShows::note, kSceneryName},
};
