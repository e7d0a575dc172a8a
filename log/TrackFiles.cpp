#include "log/TrackFiles.h"

#include "log/TextValues.h"

#include <GeographicLib/Geodesic.hpp>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <pugixml.hpp>
#include <vector>

namespace {

constexpr double METRES_PER_KILOMETRE = 1000.0;

struct TrackPoint {
    double latitude = 0.0;
    double longitude = 0.0;
    std::optional<double> moment;
};

std::string_view LocalName(const pugi::xml_node& node) {
    const std::string_view name = node.name();
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node Child(const pugi::xml_node& node, std::string_view localName) {
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_element && LocalName(child) == localName) {
            return child;
        }
    }
    return {};
}

template <typename Visit>
void ForEachChild(const pugi::xml_node& node, std::string_view localName, Visit visit) {
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_element && LocalName(child) == localName) {
            visit(child);
        }
    }
}

int64_t LineOfOffset(std::string_view text, ptrdiff_t offset) {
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
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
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
    const std::optional<double> latitude = ParseNumber(point.attribute("lat").value());
    const std::optional<double> longitude = ParseNumber(point.attribute("lon").value());
    if (!latitude || !longitude || std::abs(*latitude) > 90.0 || std::abs(*longitude) > 180.0) {
        return InputProblem{name,
                            "track point " + std::to_string(number) + " has no valid lat and lon"};
    }
    TrackPoint parsed{*latitude, *longitude, std::nullopt};
    if (const pugi::xml_node time = Child(point, "time")) {
        parsed.moment = ParseMoment(TrimmedText(time));
        if (!parsed.moment) {
            return InputProblem{name, "track point " + std::to_string(number) + " has the time \"" +
                                          TrimmedText(time) + "\", not an ISO 8601 time"};
        }
    }
    return parsed;
}

struct TrackSums {
    double metres = 0.0;
    double seconds = 0.0;
    std::optional<double> firstMoment;
    int64_t points = 0;
};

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

void AddSegment(TrackSums& sums, const std::vector<TrackPoint>& points) {
    sums.metres += SegmentMetres(points);
    std::optional<double> first;
    std::optional<double> last;
    for (const TrackPoint& point : points) {
        if (point.moment) {
            first = first ? first : point.moment;
            last = point.moment;
        }
    }
    if (first) {
        sums.seconds += *last - *first;
        sums.firstMoment = sums.firstMoment ? sums.firstMoment : first;
    }
}

std::optional<InputProblem> SumSegment(const pugi::xml_node& segment, const std::string& name,
                                       TrackSums& sums) {
    std::vector<TrackPoint> points;
    std::optional<InputProblem> problem;
    ForEachChild(segment, "trkpt", [&](const pugi::xml_node& node) {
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
    if (!problem) {
        AddSegment(sums, points);
    }
    return problem;
}

std::string GpxName(const pugi::xml_node& gpx) {
    if (const pugi::xml_node track = Child(gpx, "trk")) {
        if (const pugi::xml_node trackName = Child(track, "name")) {
            return TrimmedText(trackName);
        }
    }
    // GPX 1.1 keeps the file's name in its metadata, GPX 1.0 directly under the root.
    const pugi::xml_node metadata = Child(gpx, "metadata");
    const pugi::xml_node fileName = Child(metadata ? metadata : gpx, "name");
    return fileName ? TrimmedText(fileName) : std::string{};
}

InputResult<Run> Finish(Run run, const std::string& name) {
    run.origin = name;
    if (std::optional<std::string> fault = RunFault(run)) {
        return InputProblem{name, *fault};
    }
    return run;
}

Run RunOn(const CalendarDate& date, double seconds, double metres, std::string description) {
    return {date.year,
            date.month,
            date.day,
            seconds,
            metres / METRES_PER_KILOMETRE * MilesPerKilometre,
            {},
            std::move(description),
            {}};
}

} // namespace

InputResult<Run> RunFromGpx(std::string_view text, const std::string& name) {
    pugi::xml_document document;
    InputResult<pugi::xml_node> gpx = LoadRoot(document, text, name, "gpx", "GPX");
    if (!gpx) {
        return gpx.Error();
    }
    TrackSums sums;
    std::optional<InputProblem> problem;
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
        return InputProblem{name, "holds no track points (routes and waypoints are no run)"};
    }
    if (!sums.firstMoment) {
        return InputProblem{name, "no track point has a time, so the run has no day"};
    }
    InputResult<CalendarDate> date = LocalDay(*sums.firstMoment, name);
    if (!date) {
        return date.Error();
    }
    return Finish(RunOn(date.Value(), sums.seconds, sums.metres, GpxName(gpx.Value())), name);
}

InputResult<Run> RunFromTcx(std::string_view text, const std::string& name) {
    pugi::xml_document document;
    InputResult<pugi::xml_node> root =
        LoadRoot(document, text, name, "TrainingCenterDatabase", "TCX");
    if (!root) {
        return root.Error();
    }
    std::vector<pugi::xml_node> activities;
    ForEachChild(Child(root.Value(), "Activities"), "Activity",
                 [&](const pugi::xml_node& activity) { activities.push_back(activity); });
    if (activities.size() != 1) {
        return InputProblem{name, "holds " + std::to_string(activities.size()) +
                                      " activities; one file is one run, so export one per file"};
    }
    double seconds = 0.0;
    double metres = 0.0;
    std::optional<double> start;
    std::optional<InputProblem> problem;
    int64_t lapNumber = 0;
    ForEachChild(activities.front(), "Lap", [&](const pugi::xml_node& lap) {
        ++lapNumber;
        const std::optional<double> lapSeconds =
            ParseNumber(Child(lap, "TotalTimeSeconds").child_value());
        const std::optional<double> lapMetres =
            ParseNumber(Child(lap, "DistanceMeters").child_value());
        if (!problem && (!lapSeconds || !lapMetres)) {
            problem = InputProblem{name, "lap " + std::to_string(lapNumber) +
                                             " has no TotalTimeSeconds or DistanceMeters"};
        }
        if (!start && lapNumber == 1) {
            start = ParseMoment(lap.attribute("StartTime").value());
        }
        seconds += lapSeconds.value_or(0.0);
        metres += lapMetres.value_or(0.0);
    });
    if (problem) {
        return *problem;
    }
    if (lapNumber == 0) {
        return InputProblem{name, "its activity has no laps"};
    }
    if (!start) {
        return InputProblem{name, "its first lap has no StartTime in ISO 8601"};
    }
    InputResult<CalendarDate> date = LocalDay(*start, name);
    if (!date) {
        return date.Error();
    }
    const pugi::xml_node notes = Child(activities.front(), "Notes");
    return Finish(RunOn(date.Value(), seconds, metres, notes ? TrimmedText(notes) : std::string{}),
                  name);
}
