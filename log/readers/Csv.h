#pragma once

// RFC 4180 CSV: records read through libcsv in its strict mode, fields written with quotes where
// they need them.

#include "log/readers/Run.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CsvRecord {
    int64_t line = 0; // the line the record starts on, from 1
    std::vector<std::string> fields;
};

// The separator of the fields: of a comma, a semicolon and a tab, the one the first line (the
// header) holds most of outside quotes; a comma when it holds none.
char CsvSeparatorOf(std::string_view text);

// Every record of the text, its fields parted by CsvSeparatorOf, a UTF-8 byte order mark and
// blank lines passed over. Lines end in LF, CR LF or CR alone. Blanks around an
// unquoted field are not part of it; inside quotes everything is, line breaks included. A quote
// in the wrong place, or one never closed, is a problem naming `name` and the line.
InputResult<std::vector<CsvRecord>> ReadCsv(std::string_view text, const std::string& name);

// The field as CSV: in quotes, with inner quotes doubled, when it holds a comma, a quote, a line
// break or blanks at either end; as it is otherwise.
std::string CsvField(std::string_view text);
