/*
 * Turns CSV text into records with the lines they start on, and turns a single field back into
 * CSV. ReadCsv picks the separator, then feeds libcsv one line at a time; the callbacks OnField
 * and OnRecordEnd fill a CsvReading, whose line count moves on only after a line has been fed.
 * csv_fini has to run last, since a final record without a line end is handed over there.
 */
#include "log/readers/Csv.h"

#include <csv.h>

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

struct CsvReading {
    std::vector<CsvRecord> records;
    CsvRecord current;
    int64_t line = 1;       // the line being fed to the parser
    int64_t lastRowEnd = 0; // the line on which the last record ended
};

// A line ends at LF, or at a CR that no LF follows.
bool IsLineEnd(std::string_view text, size_t at) {
    // In "a\r\nb" the CR is no line end and the LF is, so CR LF counts once.
    return text[at] == '\n' ||
           (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'));
}

int64_t LineBreaksIn(std::string_view text) {
    int64_t breaks = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        breaks += IsLineEnd(text, at) ? 1 : 0;
    }
    return breaks;
}

size_t LineLength(std::string_view text) {
    for (size_t at = 0; at < text.size(); ++at) {
        if (IsLineEnd(text, at)) {
            return at + 1;
        }
    }
    return text.size();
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
    // An empty record is what makes the next OnField set a start line again.
    reading.current = {};
    reading.lastRowEnd = reading.line;
}

// Stands in for libcsv's own test, which takes a tab for a blank as well as a space.
int IsBlank(unsigned char character) {
    return character == ' ' ? 1 : 0;
}

class CsvParser {
  public:
    CsvParser() { isReady_ = csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI) == 0; }
    // The parser owns a buffer that csv_free releases, so a copy would release it twice.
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

char CsvSeparatorOf(std::string_view text) {
    if (text.starts_with(BYTE_ORDER_MARK)) {
        text.remove_prefix(BYTE_ORDER_MARK.size());
    }
    std::string_view firstLine = text.substr(0, text.find_first_of("\r\n"));
    bool isQuoted = false;
    int64_t commas = 0;
    int64_t semicolons = 0;
    int64_t tabs = 0;
    for (const char character : firstLine) {
        // A doubled quote flips this twice and changes nothing. In "a,b";c;d the comma is inside
        // quotes, so the semicolons win by 2 to 0.
        isQuoted ^= character == '"';
        if (!isQuoted) {
            commas += character == ',' ? 1 : 0;
            semicolons += character == ';' ? 1 : 0;
            tabs += character == '\t' ? 1 : 0;
        }
    }
    // On a tie a comma beats both others, and a semicolon beats a tab.
    if (semicolons > commas && semicolons >= tabs) {
        return ';';
    }
    return tabs > commas ? '\t' : ',';
}

InputResult<std::vector<CsvRecord>> ReadCsv(std::string_view text, const std::string& name) {
    // Left in, the mark would become part of the first header name, and a quote after it would
    // break strict mode.
    if (text.starts_with(BYTE_ORDER_MARK)) {
        text.remove_prefix(BYTE_ORDER_MARK.size());
    }
    CsvParser parser;
    if (!parser.IsReady()) {
        return InputProblem{name, "out of memory for the CSV reader", ProblemKind::Environment};
    }
    const char separator = CsvSeparatorOf(text);
    csv_set_delim(parser.Get(), static_cast<unsigned char>(separator));
    if (separator == '\t') {
        // A tab parts the fields, so only a blank around one is not part of it.
        csv_set_space_func(parser.Get(), IsBlank);
    }
    CsvReading reading;
    // Fed a line at a time, so the reader knows which line each record starts on.
    while (!text.empty()) {
        const std::string_view chunk = text.substr(0, LineLength(text));
        // libcsv keeps its state between calls, so a quoted field may run over several chunks. A
        // count below the chunk's size means it stopped at an error.
        if (csv_parse(parser.Get(), chunk.data(), chunk.size(), OnField, OnRecordEnd, &reading) !=
            chunk.size()) {
            return ProblemAt(name, reading.line,
                             std::string("not valid CSV: ") +
                                 csv_strerror(csv_error(parser.Get())) +
                                 " (a quote inside a field that does not start with one?)");
        }
        // Asked before the chunk is removed, because a CR is judged by the character after it.
        // Only the last chunk can lack a line end; the count then stays, so the record csv_fini
        // hands over gets its own line.
        const bool isWholeLine = IsLineEnd(text, chunk.size() - 1);
        text.remove_prefix(chunk.size());
        if (isWholeLine) {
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
    // Blanks at either end need quotes because ReadCsv drops them from an unquoted field. The test
    // for empty text guards front() and back().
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
