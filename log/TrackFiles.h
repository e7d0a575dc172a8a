#pragma once

// Runs recorded by watches, phones and training sites: GPX tracks (1.0 and 1.1) and TCX
// activities, read with pugixml. pugixml never reads a document type declaration, so no entity
// (external or not) is ever fetched or expanded.

#include "log/Run.h"

#include <string>
#include <string_view>

// One GPX file is one run. Its distance is the sum of the lengths of every segment of every
// track, measured on the WGS-84 ellipsoid (GeographicLib's geodesics); its time is the sum of each
// segment's time from its first to its last timed point, since a new segment marks a pause. It is
// dated by the first timed track point, in the local time zone. The description is the track's
// name (or the file's, from its metadata) when it has one.
InputResult<Run> RunFromGpx(std::string_view text, const std::string& name);

// One TCX file is one run: its one activity, whose time and distance are the sums of its laps'
// TotalTimeSeconds and DistanceMeters, dated by its first lap's StartTime in the local time zone.
// The description is the activity's Notes when it has them.
InputResult<Run> RunFromTcx(std::string_view text, const std::string& name);
