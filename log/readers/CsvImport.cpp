#include "log/readers/CsvImport.h"

#include "log/readers/Csv.h"
#include "log/readers/CsvColumns.h"
#include "log/readers/DateForms.h"
#include "log/readers/ImportTexts.h"
#include "store/RunBounds.h"

#include <algorithm>
#include <cmath>
#include <iconv.h>
#include <optional>
#include <variant>

namespace {

constexpr size_t NO_COLUMN = static_cast<size_t>(-1);
constexpr size_t LONGEST_QUOTED_VALUE = 40;
// How near time / distance has to come to a pace or speed column to agree with it, and two
// distance columns to the metres in a kilometre or a mile.
constexpr double RATE_TOLERANCE = 0.03;
constexpr double METRES_PER_MILE = 1609.344;
// How near two distance columns have to come to say the same run.
constexpr double DISTANCE_TOLERANCE = 0.01;

struct Candidate {
    size_t column = NO_COLUMN;
    HeaderColumn header;
    bool isGiven = false; // by --columns: what the runner said, never second-guessed
};

// Where each part of a run is, once the header and the values have been read.
struct Layout {
    size_t count = 0; // fields in the header
    size_t date = NO_COLUMN;
    bool isUtc = false;
    DayOrder order = DayOrder::Unknown;
    size_t type = NO_COLUMN;
    size_t route = NO_COLUMN;
    size_t title = NO_COLUMN; // the activity's name: it starts the description
    size_t description = NO_COLUMN;
    std::vector<size_t> durations; // the first that holds a time, for each run
    size_t distance = NO_COLUMN;
    std::optional<ValueUnit> unit; // when the values do not carry it
    size_t unitColumn = NO_COLUMN;
    size_t spareDistance = NO_COLUMN; // for a run whose distance field is empty
    std::optional<ValueUnit> spareUnit;
    bool hasDecimalComma = false;
    size_t steps = NO_COLUMN;
    size_t cadence = NO_COLUMN;
    std::string unitTaken; // for bare distances: the unit taken and why
};

using Records = std::vector<CsvRecord>;

std::string_view FieldOf(const CsvRecord& record, size_t column) {
    return column < record.fields.size() ? std::string_view(record.fields[column])
                                         : std::string_view{};
}

std::string Quoted(std::string_view value) {
    if (value.size() > LONGEST_QUOTED_VALUE) {
        return "\"" + std::string(value.substr(0, LONGEST_QUOTED_VALUE)) + "...\"";
    }
    return "\"" + std::string(value) + "\"";
}

// "1 line", "412 lines".
std::string Counted(int64_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

bool IsExportHeader(const std::vector<std::string>& header) {
    if (header.size() != EXPORT_COLUMNS.size()) {
        return false;
    }
    for (size_t index = 0; index < header.size(); ++index) {
        if (Trim(header[index]) != EXPORT_COLUMNS[index]) {
            return false;
        }
    }
    return true;
}

Layout ExportLayout() {
    Layout layout;
    layout.count = EXPORT_COLUMNS.size();
    layout.date = 0;
    layout.durations = {2};
    layout.distance = 3;
    layout.unit = ValueUnit{calendar::DistanceUnit::Miles};
    layout.route = 7;
    layout.description = 8;
    return layout;
}

// The columns of each role, in the order of the header.
using Candidates = std::vector<Candidate>;

std::vector<Candidate> Of(const Candidates& all, ColumnRole role) {
    std::vector<Candidate> found;
    std::copy_if(all.begin(), all.end(), std::back_inserter(found),
                 [role](const Candidate& candidate) { return candidate.header.role == role; });
    return found;
}

// Puts the column --columns names for a role in place of those the header's names gave it.
std::optional<std::string> GiveColumn(Candidates& all, const std::vector<std::string>& header,
                                      const std::string& roleName, const std::string& headerName) {
    const std::optional<ColumnRole> role = RoleOfOption(roleName);
    if (!role) {
        return "--columns names no part of a run called " + Quoted(roleName) +
               " (date, duration, distance, type, route, description, unit)";
    }
    const auto found = std::find_if(header.begin(), header.end(), [&](const std::string& name) {
        return LowerCase(Trim(name)) == LowerCase(Trim(headerName));
    });
    if (found == header.end()) {
        return "--columns gives " + Quoted(headerName) + " for the " + roleName +
               ", but the header has no such column";
    }
    const auto column = static_cast<size_t>(found - header.begin());
    const bool isTime = *role == ColumnRole::Duration;
    std::erase_if(all, [&](const Candidate& candidate) {
        const ColumnRole had = candidate.header.role;
        const bool isSameRole =
            had == *role ||
            (isTime && (had == ColumnRole::MovingTime || had == ColumnRole::ElapsedTime));
        return isSameRole || candidate.column == column;
    });
    HeaderColumn given = ColumnNamed(*found).value_or(HeaderColumn{});
    given.role = *role;
    all.push_back({column, given, true});
    return std::nullopt;
}

// The header's columns, with those --columns names put in place of what their names say.
InputResult<Candidates> CandidatesOf(const std::vector<std::string>& header,
                                     const CsvOptions& options) {
    Candidates all;
    for (size_t column = 0; column < header.size(); ++column) {
        if (const std::optional<HeaderColumn> named = ColumnNamed(header[column])) {
            all.push_back({column, *named});
        }
    }
    for (const auto& [roleName, headerName] : options.columns) {
        if (std::optional<std::string> problem = GiveColumn(all, header, roleName, headerName)) {
            return InputProblem{{}, *problem};
        }
    }
    return all;
}

// The median of b / a over the records where both are numbers above 0.
std::optional<double> MedianRatio(const Records& records, size_t a, size_t b, bool hasComma) {
    std::vector<double> ratios;
    for (size_t index = 1; index < records.size(); ++index) {
        const auto first = ParseLocalNumber(FieldOf(records[index], a), hasComma);
        const auto second = ParseLocalNumber(FieldOf(records[index], b), hasComma);
        if (first && second && *first > 0.0 && *second > 0.0) {
            ratios.push_back(*second / *first);
        }
    }
    if (ratios.empty()) {
        return std::nullopt;
    }
    std::nth_element(ratios.begin(),
                     ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
    return ratios[ratios.size() / 2];
}

bool IsNear(double value, double expected) {
    return std::abs(value / expected - 1.0) < RATE_TOLERANCE;
}

struct MetresPair {
    Candidate metres;
    Candidate other; // in kilometres or miles, for a run whose metres are left empty
};

// Of two distance columns with no unit in their names, one in metres beside one in kilometres or
// miles (a bulk export gives both): the metres, which need no other unit, and the other, whose
// unit the two columns' ratio tells.
std::optional<MetresPair> MetresColumn(const Records& records, const std::vector<Candidate>& all,
                                       bool hasComma) {
    for (const Candidate& a : all) {
        for (const Candidate& b : all) {
            // A column beside itself is no pair: its ratio is not worth a pass over the file.
            if (a.column == b.column) {
                continue;
            }
            const std::optional<double> ratio = MedianRatio(records, a.column, b.column, hasComma);
            if (!ratio) {
                continue;
            }
            const bool isKilometres = IsNear(*ratio, METRES_PER_KILOMETRE);
            if (isKilometres || IsNear(*ratio, METRES_PER_MILE)) {
                MetresPair pair{b, a};
                pair.metres.header.unit = METRES;
                pair.other.header.unit = ValueUnit{isKilometres ? calendar::DistanceUnit::Kilometres
                                                                : calendar::DistanceUnit::Miles};
                return pair;
            }
        }
    }
    return std::nullopt;
}

// A number followed by an optional unit: "5:30 /km", "10.2 km/h", "3.1 mi".
std::pair<std::string_view, std::string_view> NumberAndUnit(std::string_view text) {
    text = Trim(text);
    const size_t unitStart = text.find_first_not_of("0123456789.,:+-eE");
    if (unitStart == std::string_view::npos || unitStart == 0) {
        return {text, {}};
    }
    return {Trim(text.substr(0, unitStart)), Trim(text.substr(unitStart))};
}

std::optional<double> DurationOf(std::string_view text, bool hasComma) {
    std::string plain(Trim(text));
    if (hasComma) {
        std::replace(plain.begin(), plain.end(), ',', '.');
    }
    return ParseDuration(plain);
}

// The first time above 0 of the time columns; else the first time there is, a 0 for the run's
// check to speak of.
std::optional<double> RunSeconds(const CsvRecord& record, const Layout& layout) {
    std::optional<double> first;
    for (const size_t column : layout.durations) {
        const auto seconds = DurationOf(FieldOf(record, column), layout.hasDecimalComma);
        if (seconds && *seconds > 0.0) {
            return seconds;
        }
        first = first ? first : seconds;
    }
    return first;
}

// Miles per hour a pace or speed field says, when it or its header names its unit.
std::optional<double> RateMilesPerHour(std::string_view text, const Candidate& rate,
                                       bool hasComma) {
    const auto [number, unitText] = NumberAndUnit(text);
    RateUnit unit{rate.header.unit, rate.header.isSpeedPerSecond};
    if (!unitText.empty()) {
        unit = RateUnitIn(unitText);
    }
    if (!unit.unit) {
        return std::nullopt;
    }
    if (rate.header.role == ColumnRole::Pace) {
        const std::optional<double> secondsPerUnit = DurationOf(number, hasComma);
        return secondsPerUnit && *secondsPerUnit > 0.0
                   ? std::optional(3600.0 * MilesPerValue(*unit.unit) / *secondsPerUnit)
                   : std::nullopt;
    }
    const std::optional<double> speed = ParseLocalNumber(number, hasComma);
    if (!speed || *speed <= 0.0) {
        return std::nullopt;
    }
    return *speed * MilesPerValue(*unit.unit) * (unit.isSpeedPerSecond ? 3600.0 : 1.0);
}

// The unit of bare distances that time / distance agrees with in the pace and speed columns,
// when it agrees with one unit only.
std::optional<ValueUnit> UnitFromRates(const Records& records, const Layout& layout,
                                       const std::vector<Candidate>& rates) {
    int64_t milesAgree = 0;
    int64_t kilometresAgree = 0;
    for (size_t index = 1; index < records.size(); ++index) {
        const CsvRecord& record = records[index];
        const std::optional<double> seconds = RunSeconds(record, layout);
        const auto distance =
            ParseLocalNumber(FieldOf(record, layout.distance), layout.hasDecimalComma);
        if (!seconds || *seconds <= 0.0 || !distance || *distance <= 0.0) {
            continue;
        }
        for (const Candidate& rate : rates) {
            const auto said =
                RateMilesPerHour(FieldOf(record, rate.column), rate, layout.hasDecimalComma);
            if (said) {
                milesAgree += IsNear(*distance * 3600.0 / *seconds, *said) ? 1 : 0;
                kilometresAgree +=
                    IsNear(*distance * MilesPerKilometre * 3600.0 / *seconds, *said) ? 1 : 0;
            }
        }
    }
    if ((milesAgree > 0) == (kilometresAgree > 0)) {
        return std::nullopt;
    }
    return ValueUnit{milesAgree > 0 ? calendar::DistanceUnit::Miles
                                    : calendar::DistanceUnit::Kilometres};
}

// A running stride, in metres, and a running cadence, in steps a minute: what a runner's steps
// give in the distance's right unit. A cadence outside its range (a ride's, one counted per foot)
// tells nothing.
constexpr double SHORTEST_STRIDE = 0.8;
constexpr double LONGEST_STRIDE = 1.5;
constexpr double FEWEST_STEPS_A_MINUTE = 120.0;
constexpr double MOST_STEPS_A_MINUTE = 240.0;

std::string_view UnitWord(calendar::DistanceUnit unit) {
    return unit == calendar::DistanceUnit::Miles ? "miles" : "kilometres";
}

calendar::DistanceUnit OtherUnit(calendar::DistanceUnit unit) {
    return unit == calendar::DistanceUnit::Miles ? calendar::DistanceUnit::Kilometres
                                                 : calendar::DistanceUnit::Miles;
}

// A count with or without its thousands grouped ("8,123", "8.123", "8 123", "8123").
std::optional<double> ParseCount(std::string_view text, bool hasComma) {
    text = Trim(text);
    std::string digits;
    size_t group = 0;
    bool isGrouped = false;
    for (const char character : text) {
        if (character >= '0' && character <= '9') {
            digits += character;
            ++group;
        } else if ((character == ',' || character == '.' || character == ' ' ||
                    character == '\'') &&
                   !digits.empty() && (!isGrouped || group == 3)) {
            isGrouped = true;
            group = 0;
        } else {
            return ParseLocalNumber(text, hasComma);
        }
    }
    if (digits.empty() || (isGrouped && group != 3)) {
        return ParseLocalNumber(text, hasComma);
    }
    return ParseNumber(digits);
}

bool IsRunRecord(const CsvRecord& record, const Layout& layout) {
    return layout.type == NO_COLUMN || SportNamed(FieldOf(record, layout.type)) == Sport::Run;
}

// The steps of a run: its steps column, else its cadence over its time.
std::optional<double> StepsOf(const CsvRecord& record, const Layout& layout) {
    if (layout.steps != NO_COLUMN) {
        const auto steps = ParseCount(FieldOf(record, layout.steps), layout.hasDecimalComma);
        if (steps && *steps > 0.0) {
            return steps;
        }
    }
    if (layout.cadence == NO_COLUMN) {
        return std::nullopt;
    }
    const auto cadence = ParseLocalNumber(FieldOf(record, layout.cadence), layout.hasDecimalComma);
    const std::optional<double> seconds = RunSeconds(record, layout);
    if (!cadence || *cadence < FEWEST_STEPS_A_MINUTE || *cadence > MOST_STEPS_A_MINUTE ||
        !seconds || *seconds <= 0.0) {
        return std::nullopt;
    }
    return *cadence * *seconds / 60.0;
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

bool IsRunningStride(double metres) {
    return metres >= SHORTEST_STRIDE && metres <= LONGEST_STRIDE;
}

// What the steps of the runs say of their bare distances' unit: the stride each unit gives.
struct StrideEvidence {
    int64_t lines = 0;
    int64_t inKilometres = 0; // lines whose stride read as kilometres is a running stride
    int64_t inMiles = 0;
    double kilometreStride = 0.0; // the median, in metres
    double mileStride = 0.0;

    // The unit whose stride is a running one on more than two lines in three, while the other's
    // is not on most.
    std::optional<calendar::DistanceUnit> Unit() const {
        const auto isClear = [this](int64_t in, int64_t other) {
            return in * 3 > lines * 2 && other * 2 < lines;
        };
        if (lines > 0 && isClear(inKilometres, inMiles)) {
            return calendar::DistanceUnit::Kilometres;
        }
        if (lines > 0 && isClear(inMiles, inKilometres)) {
            return calendar::DistanceUnit::Miles;
        }
        return std::nullopt;
    }
    // "412 lines read as kilometres give a stride of 1.05 m, as miles 1.69 m".
    std::string Text(calendar::DistanceUnit first) const {
        const bool isKilometres = first == calendar::DistanceUnit::Kilometres;
        return Counted(lines, "line", "lines") + " read as " + std::string(UnitWord(first)) +
               (lines == 1 ? " gives" : " give") + " a stride of " +
               FixedNumber(isKilometres ? kilometreStride : mileStride, 2) + " m, as " +
               std::string(UnitWord(OtherUnit(first))) + " " +
               FixedNumber(isKilometres ? mileStride : kilometreStride, 2) + " m";
    }
    // The unit whose stride comes nearer a running one.
    calendar::DistanceUnit Likelier() const {
        const double middle = std::sqrt(SHORTEST_STRIDE * LONGEST_STRIDE);
        return lines > 0 && std::abs(std::log(mileStride / middle)) <
                                std::abs(std::log(kilometreStride / middle))
                   ? calendar::DistanceUnit::Miles
                   : calendar::DistanceUnit::Kilometres;
    }
};

StrideEvidence StrideEvidenceOf(const Records& records, const Layout& layout) {
    StrideEvidence evidence;
    if (layout.steps == NO_COLUMN && layout.cadence == NO_COLUMN) {
        return evidence;
    }
    std::vector<double> kilometreStrides;
    std::vector<double> mileStrides;
    for (size_t index = 1; index < records.size(); ++index) {
        const CsvRecord& record = records[index];
        const auto distance =
            ParseLocalNumber(FieldOf(record, layout.distance), layout.hasDecimalComma);
        const std::optional<double> steps = StepsOf(record, layout);
        if (!IsRunRecord(record, layout) || !distance || *distance <= 0.0 || !steps) {
            continue;
        }
        kilometreStrides.push_back(*distance * METRES_PER_KILOMETRE / *steps);
        mileStrides.push_back(*distance * METRES_PER_MILE / *steps);
        ++evidence.lines;
        evidence.inKilometres += IsRunningStride(kilometreStrides.back()) ? 1 : 0;
        evidence.inMiles += IsRunningStride(mileStrides.back()) ? 1 : 0;
    }
    evidence.kilometreStride = Median(std::move(kilometreStrides));
    evidence.mileStride = Median(std::move(mileStrides));
    return evidence;
}

// The runner's answer to whether bare distances are in the likelier unit; none for a no or no
// answer.
std::optional<calendar::DistanceUnit>
AskedUnit(const std::string& name, const StrideEvidence& stride, const CsvOptions& options) {
    const calendar::DistanceUnit proposed = stride.Likelier();
    std::string question = name + ": distances without a unit";
    question += stride.lines > 0 ? "; " + stride.Text(proposed) + "."
                                 : ", and no steps or cadence beside them tell the unit.";
    question += " Read them as " + std::string(UnitWord(proposed)) + "? [Y/n]";
    const std::optional<std::string> answer = options.ask(question);
    const std::string said = answer ? LowerCase(Trim(*answer)) : std::string("n");
    if (said.empty() || said == "y" || said == "yes") {
        return proposed;
    }
    return std::nullopt;
}

// A decimal comma: a comma in a number with other than three digits after it ("10,02"), or any
// comma in a number of a file whose fields are parted by semicolons or tabs.
bool HasDecimalComma(const Records& records, size_t column, char separator) {
    for (size_t index = 1; index < records.size(); ++index) {
        const std::string_view number = NumberAndUnit(FieldOf(records[index], column)).first;
        const size_t comma = number.rfind(',');
        if (comma == std::string_view::npos || number.find('.') != std::string_view::npos) {
            continue;
        }
        if (separator != ',' || number.size() - comma - 1 != 3) {
            return true;
        }
    }
    return false;
}

DayOrder SlashOrderOfFile(const Records& records, size_t column) {
    bool isMonthFirst = false;
    bool isDayFirst = false;
    for (size_t index = 1; index < records.size(); ++index) {
        const DayOrder order = SlashOrderOf(FieldOf(records[index], column));
        isMonthFirst |= order == DayOrder::MonthFirst;
        isDayFirst |= order == DayOrder::DayFirst;
    }
    if (isMonthFirst == isDayFirst) {
        return DayOrder::Unknown;
    }
    return isMonthFirst ? DayOrder::MonthFirst : DayOrder::DayFirst;
}

bool IsTimeRole(ColumnRole role) {
    return role == ColumnRole::Duration || role == ColumnRole::MovingTime ||
           role == ColumnRole::ElapsedTime;
}

// "15:41" or "16:44:57": hours of a day, then minutes and maybe seconds of two digits each.
bool IsClockForm(std::string_view text) {
    std::vector<std::string_view> parts;
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find(':', at), text.size());
        parts.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    const auto isDigits = [](std::string_view part, size_t least, size_t most) {
        return part.size() >= least && part.size() <= most &&
               part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (parts.size() < 2 || parts.size() > 3 || !isDigits(parts[0], 1, 2) ||
        std::stoi(std::string(parts[0])) > 23) {
        return false;
    }
    return std::all_of(parts.begin() + 1, parts.end(), [&](std::string_view part) {
        return isDigits(part, 2, 2) && std::stoi(std::string(part)) < 60;
    });
}

// Whether every value of the column that is not empty is a time of day, and one is.
bool HoldsClockTimes(const Records& records, size_t column) {
    bool isAny = false;
    for (size_t index = 1; index < records.size(); ++index) {
        const std::string_view text = Trim(FieldOf(records[index], column));
        if (!text.empty() && !IsClockForm(text)) {
            return false;
        }
        isAny |= !text.empty();
    }
    return isAny;
}

// The miles a distance field may stand for: in the unit its value or header names, else in
// either unit.
std::vector<double> MilesReadings(std::string_view text, const Candidate& distance) {
    const auto [number, unitText] = NumberAndUnit(text);
    const std::optional<double> value = ParseLocalNumber(number, number.find('.') == number.npos);
    if (!value || *value <= 0.0) {
        return {};
    }
    const std::optional<ValueUnit> unit =
        unitText.empty() ? distance.header.unit : UnitNamed(unitText);
    if (unit) {
        return {*value * MilesPerValue(*unit)};
    }
    return {*value, *value * MilesPerKilometre};
}

// Whether the column's times, read as durations, make an unlikely run in every reading of the
// distance on most lines that have both.
bool IsUnlikelyAsDuration(const Records& records, size_t column, const Candidate& distance) {
    int64_t lines = 0;
    int64_t unlikely = 0;
    for (size_t index = 1; index < records.size(); ++index) {
        const std::optional<double> seconds = DurationOf(FieldOf(records[index], column), false);
        const std::vector<double> readings =
            MilesReadings(FieldOf(records[index], distance.column), distance);
        if (!seconds || *seconds <= 0.0 || readings.empty()) {
            continue;
        }
        ++lines;
        unlikely += std::all_of(readings.begin(), readings.end(),
                                [&](double miles) { return UnlikelyRunOf(*seconds, miles); })
                        ? 1
                        : 0;
    }
    return lines > 0 && unlikely * 2 > lines;
}

// Columns that hold the time of day a run started, whatever their names say: a date column of
// clock times beside another date, and a time column of clock times beside a date whose values,
// read as durations, make unlikely runs ("Tijd_x": 15:41, 16:44:57 for 10 km). Neither is ever
// the duration.
void MarkClockTimes(Candidates& all, const Records& records) {
    const auto dates = [&] {
        return std::count_if(all.begin(), all.end(), [](const Candidate& candidate) {
            return candidate.header.role == ColumnRole::Date;
        });
    };
    const std::vector<Candidate> distances = Of(all, ColumnRole::Distance);
    for (Candidate& candidate : all) {
        if (candidate.isGiven || !HoldsClockTimes(records, candidate.column)) {
            continue;
        }
        const bool isClockDate = candidate.header.role == ColumnRole::Date && dates() > 1;
        const bool isClockTime = IsTimeRole(candidate.header.role) && dates() > 0 &&
                                 !distances.empty() &&
                                 IsUnlikelyAsDuration(records, candidate.column, distances[0]);
        if (isClockDate || isClockTime) {
            candidate.header.role = ColumnRole::ClockTime;
        }
    }
}

std::string_view RoleWord(ColumnRole role) {
    switch (role) {
    case ColumnRole::Date:
        return "date";
    case ColumnRole::Distance:
        return "distance";
    case ColumnRole::MovingTime:
        return "moving time";
    case ColumnRole::ElapsedTime:
        return "elapsed time";
    default:
        return "duration";
    }
}

std::string_view OptionWord(ColumnRole role) {
    return IsTimeRole(role) ? "duration" : RoleWord(role);
}

// Whether two fields of one role say the same: the same day, times within a second, distances
// within a hundredth (or one in metres beside one in kilometres or miles, `isMetresPair`).
bool Agree(ColumnRole role, std::string_view a, std::string_view b, const Candidate& aColumn,
           const Candidate& bColumn, bool isMetresPair) {
    if (Trim(a).empty() || Trim(b).empty() || isMetresPair) {
        return true;
    }
    if (role == ColumnRole::Date) {
        const auto x = ParseDateStamp(a, DayOrder::Unknown);
        const auto y = ParseDateStamp(b, DayOrder::Unknown);
        return !x || !y ||
               (x->date.year == y->date.year && x->date.month == y->date.month &&
                x->date.day == y->date.day);
    }
    if (IsTimeRole(role)) {
        const auto x = DurationOf(a, false);
        const auto y = DurationOf(b, false);
        return !x || !y || std::abs(*x - *y) < 1.0;
    }
    const std::vector<double> x = MilesReadings(a, aColumn);
    const std::vector<double> y = MilesReadings(b, bColumn);
    // Of bare distances each reading is tried: the same number agrees in either unit.
    return x.empty() || y.empty() || std::any_of(x.begin(), x.end(), [&](double one) {
               return std::any_of(y.begin(), y.end(), [&](double other) {
                   return std::abs(one - other) <= DISTANCE_TOLERANCE * std::max(one, other);
               });
           });
}

// Two columns that both fit one role (two distances, two dates, two durations of one kind) and
// whose values differ on a line: refused, since taking either would be a guess.
std::optional<std::string> ConflictOf(const Candidates& all, const Records& records,
                                      char separator) {
    const std::vector<std::string>& header = records.front().fields;
    for (const ColumnRole role : {ColumnRole::Date, ColumnRole::Distance, ColumnRole::Duration,
                                  ColumnRole::MovingTime, ColumnRole::ElapsedTime}) {
        std::vector<Candidate> same = Of(all, role);
        std::optional<MetresPair> pair;
        if (role == ColumnRole::Distance) {
            std::vector<Candidate> bare;
            std::copy_if(same.begin(), same.end(), std::back_inserter(bare),
                         [](const Candidate& c) { return !c.header.unit; });
            // A pair takes two bare columns; with fewer, the passes over the file for the
            // decimal comma and the ratios would find none.
            pair = bare.size() < 2
                       ? std::nullopt
                       : MetresColumn(records, bare,
                                      HasDecimalComma(records, bare[0].column, separator));
        }
        for (size_t i = 0; i < same.size(); ++i) {
            for (size_t j = i + 1; j < same.size(); ++j) {
                const size_t a = same[i].column;
                const size_t b = same[j].column;
                const bool isMetresPair =
                    pair && ((pair->metres.column == a && pair->other.column == b) ||
                             (pair->metres.column == b && pair->other.column == a));
                for (size_t index = 1; index < records.size(); ++index) {
                    const std::string_view first = FieldOf(records[index], a);
                    const std::string_view second = FieldOf(records[index], b);
                    if (!Agree(role, first, second, same[i], same[j], isMetresPair)) {
                        return "the columns " + Quoted(header[a]) + " and " + Quoted(header[b]) +
                               " could both be the " + std::string(RoleWord(role)) +
                               ", and their values differ on line " +
                               std::to_string(records[index].line) + " (" + Quoted(first) +
                               " and " + Quoted(second) +
                               "): name the one to take with --columns " +
                               std::string(OptionWord(role)) + "=HEADER";
                    }
                }
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> MissingRoles(const Candidates& all) {
    std::string missing;
    const bool hasTime = !Of(all, ColumnRole::Duration).empty() ||
                         !Of(all, ColumnRole::MovingTime).empty() ||
                         !Of(all, ColumnRole::ElapsedTime).empty();
    for (const auto& [isThere, roleName] :
         {std::pair{!Of(all, ColumnRole::Date).empty(), "date"}, std::pair{hasTime, "duration"},
          std::pair{!Of(all, ColumnRole::Distance).empty(), "distance"}}) {
        if (!isThere) {
            missing += missing.empty() ? roleName : std::string(" nor ") + roleName;
        }
    }
    if (missing.empty()) {
        return std::nullopt;
    }
    return "the header names no " + missing +
           " column (name them with --columns date=...,duration=...,distance=...)";
}

// Without a duration among columns that only hold times of day: which they are.
std::optional<std::string> NoClearDuration(const Candidates& all, const Records& records) {
    const std::vector<Candidate> clocks = Of(all, ColumnRole::ClockTime);
    if (clocks.empty() || std::any_of(all.begin(), all.end(), [](const Candidate& candidate) {
            return IsTimeRole(candidate.header.role);
        })) {
        return std::nullopt;
    }
    std::string names;
    for (const Candidate& clock : clocks) {
        names += (names.empty() ? "" : ", ") + Quoted(records.front().fields[clock.column]);
    }
    return "no column is clearly the duration: " + names +
           (clocks.size() == 1 ? " holds" : " hold") +
           " times of day beside the date, no durations; name the duration with --columns "
           "duration=HEADER";
}

size_t FirstColumn(const Candidates& all, ColumnRole role) {
    const std::vector<Candidate> found = Of(all, role);
    return found.empty() ? NO_COLUMN : found.front().column;
}

// The unit of distances that nothing in the file names: the one --distance-unit gives, else the
// one the steps' stride tells, else the runner's answer; else the refusal.
std::optional<std::string> UnitOfBareDistances(Layout& layout, const Records& records,
                                               const std::string& name, const CsvOptions& options) {
    if (records.size() <= 1) {
        return std::nullopt;
    }
    const StrideEvidence stride = StrideEvidenceOf(records, layout);
    const std::optional<calendar::DistanceUnit> strideUnit = stride.Unit();
    std::optional<calendar::DistanceUnit> unit = options.distanceUnit;
    if (unit) {
        layout.unitTaken = std::string(UnitWord(*unit)) + ", as --distance-unit says";
        if (strideUnit && *strideUnit != *unit) {
            layout.unitTaken += ", though " + stride.Text(*strideUnit);
        }
    } else if (strideUnit) {
        unit = strideUnit;
        layout.unitTaken = std::string(UnitWord(*unit)) + ": " + stride.Text(*unit);
    } else if (options.ask) {
        unit = AskedUnit(name, stride, options);
        layout.unitTaken = unit ? std::string(UnitWord(*unit)) + ", as answered" : "";
    }
    if (unit) {
        layout.unit = ValueUnit{*unit};
        return std::nullopt;
    }
    std::string refusal = "the distances have no unit and nothing in the file tells miles from "
                          "kilometres";
    if (stride.lines > 0) {
        refusal += " (" + stride.Text(stride.Likelier()) + ")";
    }
    return refusal + ": give --distance-unit mi or --distance-unit km";
}

// The distance column and its unit, when the values do not carry one.
std::optional<std::string> PlaceDistance(Layout& layout, const Records& records,
                                         const Candidates& all, char separator,
                                         const std::string& name, const CsvOptions& options) {
    std::vector<Candidate> distances = Of(all, ColumnRole::Distance);
    const auto named = std::find_if(distances.begin(), distances.end(),
                                    [](const Candidate& c) { return c.header.unit.has_value(); });
    Candidate chosen = named != distances.end() ? *named : distances.front();
    layout.hasDecimalComma = HasDecimalComma(records, chosen.column, separator);
    if (named == distances.end() && distances.size() > 1) {
        if (const auto pair = MetresColumn(records, distances, layout.hasDecimalComma)) {
            chosen = pair->metres;
            layout.spareDistance = pair->other.column;
            layout.spareUnit = pair->other.header.unit;
        }
    }
    layout.distance = chosen.column;
    layout.unit = chosen.header.unit;
    layout.unitColumn = FirstColumn(all, ColumnRole::Unit);
    if (layout.unit || layout.unitColumn != NO_COLUMN) {
        return std::nullopt;
    }
    for (size_t index = 1; index < records.size(); ++index) {
        if (!NumberAndUnit(FieldOf(records[index], layout.distance)).second.empty()) {
            return std::nullopt; // the values carry their units
        }
    }
    std::vector<Candidate> rates = Of(all, ColumnRole::Pace);
    const std::vector<Candidate> speeds = Of(all, ColumnRole::Speed);
    rates.insert(rates.end(), speeds.begin(), speeds.end());
    layout.unit = UnitFromRates(records, layout, rates);
    if (layout.unit) {
        layout.unitTaken =
            std::string(UnitWord(layout.unit->unit)) + ", as its pace or speed column agrees";
        return std::nullopt;
    }
    return UnitOfBareDistances(layout, records, name, options);
}

InputResult<Layout> LayoutOf(const Records& records, char separator, const std::string& name,
                             const CsvOptions& options) {
    const std::vector<std::string>& header = records.front().fields;
    if (IsExportHeader(header) && options.columns.empty()) {
        return ExportLayout();
    }
    InputResult<Candidates> all = CandidatesOf(header, options);
    if (!all) {
        return all.Error();
    }
    MarkClockTimes(all.Value(), records);
    if (std::optional<std::string> unclear = NoClearDuration(all.Value(), records)) {
        return InputProblem{{}, *unclear};
    }
    if (std::optional<std::string> missing = MissingRoles(all.Value())) {
        return InputProblem{{}, *missing};
    }
    if (std::optional<std::string> conflict = ConflictOf(all.Value(), records, separator)) {
        return InputProblem{{}, *conflict};
    }
    Layout layout;
    layout.count = header.size();
    const Candidate date = Of(all.Value(), ColumnRole::Date).front();
    layout.date = date.column;
    layout.isUtc = date.header.isUtc;
    layout.order = SlashOrderOfFile(records, layout.date);
    layout.type = FirstColumn(all.Value(), ColumnRole::Type);
    layout.route = FirstColumn(all.Value(), ColumnRole::Route);
    layout.title = FirstColumn(all.Value(), ColumnRole::Title);
    layout.description = FirstColumn(all.Value(), ColumnRole::Description);
    for (const ColumnRole role :
         {ColumnRole::MovingTime, ColumnRole::Duration, ColumnRole::ElapsedTime}) {
        for (const Candidate& time : Of(all.Value(), role)) {
            layout.durations.push_back(time.column);
        }
    }
    layout.steps = FirstColumn(all.Value(), ColumnRole::Steps);
    layout.cadence = FirstColumn(all.Value(), ColumnRole::Cadence);
    if (std::optional<std::string> problem =
            PlaceDistance(layout, records, all.Value(), separator, name, options)) {
        return InputProblem{{}, *problem};
    }
    return layout;
}

std::variant<double, std::string> MilesOf(const CsvRecord& record, const Layout& layout) {
    std::string_view text = FieldOf(record, layout.distance);
    std::optional<ValueUnit> unit = layout.unit;
    if (Trim(text).empty() && layout.spareDistance != NO_COLUMN) {
        text = FieldOf(record, layout.spareDistance);
        unit = layout.spareUnit;
    }
    const auto [number, unitText] = NumberAndUnit(text);
    if (!unitText.empty()) {
        unit = UnitNamed(unitText);
    } else if (layout.unitColumn != NO_COLUMN) {
        unit = UnitNamed(FieldOf(record, layout.unitColumn));
        if (!unit) {
            return "the unit " + Quoted(FieldOf(record, layout.unitColumn)) +
                   " is neither mi nor km";
        }
    }
    const std::optional<double> value = ParseLocalNumber(number, layout.hasDecimalComma);
    if (value && unitText.empty() && !unit) {
        return "the distance " + Quoted(text) + " has no unit: write \"5 km\" or \"3.1 mi\"";
    }
    if (!value || !unit) {
        return "the distance " + Quoted(text) + " is not a number with mi or km";
    }
    return *value * MilesPerValue(*unit);
}

std::variant<CalendarDate, std::string> DayOf(const CsvRecord& record, const Layout& layout) {
    const std::string_view text = FieldOf(record, layout.date);
    const std::optional<DateStamp> stamp = ParseDateStamp(text, layout.order);
    if (!stamp && IsDateForm(text, layout.order)) {
        return "the date " + Quoted(text) + " is not a day of the calendar";
    }
    if (!stamp && HasTwoDigitYear(text)) {
        return "the date " + Quoted(text) +
               " has a year of two digits, which does not tell the century: write the year in "
               "full (31-5-2010)";
    }
    if (!stamp) {
        return "the date " + Quoted(text) +
               " is not a day in a form this import reads (2024-05-01, 2024-05-01 07:30:12, "
               "Aug 28, 2019, 3:21:51 AM, 1.5.2023, 5/1/2023, 31-5-2023)";
    }
    if (stamp->isSlashForm && layout.order == DayOrder::Unknown) {
        return "the date " + Quoted(text) +
               " can be read day first or month first, and no date in the file tells which";
    }
    const std::optional<CalendarDate> day = LocalDayOf(*stamp, layout.isUtc);
    if (!day) {
        return "the date " + Quoted(text) + " has no day in the local time zone";
    }
    return *day;
}

// The run of one record, or what is wrong with it.
std::variant<Run, std::string> RunOfRecord(const CsvRecord& record, const Layout& layout,
                                           TextCuts& cuts) {
    if (record.fields.size() != layout.count) {
        return std::to_string(record.fields.size()) + " fields where the header has " +
               std::to_string(layout.count) + " (a separator in an unquoted text?)";
    }
    std::variant<CalendarDate, std::string> day = DayOf(record, layout);
    if (auto* fault = std::get_if<std::string>(&day)) {
        return std::move(*fault);
    }
    const std::optional<double> seconds = RunSeconds(record, layout);
    if (!seconds) {
        return "the duration " + Quoted(FieldOf(record, layout.durations.front())) +
               " is neither seconds nor h:mm:ss";
    }
    std::variant<double, std::string> miles = MilesOf(record, layout);
    if (auto* fault = std::get_if<std::string>(&miles)) {
        return std::move(*fault);
    }
    const LogDay date = DateOfFile(std::get<CalendarDate>(day));
    const std::string_view title = Trim(FieldOf(record, layout.title));
    const std::string_view notes = FieldOf(record, layout.description);
    std::string description(title);
    description += title.empty() || notes.empty() ? "" : ": ";
    description += notes;
    Run run{date.year,
            date.month,
            date.day,
            *seconds,
            std::get<double>(miles),
            std::string(FieldOf(record, layout.route)),
            std::move(description),
            {}};
    cuts = FitImportedTexts(run.route, run.description);
    if (std::optional<std::string> fault = RunFault(run)) {
        return *fault;
    }
    return run;
}

// Byte order marks of UTF-16, in which a spreadsheet saves "Unicode text".
constexpr std::string_view UTF16_LITTLE_ENDIAN_MARK = "\xFF\xFE";
constexpr std::string_view UTF16_BIG_ENDIAN_MARK = "\xFE\xFF";

bool IsUtf16(std::string_view text) {
    return text.starts_with(UTF16_LITTLE_ENDIAN_MARK) || text.starts_with(UTF16_BIG_ENDIAN_MARK);
}

// The UTF-16 text after its byte order mark, in UTF-8; none when it is not whole UTF-16.
std::optional<std::string> Utf8OfUtf16(std::string_view text) {
    const char* encoding = text.starts_with(UTF16_BIG_ENDIAN_MARK) ? "UTF-16BE" : "UTF-16LE";
    text.remove_prefix(UTF16_LITTLE_ENDIAN_MARK.size());
    const iconv_t converter = iconv_open("UTF-8", encoding);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    // Two bytes of UTF-16 make at most three of UTF-8, and four (a pair) four.
    std::string converted(text.size() / 2 * 3, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* out = converted.data();
    size_t outLeft = converted.size();
    const size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    if (done == static_cast<size_t>(-1) || inLeft != 0) {
        return std::nullopt;
    }
    converted.resize(converted.size() - outLeft);
    return converted;
}

void TakeRecord(FileRuns& file, const CsvRecord& record, const Layout& layout,
                const std::string& name, const CsvOptions& options) {
    bool isOtherSport = false;
    if (layout.type != NO_COLUMN && record.fields.size() == layout.count) {
        const std::string_view type = FieldOf(record, layout.type);
        const Sport sport = SportNamed(type);
        if (sport != Sport::Run && !options.takesAllSports) {
            file.notes.skipped.Add(sport, type);
            return;
        }
        isOtherSport = sport != Sport::Run;
    }
    const std::string where = name + " line " + std::to_string(record.line);
    TextCuts cuts;
    std::variant<Run, std::string> run = RunOfRecord(record, layout, cuts);
    if (auto* fault = std::get_if<std::string>(&run)) {
        file.problems.push_back({where, std::move(*fault)});
        return;
    }
    file.runs.push_back(std::move(std::get<Run>(run)));
    file.runs.back().origin = where;
    file.runs.back().isOtherSport = isOtherSport;
    file.notes.routesCut += cuts.isRouteCut ? 1 : 0;
    file.notes.descriptionsCut += cuts.isDescriptionCut ? 1 : 0;
}

} // namespace

void ImportNotes::Add(const ImportNotes& other) {
    skipped.Add(other.skipped);
    routesCut += other.routesCut;
    descriptionsCut += other.descriptionsCut;
    unitsTaken.insert(unitsTaken.end(), other.unitsTaken.begin(), other.unitsTaken.end());
}

FileRuns RunsFromCsv(std::string_view text, const std::string& name, const CsvOptions& options) {
    FileRuns file;
    std::optional<std::string> utf8;
    if (IsUtf16(text)) {
        utf8 = Utf8OfUtf16(text);
        if (!utf8) {
            file.problems.push_back({name, "is UTF-16 text that is damaged or cut short"});
            return file;
        }
        text = *utf8;
    }
    InputResult<Records> records = ReadCsv(text, name);
    if (!records) {
        file.problems.push_back(records.Error());
        return file;
    }
    if (records.Value().empty()) {
        file.problems.push_back({name, "the file holds no header and no runs"});
        return file;
    }
    const CsvRecord& header = records.Value().front();
    InputResult<Layout> layout = LayoutOf(records.Value(), CsvSeparatorOf(text), name, options);
    if (!layout) {
        file.problems.push_back(
            {name + " line " + std::to_string(header.line), layout.Error().reason});
        return file;
    }
    for (size_t index = 1; index < records.Value().size(); ++index) {
        TakeRecord(file, records.Value()[index], layout.Value(), name, options);
    }
    if (!layout.Value().unitTaken.empty()) {
        file.notes.unitsTaken.push_back(name + " as " + layout.Value().unitTaken);
    }
    return file;
}
