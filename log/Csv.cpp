#include "log/Csv.h"

#include <csv.h>

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

struct CsvReading {
    std::vector<CsvRecord> records;
    CsvRecord current;
    int64_t line = 1;       // the line being fed to the parser
    int64_t lastRowEnd = 0; // the line on which the last record ended
};

int64_t LineBreaksIn(std::string_view text) {
    int64_t breaks = 0;
    for (const char character : text) {
        breaks += character == '\n' ? 1 : 0;
    }
    return breaks;
}

void OnField(void* data, size_t length, void* context) {
    auto& reading = *static_cast<CsvReading*>(context);
    const std::string_view field(static_cast<const char*>(data), data == nullptr ? 0 : length);
    if (reading.current.fields.empty()) {
        // A field ends on the line being fed; it began as many lines earlier as it holds breaks.
        reading.current.line = reading.line - LineBreaksIn(field);
    }
    reading.current.fields.emplace_back(field);
}

void OnRecordEnd(int /*terminator*/, void* context) {
    auto& reading = *static_cast<CsvReading*>(context);
    reading.records.push_back(std::move(reading.current));
    reading.current = {};
    reading.lastRowEnd = reading.line;
}

class CsvParser {
  public:
    CsvParser() { isReady_ = csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI) == 0; }
    CsvParser(const CsvParser&) = delete;
    CsvParser& operator=(const CsvParser&) = delete;
    ~CsvParser() {
        if (isReady_) {
            csv_free(&parser_);
        }
    }
    bool IsReady() const { return isReady_; }
    csv_parser* Get() { return &parser_; }

  private:
    csv_parser parser_{};
    bool isReady_ = false;
};

InputProblem ProblemAt(const std::string& name, int64_t line, std::string reason) {
    return {name + " line " + std::to_string(line), std::move(reason)};
}

} // namespace

InputResult<std::vector<CsvRecord>> ReadCsv(std::string_view text, const std::string& name) {
    if (text.starts_with(BYTE_ORDER_MARK)) {
        text.remove_prefix(BYTE_ORDER_MARK.size());
    }
    CsvParser parser;
    if (!parser.IsReady()) {
        return InputProblem{name, "out of memory for the CSV reader", ProblemKind::Environment};
    }
    CsvReading reading;
    // Fed a line at a time, so the reader knows which line each record starts on.
    while (!text.empty()) {
        const size_t lineEnd = text.find('\n');
        const std::string_view chunk =
            text.substr(0, lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
        if (csv_parse(parser.Get(), chunk.data(), chunk.size(), OnField, OnRecordEnd, &reading) !=
            chunk.size()) {
            return ProblemAt(name, reading.line,
                             std::string("not valid CSV: ") +
                                 csv_strerror(csv_error(parser.Get())) +
                                 " (a quote inside a field that does not start with one?)");
        }
        text.remove_prefix(chunk.size());
        if (chunk.back() == '\n') {
            reading.line += 1;
        }
    }
    if (csv_fini(parser.Get(), OnField, OnRecordEnd, &reading) != 0) {
        return ProblemAt(name, reading.lastRowEnd + 1,
                         "not valid CSV: a quoted field starting here is never closed");
    }
    return std::move(reading.records);
}

std::string CsvField(std::string_view text) {
    const bool needsQuotes = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                             (!text.empty() && (text.front() == ' ' || text.front() == '\t' ||
                                                text.back() == ' ' || text.back() == '\t'));
    if (!needsQuotes) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char character : text) {
        quoted += character;
        if (character == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}
