#pragma once

#include "base/Result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A help file: an index page and one topic per help context, read from plain text (the format is
// described at the top of platform/help/HelpFile.cpp).

namespace pb {

struct HelpTopic {
    uint32_t context = 0;
    std::string title;
    std::vector<std::string> paragraphs;
};

struct HelpFile {
    // The viewer's window title.
    std::string title = "Help";
    std::string indexHeading = "Index";
    // Shown on the index page above the list of topics.
    std::vector<std::string> indexParagraphs;
    // In the order of the file, which is the order of the index.
    std::vector<HelpTopic> topics;

    // Null when no topic has the context.
    const HelpTopic* FindTopic(uint32_t context) const;
};

enum class HelpFileErrorCode {
    CannotOpen, // the file is missing or unreadable
    Malformed,  // the text breaks the format
};

struct HelpFileError {
    HelpFileErrorCode code;
    // Why, without the file's name: "No such file or directory", "line 3: ...".
    std::string reason;
};

// A help file or the reason there is none.
using HelpFileResult = Result<HelpFile, HelpFileError>;

// The help of a program is a few hundred kilobytes; a file far larger is not a help file.
inline constexpr size_t HELP_FILE_LIMIT_BYTES = 4 * 1024 * 1024;

HelpFileResult ParseHelpFile(std::string_view text);
// Reads only a regular file of at most HELP_FILE_LIMIT_BYTES.
HelpFileResult LoadHelpFile(const std::string& path);

} // namespace pb
