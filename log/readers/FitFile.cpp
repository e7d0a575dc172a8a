/*
 * Turns the bytes of one FIT file into an activity with a date, a time, a distance and a sport.
 * The decoded contents are tried from the most summed-up to the least: session totals, then lap
 * totals, then single records, and the first source that yields a Measured is used. Sessions and
 * laps are narrowed to one sport before they are added up. The result then goes through DateOf and
 * RunFromTotals, and the sport and the notes are put on last. A step that fails ends the reading
 * with an InputProblem under the name the caller gave.
 */
#include "log/readers/FitFile.h"

#include "log/readers/FitDecoder.h"
#include "log/readers/TextValues.h"
#include "log/readers/TrackFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

// No place on earth is further than this from UTC; a larger offset is a faulty clock.
constexpr int64_t LARGEST_ZONE_OFFSET = 14 * 3600;

// The common result of sessions, laps and records. A missing start or sport means that no part
// gave one, which the caller has to handle.
struct Measured {
    std::optional<int64_t> start;
    double seconds = 0.0;
    double metres = 0.0;
    std::optional<uint8_t> sport;
};

// The sums of sessions or laps; none when any lacks its time or distance.
std::optional<Measured> SumOf(const std::vector<FitTotals>& parts) {
    if (parts.empty()) {
        return std::nullopt;
    }
    Measured sum;
    for (const FitTotals& part : parts) {
        const std::optional<double> seconds =
            part.timerSeconds ? part.timerSeconds : part.elapsedSeconds;
        // One incomplete part voids the whole sum, since a total without it would be too small;
        // the caller then turns to the next source.
        if (!seconds || !part.metres) {
            return std::nullopt;
        }
        sum.seconds += *seconds;
        sum.metres += *part.metres;
        // The first start and the first sport met are kept; later parts only fill in what earlier
        // ones lacked.
        sum.start = sum.start ? sum.start : part.start;
        sum.sport = sum.sport ? sum.sport : part.sport;
    }
    return sum;
}

std::optional<uint8_t> SportOf(const FitTotals& part, std::optional<uint8_t> fileSport) {
    return part.sport ? part.sport : fileSport;
}

// The sessions (or laps) of one sport. A file of several sports (a triathlon, a ride and then a
// run) is as many activities as it has sports: the running ones are taken, or without any the
// first sport's, and the note names what was left out, since one file gives one run.
std::vector<FitTotals> OfOneSport(const std::vector<FitTotals>& parts,
                                  std::optional<uint8_t> fileSport, std::string_view kind,
                                  std::vector<std::string>& notes) {
    const auto isRunning = [&](const FitTotals& part) {
        const std::optional<uint8_t> sport = SportOf(part, fileSport);
        return sport && SportOfFitNumber(*sport) == Sport::Run;
    };
    const auto isOther = [&](const FitTotals& part) {
        return SportOf(part, fileSport) != SportOf(parts.front(), fileSport);
    };
    // An empty list returns here too, so parts.begin() can be dereferenced below.
    if (std::none_of(parts.begin(), parts.end(), isOther)) {
        return parts;
    }
    const auto running = std::find_if(parts.begin(), parts.end(), isRunning);
    // Parts are matched by FIT number, not by Sport: sessions numbered 5, 2 and 1 choose 1, and
    // the note counts 1 swim and 1 ride as left out.
    const std::optional<uint8_t> chosen =
        SportOf(*(running != parts.end() ? running : parts.begin()), fileSport);
    std::vector<FitTotals> taken;
    SkippedSports leftOut;
    for (const FitTotals& part : parts) {
        const std::optional<uint8_t> sport = SportOf(part, fileSport);
        if (sport == chosen) {
            taken.push_back(part);
        } else {
            leftOut.Add(sport ? SportOfFitNumber(*sport) : Sport::Other);
        }
    }
    notes.push_back("holds several sports: its " +
                    std::string(running != parts.end() ? "running" : "first sport's") + " " +
                    std::string(kind) + " were taken, as one run, and " + leftOut.Text() +
                    " left out");
    return taken;
}

std::optional<Measured> RecordsOf(const std::vector<FitRecord>& records) {
    Measured measured;
    std::optional<int64_t> last;
    bool hasDistance = false;
    for (const FitRecord& record : records) {
        if (record.moment) {
            measured.start = measured.start ? measured.start : record.moment;
            last = record.moment;
        }
        if (record.metres) {
            // Distances are read as a running total, so the largest one counts and a later smaller
            // value changes nothing.
            measured.metres = std::max(measured.metres, *record.metres);
            hasDistance = true;
        }
    }
    if (!measured.start || !hasDistance) {
        return std::nullopt;
    }
    // Whenever start is set, last is set with it, so it holds a value here. A single timed record
    // gives 0 seconds.
    measured.seconds = static_cast<double>(*last - *measured.start);
    return measured;
}

// The offset moves the start to local clock time before the day is cut off: 23:30 UTC with an
// offset of 7200 becomes 01:30 of the next day. Without a plausible offset LocalDateOf decides,
// and it may find no date.
std::optional<CalendarDate> DateOf(int64_t start, std::optional<int64_t> localOffset) {
    if (!localOffset || std::llabs(*localOffset) > LARGEST_ZONE_OFFSET) {
        return LocalDateOf(static_cast<double>(start));
    }
    using namespace std::chrono;
    // Rounding down, not towards zero, keeps a moment before 1970 on its own day.
    const year_month_day date{floor<days>(sys_seconds{seconds{start + *localOffset}})};
    return CalendarDate{static_cast<int32_t>(date.year()),
                        static_cast<int32_t>(static_cast<unsigned>(date.month())),
                        static_cast<int32_t>(static_cast<unsigned>(date.day()))};
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : "; ") + part;
    }
    return text;
}

} // namespace

InputResult<Activity> RunFromFit(std::span<const uint8_t> bytes, const std::string& name) {
    pb::Result<FitContents, std::string> decoded = DecodeFit(bytes);
    if (!decoded) {
        return InputProblem{name, decoded.Error()};
    }
    const FitContents& contents = decoded.Value();
    constexpr uint8_t ACTIVITY_FILE = 4;
    // A file that states no type is read on and judged by its messages.
    if (contents.fileType && *contents.fileType != ACTIVITY_FILE) {
        return InputProblem{name,
                            "holds no activity: it is a FIT file of type " +
                                std::to_string(*contents.fileType) +
                                " (settings, monitoring, courses, ...), where 4 is an activity",
                            ProblemKind::NoActivity};
    }
    std::vector<std::string> sportNotes;
    std::optional<Measured> measured =
        SumOf(OfOneSport(contents.sessions, contents.sport, "sessions", sportNotes));
    if (!measured) {
        // Notes made for the sessions would name parts that are not used once the laps take their
        // place.
        sportNotes.clear();
        measured = SumOf(OfOneSport(contents.laps, contents.sport, "laps", sportNotes));
    }
    // This stands before the attempt at records: after damage the last record need not be the end
    // of the run, so its distance could be short.
    if (!measured && !contents.damage.empty()) {
        return InputProblem{name, "is damaged (" + Joined(contents.damage) +
                                      ") and holds no session or lap totals before the damage"};
    }
    if (!measured) {
        measured = RecordsOf(contents.records);
    }
    if (!measured && contents.sessions.empty() && contents.laps.empty()) {
        // A heart-rate strap's, a device's or a day's monitoring messages: no activity was
        // recorded, which a chain of FIT files often holds beside the one that has it.
        return InputProblem{name,
                            "holds no activity: no session, lap or record with a distance, only "
                            "other messages (heart rate, device, monitoring)",
                            ProblemKind::NoActivity};
    }
    if (!measured) {
        return InputProblem{name, "holds no session, lap or record with a time and distance"};
    }
    if (!measured->start) {
        return InputProblem{name, "has no start time, so the run has no day"};
    }
    const std::optional<CalendarDate> date = DateOf(*measured->start, contents.localOffset);
    if (!date) {
        return InputProblem{name, "its start time has no local date"};
    }
    InputResult<Activity> taken =
        RunFromTotals(*date, measured->seconds, measured->metres, {}, name);
    if (!taken) {
        return taken.Error();
    }
    Activity activity = std::move(taken).Value();
    // The sport of the parts summed goes before the file's own; with neither, the sport stays as
    // RunFromTotals set it.
    const std::optional<uint8_t> sport = measured->sport ? measured->sport : contents.sport;
    if (sport) {
        activity.sport = SportOfFitNumber(*sport);
    }
    activity.notes = std::move(sportNotes);
    if (!contents.damage.empty()) {
        activity.notes.push_back("damaged (" + Joined(contents.damage) +
                                 "), read as far as it is sound: its totals were taken");
    }
    return activity;
}
