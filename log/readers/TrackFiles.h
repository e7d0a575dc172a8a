#pragma once

// Runs recorded by watches, phones and training sites: GPX tracks (1.0 and 1.1) and TCX
// activities, read with pugixml. pugixml never reads a document type declaration, so no entity
// (external or not) is ever fetched or expanded.

#include "log/readers/Sports.h"
#include "log/readers/TextValues.h"

#include <string>
#include <string_view>

// One GPX file is one activity. When the device wrote its own totals in the file's extensions
// (Garmin's TrackStatsExtension on the track, or the gpxdata laps of the file or track), those are
// its time and distance. Otherwise its distance is the sum of the lengths of every timed segment
// of every track, measured on the WGS-84 ellipsoid (GeographicLib's geodesics), and its time the
// sum of each segment's time from its first to its last timed point, since a new segment marks a
// pause; a segment without any time is left out (it cannot be part of a timed run) and the notes
// say so. It is dated by the first timed track point, in the local time zone; a file whose points
// have no time at all holds no activity (a route planned on a map and saved as a track). The
// description is the track's name (or the file's, from its metadata), made to fit the screens; the
// sport is the track's type, a run when it has none; of the numbers a service writes there, 9 is a
// run and the others are not taken for runs.
InputResult<Activity> RunFromGpx(std::string_view text, const std::string& name);

// One TCX file is one activity, of its Sport: its time and distance are the sums of its laps'
// TotalTimeSeconds and DistanceMeters (a negative one is refused), dated by its first lap's
// StartTime in the local time zone. When its track points reach more than 1 % beyond those sums
// the laps are incomplete: the track's moving time and distance are taken and the notes say so.
// The points' distance tells (their time only when they carry no distance, since a pause inside
// a lap runs the points' time past the lap's timer). The description is the activity's Notes when
// it has them. Of a multisport session the legs of one sport make the run: its running legs, or
// without any its first sport's, and the notes name the legs left out.
InputResult<Activity> RunFromTcx(std::string_view text, const std::string& name);

// The run of a day's totals (metres turned into miles), its description shortened to fit the
// screens, or what is wrong with it.
InputResult<Activity> RunFromTotals(const CalendarDate& date, double seconds, double metres,
                                    std::string description, const std::string& name);
