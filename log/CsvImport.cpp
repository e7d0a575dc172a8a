#include "log/CsvImport.h"

#include "log/Csv.h"
#include "log/TextValues.h"

#include <optional>
#include <variant>

namespace {

constexpr size_t NO_COLUMN = static_cast<size_t>(-1);
constexpr size_t LONGEST_QUOTED_VALUE = 40;

struct Columns {
    size_t date = NO_COLUMN;
    size_t duration = NO_COLUMN;
    size_t distance = NO_COLUMN;
    std::optional<calendar::DistanceUnit> unit; // of the distance column, when its name says
    size_t route = NO_COLUMN;
    size_t description = NO_COLUMN;
    size_t count = 0; // fields in the header
};

// A header name as words: "Distance (km)" and "distance_km" both give "distance", "km".
std::vector<std::string> NameWords(std::string_view name) {
    std::string spaced = LowerCase(Trim(name));
    for (char& character : spaced) {
        if (character == '(' || character == ')' || character == '[' || character == ']' ||
            character == '_' || character == '-' || character == '/') {
            character = ' ';
        }
    }
    std::vector<std::string> words;
    size_t at = 0;
    while ((at = spaced.find_first_not_of(' ', at)) != std::string::npos) {
        const size_t end = spaced.find(' ', at);
        words.push_back(spaced.substr(at, end - at));
        at = end;
    }
    return words;
}

bool IsOneOf(const std::string& word, std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names) {
        if (word == name) {
            return true;
        }
    }
    return false;
}

// Takes a column for a role; a second column for the same role is a problem.
std::optional<std::string> Claim(size_t& role, size_t column, std::string_view roleName) {
    if (role != NO_COLUMN) {
        return "the header names more than one " + std::string(roleName) + " column";
    }
    role = column;
    return std::nullopt;
}

std::optional<std::string> ClaimByName(Columns& columns, size_t column, std::string_view name) {
    const std::vector<std::string> words = NameWords(name);
    if (words.empty()) {
        return std::nullopt;
    }
    const std::string& first = words.front();
    if (first == "date" || first == "day") {
        return Claim(columns.date, column, "date");
    }
    if (IsOneOf(first, {"duration", "time", "seconds"})) {
        return Claim(columns.duration, column, "duration");
    }
    if (first == "distance" || UnitNamed(first)) {
        columns.unit = first == "distance" ? (words.size() > 1 ? UnitNamed(words[1]) : std::nullopt)
                                           : UnitNamed(first);
        return Claim(columns.distance, column, "distance");
    }
    if (first == "route") {
        return Claim(columns.route, column, "route");
    }
    if (first == "description" || first == "notes") {
        return Claim(columns.description, column, "description");
    }
    return std::nullopt;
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

InputResult<Columns> ColumnsOf(const std::vector<std::string>& header) {
    Columns columns;
    columns.count = header.size();
    if (IsExportHeader(header)) {
        columns.date = 0;
        columns.duration = 2;
        columns.distance = 3;
        columns.unit = calendar::DistanceUnit::Miles;
        columns.route = 7;
        columns.description = 8;
        return columns;
    }
    for (size_t column = 0; column < header.size(); ++column) {
        if (std::optional<std::string> problem = ClaimByName(columns, column, header[column])) {
            return InputProblem{{}, *problem};
        }
    }
    for (const auto& [role, roleName] :
         {std::pair{columns.date, "date"}, std::pair{columns.duration, "duration"},
          std::pair{columns.distance, "distance"}}) {
        if (role == NO_COLUMN) {
            return InputProblem{{},
                                std::string("the header names no ") + roleName +
                                    " column (it needs date, duration and distance)"};
        }
    }
    return columns;
}

std::string Quoted(std::string_view value) {
    if (value.size() > LONGEST_QUOTED_VALUE) {
        return "\"" + std::string(value.substr(0, LONGEST_QUOTED_VALUE)) + "...\"";
    }
    return "\"" + std::string(value) + "\"";
}

std::string_view FieldOf(const CsvRecord& record, size_t column) {
    return column < record.fields.size() ? std::string_view(record.fields[column])
                                         : std::string_view{};
}

std::optional<std::string> DistanceFault(std::string_view text,
                                         std::optional<calendar::DistanceUnit> unit) {
    if (ParseNumber(text) && !unit) {
        return "the distance " + Quoted(text) + " has no unit: write \"5 km\" or \"3.1 mi\"";
    }
    return "the distance " + Quoted(text) + " is not a number with mi or km";
}

// The run of one record, or what is wrong with it.
std::variant<Run, std::string> RunOfRecord(const CsvRecord& record, const Columns& columns) {
    if (record.fields.size() != columns.count) {
        return std::to_string(record.fields.size()) + " fields where the header has " +
               std::to_string(columns.count) + " (a comma in an unquoted text?)";
    }
    const std::string_view dateText = FieldOf(record, columns.date);
    const std::optional<CalendarDate> date = ParseDate(dateText);
    if (!date) {
        return "the date " + Quoted(dateText) + " is not a day written YYYY-MM-DD";
    }
    const std::string_view durationText = FieldOf(record, columns.duration);
    const std::optional<double> seconds = ParseDuration(durationText);
    if (!seconds) {
        return "the duration " + Quoted(durationText) + " is neither seconds nor h:mm:ss";
    }
    const std::string_view distanceText = FieldOf(record, columns.distance);
    const std::optional<double> miles = ParseDistance(distanceText, columns.unit);
    if (!miles) {
        return *DistanceFault(distanceText, columns.unit);
    }
    Run run{date->year,
            date->month,
            date->day,
            *seconds,
            *miles,
            std::string(FieldOf(record, columns.route)),
            std::string(FieldOf(record, columns.description)),
            {}};
    if (std::optional<std::string> fault = RunFault(run)) {
        return *fault;
    }
    return run;
}

} // namespace

FileRuns RunsFromCsv(std::string_view text, const std::string& name) {
    FileRuns file;
    InputResult<std::vector<CsvRecord>> records = ReadCsv(text, name);
    if (!records) {
        file.problems.push_back(records.Error());
        return file;
    }
    if (records.Value().empty()) {
        file.problems.push_back({name, "the file holds no header and no runs"});
        return file;
    }
    const CsvRecord& header = records.Value().front();
    InputResult<Columns> columns = ColumnsOf(header.fields);
    if (!columns) {
        file.problems.push_back(
            {name + " line " + std::to_string(header.line), columns.Error().reason});
        return file;
    }
    for (size_t index = 1; index < records.Value().size(); ++index) {
        const CsvRecord& record = records.Value()[index];
        const std::string where = name + " line " + std::to_string(record.line);
        std::variant<Run, std::string> run = RunOfRecord(record, columns.Value());
        if (auto* fault = std::get_if<std::string>(&run)) {
            file.problems.push_back({where, std::move(*fault)});
        } else {
            file.runs.push_back(std::move(std::get<Run>(run)));
            file.runs.back().origin = where;
        }
    }
    return file;
}
