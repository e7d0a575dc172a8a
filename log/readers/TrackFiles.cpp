/*
 * Makes one Activity from the text of a GPX or TCX document. RunFromGpx and RunFromTcx parse the
 * XML, gather time, distance and a first moment, and pass the totals to RunFromTotals, which
 * converts them and checks the run. In GPX the device's own totals replace the sums of the points;
 * in TCX the laps are the base and the track points can only raise them. Nodes are handles into
 * the xml_document local to those two functions, so none may outlive the call. The first problem
 * met is returned instead of a run.
 */
#include "log/readers/TrackFiles.h"

#include "log/readers/TextValues.h"

#include <GeographicLib/Geodesic.hpp>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <pugixml.hpp>
#include <vector>

namespace {

// A position in degrees with its time, if it had one, in seconds since 1970 UTC. TCX positions are
// held here too, without a time.
struct TrackPoint {
    double latitude = 0.0;
    double longitude = 0.0;
    std::optional<double> moment;
};

// Drops the namespace prefix, since files may choose different prefixes for the same elements:
// "gpxdata:run" and "run" are both "run". The view points into the document.
std::string_view LocalName(const pugi::xml_node& node) {
    const std::string_view name = node.name();
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Returns the first match, or an empty node if there is none. pugixml answers questions to an
// empty node with empty results, so calls can be nested and followed by child_value() without a
// test at each step.
pugi::xml_node Child(const pugi::xml_node& node, std::string_view localName) {
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_element && LocalName(child) == localName) {
            return child;
        }
    }
    return {};
}

// Visits direct children in document order. The visitor can't end the loop, so callers that meet a
// problem remember it and ignore the elements that follow.
template <typename Visit>
void ForEachChild(const pugi::xml_node& node, std::string_view localName, Visit visit) {
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_element && LocalName(child) == localName) {
            visit(child);
        }
    }
}

int64_t LineOfOffset(std::string_view text, ptrdiff_t offset) {
    // The offset is held within 0 and the length of the text, so one past the end gives the last
    // line.
    const size_t end = std::min(text.size(), static_cast<size_t>(std::max<ptrdiff_t>(offset, 0)));
    int64_t line = 1;
    for (size_t at = 0; at < end; ++at) {
        line += text[at] == '\n' ? 1 : 0;
    }
    return line;
}

// The document, with the root element checked to be `root`; a file of another kind is named.
InputResult<pugi::xml_node> LoadRoot(pugi::xml_document& document, std::string_view text,
                                     const std::string& name, std::string_view root,
                                     std::string_view kind) {
    // load_buffer parses a copy, so `text` stays intact for counting lines. The document belongs
    // to the caller because the returned node is only a handle into it.
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    // This status is a failure too, so it has to be tested before the general one, or a plain text
    // file would be reported as malformed XML.
    if (parsed.status == pugi::status_no_document_element) {
        return InputProblem{name, "is not XML, so not a " + std::string(kind) + " file"};
    }
    if (!parsed) {
        return InputProblem{name + " line " + std::to_string(LineOfOffset(text, parsed.offset)),
                            "malformed XML: " + std::string(parsed.description())};
    }
    const pugi::xml_node element = document.document_element();
    if (LocalName(element) != root) {
        return InputProblem{name, "is not a " + std::string(kind) + " file: its root element is <" +
                                      std::string(element.name()) + ">, not <" + std::string(root) +
                                      ">"};
    }
    return element;
}

InputResult<CalendarDate> LocalDay(double moment, const std::string& name) {
    // The day is that of the local time zone, not of the offset in the file: 2024-03-05T23:30:00Z
    // is the 6th in a zone an hour east of UTC.
    const std::optional<CalendarDate> date = LocalDateOf(moment);
    if (!date) {
        return InputProblem{name, "its first time has no local date"};
    }
    return *date;
}

std::string TrimmedText(const pugi::xml_node& node) {
    return std::string(Trim(node.child_value()));
}

InputResult<TrackPoint> PointOf(const pugi::xml_node& point, const std::string& name,
                                int64_t number) {
    // A missing attribute reads as an empty text, which ParseNumber refuses, so absent and
    // malformed coordinates end in the same problem.
    const std::optional<double> latitude = ParseNumber(point.attribute("lat").value());
    const std::optional<double> longitude = ParseNumber(point.attribute("lon").value());
    if (!latitude || !longitude || std::abs(*latitude) > 90.0 || std::abs(*longitude) > 180.0) {
        return InputProblem{name,
                            "track point " + std::to_string(number) + " has no valid lat and lon"};
    }
    TrackPoint parsed{*latitude, *longitude, std::nullopt};
    // A point without a time element is accepted and its moment stays empty; a time element that
    // can't be read, even an empty one, fails the whole file.
    if (const pugi::xml_node time = Child(point, "time")) {
        parsed.moment = ParseMoment(TrimmedText(time));
        if (!parsed.moment) {
            return InputProblem{name, "track point " + std::to_string(number) + " has the time \"" +
                                          TrimmedText(time) + "\", not an ISO 8601 time"};
        }
    }
    return parsed;
}

// Totals over the segments of all tracks. Timed and untimed segments are kept apart, since a
// length without a time would falsify the pace.
struct TrackSums {
    double metres = 0.0;
    double seconds = 0.0;
    // From the first timed segment in file order; it decides the day of the run.
    std::optional<double> firstMoment;
    // Counts points across segments, so it also supplies the number named in a problem.
    int64_t points = 0;
    double untimedMetres = 0.0; // of segments without a single time
    int64_t untimedSegments = 0;
};

// The sum of the geodesic lengths between neighbouring points on the WGS84 ellipsoid; 0 for fewer
// than two points.
double SegmentMetres(const std::vector<TrackPoint>& points) {
    const GeographicLib::Geodesic& earth = GeographicLib::Geodesic::WGS84();
    double metres = 0.0;
    for (size_t index = 1; index < points.size(); ++index) {
        double length = 0.0;
        earth.Inverse(points[index - 1].latitude, points[index - 1].longitude,
                      points[index].latitude, points[index].longitude, length);
        metres += length;
    }
    return metres;
}

// Adds one finished segment. Time and length between segments aren't counted, so a pause that
// splits the track drops out: segments timed 0 .. 600 and 900 .. 1500 give 1200 seconds, not 1500.
void AddSegment(TrackSums& sums, const std::vector<TrackPoint>& points) {
    const double metres = SegmentMetres(points);
    std::optional<double> first;
    std::optional<double> last;
    for (const TrackPoint& point : points) {
        if (point.moment) {
            // The first time found is kept and the last is overwritten, so points without a time
            // at the ends or in between don't matter.
            first = first ? first : point.moment;
            last = point.moment;
        }
    }
    if (first) {
        // One time is enough for the segment's whole length to count as timed, though a single
        // time adds 0 seconds.
        sums.metres += metres;
        sums.seconds += *last - *first;
        sums.firstMoment = sums.firstMoment ? sums.firstMoment : first;
    } else if (!points.empty()) {
        // A segment without points is neither timed nor untimed, so it isn't mentioned in the note
        // either.
        sums.untimedMetres += metres;
        ++sums.untimedSegments;
    }
}

std::optional<InputProblem> SumSegment(const pugi::xml_node& segment, const std::string& name,
                                       TrackSums& sums) {
    std::vector<TrackPoint> points;
    std::optional<InputProblem> problem;
    ForEachChild(segment, "trkpt", [&](const pugi::xml_node& node) {
        // Keeps the first problem; the remaining points are passed over.
        if (problem) {
            return;
        }
        InputResult<TrackPoint> point = PointOf(node, name, ++sums.points);
        if (!point) {
            problem = point.Error();
        } else {
            points.push_back(point.Value());
        }
    });
    // The lengths and times are added only once the whole segment was read without a problem.
    if (!problem) {
        AddSegment(sums, points);
    }
    return problem;
}

std::string GpxName(const pugi::xml_node& gpx) {
    if (const pugi::xml_node track = Child(gpx, "trk")) {
        // The first track's name wins over the file's, even when its text is empty.
        if (const pugi::xml_node trackName = Child(track, "name")) {
            return std::string(Trim(trackName.child_value()));
        }
    }
    // GPX 1.1 keeps the file's name in its metadata, GPX 1.0 directly under the root.
    const pugi::xml_node metadata = Child(gpx, "metadata");
    // When there is a metadata element the name is looked for in it alone, with no second look
    // under the root.
    const pugi::xml_node fileName = Child(metadata ? metadata : gpx, "name");
    return fileName ? std::string(Trim(fileName.child_value())) : std::string{};
}

// The sport of the track's type ("running", "Run"); a run when untyped. A number is the largest
// service's own code, unpublished: its runs are 9, and other codes are not taken for runs.
Sport GpxSport(const pugi::xml_node& gpx) {
    constexpr std::string_view SERVICE_RUN_CODE = "9";
    const pugi::xml_node type = Child(Child(gpx, "trk"), "type");
    const std::string name = type ? TrimmedText(type) : std::string{};
    if (name.empty() || name == SERVICE_RUN_CODE) {
        return Sport::Run;
    }
    // The test is whether the text is a number at all, not its value, so "0" and "10" are both
    // Other. Only the first track's type is read.
    return ParseNumber(name) ? Sport::Other : SportNamed(name);
}

// Time and distance as the device itself recorded them, preferred to what the points add up to.
struct DeviceTotals {
    double seconds = 0.0;
    double metres = 0.0;
};

// Garmin's TrackStatsExtension on a track: the device's distance and timer (or moving) time.
std::optional<DeviceTotals> StatsOfTrack(const pugi::xml_node& track) {
    const pugi::xml_node stats = Child(Child(track, "extensions"), "TrackStatsExtension");
    const std::optional<double> metres = ParseNumber(Child(stats, "Distance").child_value());
    std::optional<double> seconds;
    // The names are in order of preference, and the first that holds a number is kept. The elapsed
    // time comes last as it may include pauses.
    for (const std::string_view name : {"Timer", "MovingTime", "TotalElapsedTime"}) {
        seconds = seconds ? seconds : ParseNumber(Child(stats, name).child_value());
    }
    // Both values are needed, because a device's distance with a time from another source wouldn't
    // describe the same run.
    if (!stats || !metres || !seconds) {
        return std::nullopt;
    }
    return DeviceTotals{*seconds, *metres};
}

// The sums of every track's statistics; none unless each track has them.
std::optional<DeviceTotals> TrackStats(const pugi::xml_node& gpx) {
    std::optional<DeviceTotals> sums;
    bool isComplete = true;
    ForEachChild(gpx, "trk", [&](const pugi::xml_node& track) {
        const std::optional<DeviceTotals> stats = StatsOfTrack(track);
        // One track without statistics makes the sums useless, as they would leave out part of the
        // run; the caller then turns to other sources.
        isComplete = isComplete && stats;
        if (stats) {
            // Two tracks of 600 s, 2000 m and 300 s, 1000 m give 900 s, 3000 m. Without any track
            // the sums stay empty and the result is none.
            sums = DeviceTotals{sums.value_or(DeviceTotals{}).seconds + stats->seconds,
                                sums.value_or(DeviceTotals{}).metres + stats->metres};
        }
    });
    return isComplete ? sums : std::nullopt;
}

// The laps of the GPX data extension: the sums of their elapsed times and distances. Devices put
// them in the file's or the track's extensions, directly or within a gpxdata:run.
std::optional<DeviceTotals> DataLaps(const pugi::xml_node& gpx) {
    pugi::xml_node holder;
    for (const pugi::xml_node owner : {gpx, Child(gpx, "trk")}) {
        const pugi::xml_node extensions = Child(owner, "extensions");
        for (const pugi::xml_node candidate : {extensions, Child(extensions, "run")}) {
            // Takes the first place that holds a lap, in the order file, file's run, track,
            // track's run. Only that one is summed, so laps written in two places aren't counted
            // twice.
            holder = !holder && Child(candidate, "lap") ? candidate : holder;
        }
    }
    DeviceTotals sums;
    bool isComplete = true;
    int64_t laps = 0;
    ForEachChild(holder, "lap", [&](const pugi::xml_node& lap) {
        const std::optional<double> seconds = ParseNumber(Child(lap, "elapsedTime").child_value());
        const std::optional<double> metres = ParseNumber(Child(lap, "distance").child_value());
        isComplete = isComplete && seconds && metres;
        sums.seconds += seconds.value_or(0.0);
        sums.metres += metres.value_or(0.0);
        ++laps;
    });
    // A lap lacking its time or distance voids the whole result, like a track without statistics
    // in TrackStats.
    if (laps == 0 || !isComplete) {
        return std::nullopt;
    }
    return sums;
}

struct LapSums {
    double seconds = 0.0;
    double metres = 0.0;
    // The StartTime of the first lap, from which the run gets its day.
    std::optional<double> start;
    int64_t laps = 0;
};

// The Activity of a file, or the legs of one sport of a multisport session.
using Legs = std::vector<pugi::xml_node>;

// Goes through the legs in order, so the laps of several legs read as one sequence.
template <typename Visit> void ForEachLap(const Legs& legs, Visit visit) {
    for (const pugi::xml_node& leg : legs) {
        ForEachChild(leg, "Lap", visit);
    }
}

InputResult<LapSums> SumLaps(const Legs& legs, const std::string& name) {
    LapSums sums;
    std::optional<InputProblem> problem;
    ForEachLap(legs, [&](const pugi::xml_node& lap) {
        // The count runs on from leg to leg, so a problem names the lap by its place among all the
        // laps taken.
        const std::string number = std::to_string(++sums.laps);
        const std::optional<double> seconds =
            ParseNumber(Child(lap, "TotalTimeSeconds").child_value());
        const std::optional<double> metres =
            ParseNumber(Child(lap, "DistanceMeters").child_value());
        // Keeps the first problem found. The order of the two tests matters: the second reads
        // *seconds and *metres, which is allowed only because the first has made sure that both
        // are there.
        if (!problem && (!seconds || !metres)) {
            problem = InputProblem{name, "lap " + number + " has no TotalTimeSeconds or " +
                                             "DistanceMeters"};
        } else if (!problem && (*seconds < 0.0 || *metres < 0.0)) {
            problem = InputProblem{name, "lap " + number + " has a negative time or distance (" +
                                             ExactNumber(*seconds) + " s, " + ExactNumber(*metres) +
                                             " m)"};
        }
        if (sums.laps == 1) {
            sums.start = ParseMoment(lap.attribute("StartTime").value());
        }
        // After a problem these sums are no longer used; the fallback to 0 only lets the loop run
        // on.
        sums.seconds += seconds.value_or(0.0);
        sums.metres += metres.value_or(0.0);
    });
    if (problem) {
        return *problem;
    }
    // Comes before the test of the start, which is empty without laps too and would give a
    // misleading message.
    if (sums.laps == 0) {
        return InputProblem{name, "its activity has no laps"};
    }
    if (!sums.start) {
        return InputProblem{name, "its first lap has no StartTime in ISO 8601"};
    }
    return sums;
}

// What the track points of a TCX activity measure: the time the watch moved (from point to point
// across the laps, less the pauses, which start a new Track within a lap) and the distance its
// points reach (their DistanceMeters, or the length between their positions without them).
struct TcxTrack {
    double movingSeconds = 0.0;
    double metres = 0.0;
    bool hasDistance = false; // the points carry distances or positions
};

// Unlike PointOf, a missing or impossible position gives none instead of a problem, since these
// points only check the laps and a run can do without them.
std::optional<TrackPoint> PositionOf(const pugi::xml_node& point) {
    const pugi::xml_node position = Child(point, "Position");
    const std::optional<double> latitude =
        ParseNumber(Child(position, "LatitudeDegrees").child_value());
    const std::optional<double> longitude =
        ParseNumber(Child(position, "LongitudeDegrees").child_value());
    if (!latitude || !longitude || std::abs(*latitude) > 90.0 || std::abs(*longitude) > 180.0) {
        return std::nullopt;
    }
    return TrackPoint{*latitude, *longitude, std::nullopt};
}

// Walks the points of a leg once, gathering moving time, the highest distance written and the
// length between positions. Times 0 and 10 in one Track and 40 and 50 in the next Track of the
// same lap give 20 seconds, leaving out the 30 between them.
TcxTrack MeasureLeg(const pugi::xml_node& leg) {
    TcxTrack track;
    std::optional<double> reached;
    // The time of the point before, when the watch was moving since (not across a pause).
    double previous = 0.0;
    bool hasPrevious = false;
    std::vector<TrackPoint> positions;
    double measured = 0.0;
    ForEachChild(leg, "Lap", [&](const pugi::xml_node& lap) {
        // Starts afresh in each lap, so the step from a lap's last point to the next lap's first
        // is counted as movement.
        bool isFirstTrack = true;
        ForEachChild(lap, "Track", [&](const pugi::xml_node& points) {
            if (!isFirstTrack) {
                // A later Track in a lap means a pause. Forgetting the previous time leaves the
                // gap out of the moving time, and closing the stretch of positions leaves it out
                // of the length.
                hasPrevious = false;
                measured += SegmentMetres(positions);
                positions.clear();
            }
            isFirstTrack = false;
            ForEachChild(points, "Trackpoint", [&](const pugi::xml_node& point) {
                if (const std::optional<double> moment =
                        ParseMoment(TrimmedText(Child(point, "Time")))) {
                    // A time that goes backwards adds nothing, rather than taking off seconds
                    // already counted.
                    track.movingSeconds += hasPrevious ? std::max(0.0, *moment - previous) : 0.0;
                    previous = *moment;
                    hasPrevious = true;
                }
                if (const std::optional<double> metres =
                        ParseNumber(Child(point, "DistanceMeters").child_value())) {
                    // DistanceMeters counts up from the start of the leg, so the highest value is
                    // the distance reached and the values aren't summed.
                    reached = std::max(reached.value_or(0.0), *metres);
                }
                if (const std::optional<TrackPoint> position = PositionOf(point)) {
                    positions.push_back(*position);
                }
            });
        });
    });
    // Within the loop a stretch is measured only at a pause, so the last one is still waiting
    // here.
    measured += SegmentMetres(positions);
    // The device's distance wins whenever one was read; the length between positions is only the
    // substitute.
    track.metres = reached.value_or(measured);
    track.hasDistance = reached || measured > 0.0;
    return track;
}

// Each leg of a multisport session counts its own distance from 0, and the legs left out come
// between them: the legs are measured one by one.
TcxTrack MeasureTcxTrack(const Legs& legs) {
    // For legs reaching 5000 m and 3000 m this gives 8000 m, where the highest value over all the
    // points would give 5000.
    TcxTrack track;
    for (const pugi::xml_node& leg : legs) {
        const TcxTrack measured = MeasureLeg(leg);
        track.movingSeconds += measured.movingSeconds;
        track.metres += measured.metres;
        track.hasDistance = track.hasDistance || measured.hasDistance;
    }
    return track;
}

// Laps stop short of their track when its points reach more than 1 % beyond their sums.
bool IsBeyond(double track, double laps) {
    // For laps of 5000 m the limit is 5050 m: a track of 5040 m still agrees with them, one of
    // 5200 m is beyond. With laps of 0, any track above 0 is beyond.
    constexpr double MARGIN = 1.01;
    return track > laps * MARGIN;
}

std::string LapsShortNote(const LapSums& laps, const TcxTrack& track) {
    return "its laps stop short of its track points (laps " + FixedNumber(laps.seconds, 0) +
           " s, " + FixedNumber(laps.metres / METRES_PER_KILOMETRE, 3) + " km; track " +
           FixedNumber(track.movingSeconds, 0) + " s, " +
           FixedNumber(track.metres / METRES_PER_KILOMETRE, 3) +
           " km): the track's moving time and distance were taken";
}

struct TcxActivity {
    // Handles into the document, in the order of the session.
    Legs legs;
    std::string leftOut; // the legs of other sports of a multisport session, counted
};

// The legs of one sport of a multisport session: its running ones, or without any its first
// sport's, since one file gives one run; the others are counted.
TcxActivity LegsOfOneSport(const pugi::xml_node& session) {
    Legs all;
    // FirstSport is visited first so that all.front() is the session's first sport, wherever the
    // elements stand.
    for (const std::string_view part : {"FirstSport", "NextSport"}) {
        ForEachChild(session, part, [&](const pugi::xml_node& sport) {
            if (const pugi::xml_node leg = Child(sport, "Activity")) {
                all.push_back(leg);
            }
        });
    }
    const auto sportOf = [](const pugi::xml_node& leg) {
        return std::string_view(leg.attribute("Sport").value());
    };
    TcxActivity activity;
    // Returns before all.front() is read; RunFromTcx reports the empty legs as a problem.
    if (all.empty()) {
        return activity;
    }
    const auto running = std::find_if(all.begin(), all.end(), [&](const pugi::xml_node& leg) {
        return SportNamed(sportOf(leg)) == Sport::Run;
    });
    const std::string_view chosen = sportOf(running != all.end() ? *running : all.front());
    SkippedSports leftOut;
    for (const pugi::xml_node& leg : all) {
        // Compares the Sport texts, not their kinds, so two different sports that are both Other
        // aren't merged into one run. For Running, Biking, Running the two running legs are kept
        // and the text left out is "1 ride".
        if (sportOf(leg) == chosen) {
            activity.legs.push_back(leg);
        } else {
            leftOut.Add(SportNamed(sportOf(leg)), sportOf(leg));
        }
    }
    activity.leftOut = leftOut.Text();
    return activity;
}

} // namespace

// The common end of both readers: turns a file's day into the log's and metres into miles, then
// has the run checked. 5000 m become 5 km and about 3.107 miles.
InputResult<Activity> RunFromTotals(const CalendarDate& fileDate, double seconds, double metres,
                                    std::string description, const std::string& name) {
    const LogDay date = DateOfFile(fileDate);
    Run run{date.year,
            date.month,
            date.day,
            seconds,
            metres / METRES_PER_KILOMETRE * MilesPerKilometre,
            {},
            std::move(description),
            name};
    // The texts are fitted before RunFault looks at the run, so the check judges it as it will be
    // handed on.
    const TextCuts cuts = FitImportedTexts(run.route, run.description);
    if (std::optional<std::string> fault = RunFault(run)) {
        return InputProblem{name, *fault};
    }
    // The sport is a placeholder and the notes are empty; RunFromGpx and RunFromTcx fill in both
    // after a success.
    return Activity{std::move(run), Sport::Run, {}, cuts};
}

InputResult<Activity> RunFromGpx(std::string_view text, const std::string& name) {
    // Declared here so that it outlives the nodes used below.
    pugi::xml_document document;
    InputResult<pugi::xml_node> gpx = LoadRoot(document, text, name, "gpx", "GPX");
    if (!gpx) {
        return gpx.Error();
    }
    TrackSums sums;
    std::optional<InputProblem> problem;
    // All segments of all tracks go into the same sums: one file makes one run.
    ForEachChild(gpx.Value(), "trk", [&](const pugi::xml_node& track) {
        ForEachChild(track, "trkseg", [&](const pugi::xml_node& segment) {
            if (!problem) {
                problem = SumSegment(segment, name, sums);
            }
        });
    });
    if (problem) {
        return *problem;
    }
    if (sums.points == 0) {
        return InputProblem{name, "holds no track points (routes and waypoints are no run)",
                            ProblemKind::NoActivity};
    }
    // Reached only with at least one point, so the message can speak of the points' times.
    if (!sums.firstMoment) {
        // A route planner's track: drawn, not run.
        return InputProblem{name, "no track point has a time, so the run has no day",
                            ProblemKind::NoActivity};
    }
    // The day comes from the points even when the device's totals replace their sums below.
    InputResult<CalendarDate> date = LocalDay(*sums.firstMoment, name);
    if (!date) {
        return date.Error();
    }
    std::optional<DeviceTotals> device = TrackStats(gpx.Value());
    // The lap data is a second choice, used only when the track statistics are missing or
    // incomplete.
    device = device ? device : DataLaps(gpx.Value());
    std::vector<std::string> notes;
    if (device) {
        // Time and distance are replaced together, never one alone, so that the pace comes from a
        // single source.
        sums.seconds = device->seconds;
        sums.metres = device->metres;
    } else if (sums.untimedSegments > 0) {
        // Said only when the points' own sums are used, because the device's totals don't depend
        // on which segments have times.
        notes.push_back(std::to_string(sums.untimedSegments) + " track segment" +
                        (sums.untimedSegments == 1 ? "" : "s") + " without times (" +
                        FixedNumber(sums.untimedMetres / METRES_PER_KILOMETRE, 3) +
                        " km) left out: only the timed segments were run");
    }
    InputResult<Activity> activity =
        RunFromTotals(date.Value(), sums.seconds, sums.metres, GpxName(gpx.Value()), name);
    if (activity) {
        // Set after the call because RunFromTotals returns a Run sport, and only on success, when
        // there is an Activity to write to.
        activity.Value().sport = GpxSport(gpx.Value());
        activity.Value().notes = std::move(notes);
    }
    return activity;
}

InputResult<Activity> RunFromTcx(std::string_view text, const std::string& name) {
    pugi::xml_document document;
    InputResult<pugi::xml_node> root =
        LoadRoot(document, text, name, "TrainingCenterDatabase", "TCX");
    if (!root) {
        return root.Error();
    }
    std::vector<pugi::xml_node> activities;
    // Gathers plain activities and multisport sessions alike, so that one of each also counts as
    // two and is refused below.
    for (const std::string_view kind : {"Activity", "MultiSportSession"}) {
        ForEachChild(Child(root.Value(), "Activities"), kind,
                     [&](const pugi::xml_node& activity) { activities.push_back(activity); });
    }
    if (activities.empty()) {
        return InputProblem{name, "holds no activity (courses and workouts are no run)",
                            ProblemKind::NoActivity};
    }
    // Refuses rather than choosing one, since the others would be lost without a word.
    if (activities.size() != 1) {
        return InputProblem{name, "holds " + std::to_string(activities.size()) +
                                      " activities; one file is one run, so export one per file"};
    }
    const bool isMultiSport = LocalName(activities.front()) == "MultiSportSession";
    const TcxActivity legs =
        isMultiSport ? LegsOfOneSport(activities.front()) : TcxActivity{{activities.front()}, {}};
    if (legs.legs.empty()) {
        return InputProblem{name, "its multisport session holds no activity"};
    }
    // All the legs kept have the same Sport text, so the first can speak for them in the note and
    // for the sport of the run.
    const pugi::xml_node activity = legs.legs.front();
    InputResult<LapSums> laps = SumLaps(legs.legs, name);
    if (!laps) {
        return laps.Error();
    }
    // SumLaps fails without a start, so the optional can be read here.
    InputResult<CalendarDate> date = LocalDay(*laps.Value().start, name);
    if (!date) {
        return date.Error();
    }
    double seconds = laps.Value().seconds;
    double metres = laps.Value().metres;
    std::vector<std::string> notes;
    if (!legs.leftOut.empty()) {
        notes.push_back("holds a multisport session: its " +
                        std::string(activity.attribute("Sport").value()) +
                        " legs were taken, as one run, and " + legs.leftOut + " left out");
    }
    // Measures just the legs whose laps were summed, so the two totals can be compared. With laps
    // of 5000 m and points reaching 5200 m the limit of 5050 m is passed, and 5200 m are taken.
    const TcxTrack track = MeasureTcxTrack(legs.legs);
    // A pause inside a lap runs its points' time past the lap's timer, so time alone tells only
    // when the points carry no distance.
    if (track.hasDistance ? IsBeyond(track.metres, metres)
                          : IsBeyond(track.movingSeconds, seconds)) {
        notes.push_back(LapsShortNote(laps.Value(), track));
        // Each value keeps the larger of the two, because a track that goes further in one may
        // still fall short of the laps in the other.
        seconds = std::max(seconds, track.movingSeconds);
        metres = std::max(metres, track.metres);
    }
    // A session's notes are read from the session element itself, not from the leg that was taken.
    const pugi::xml_node notesText = Child(isMultiSport ? activities.front() : activity, "Notes");
    InputResult<Activity> taken = RunFromTotals(
        date.Value(), seconds, metres, notesText ? TrimmedText(notesText) : std::string{}, name);
    if (taken) {
        taken.Value().sport = SportNamed(activity.attribute("Sport").value());
        taken.Value().notes = std::move(notes);
    }
    return taken;
}
