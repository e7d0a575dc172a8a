// The help file format: plain UTF-8 text, read line by line.
//
//   @title <text>            the viewer's window title (optional; default "Help")
//   @index <heading>         starts the index page: its heading, then paragraphs shown above
//                            the list of topics (optional; default heading "Index")
//   @topic <number> <title>  starts a topic: its help context (a whole number from 1 to
//                            4294967295, each used once) and its title, then its paragraphs
//   # ...                    a comment, ignored
//   other lines              text of the page begun last: lines that follow each other join
//                            with a space into one paragraph, and a blank line ends it. A text
//                            line that must begin with '@' or '#' begins with "@@" or "@#".
//
// The index lists every topic in the order of the file, each a link to its topic. Lines may end
// in CR LF; a byte order mark at the start is skipped.
//
//   @title Pace Book Help
//   @index Pace Book Help Index
//   Choose a topic.
//
//   @topic 2701 Main Menu
//   The main menu leads to every part of the program.

#include "platform/help/HelpFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace pb {
namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

struct FileDescriptor {
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    ~FileDescriptor() {
        if (fd >= 0) {
            close(fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int fd;
};

HelpFileError CannotOpen(int errorNumber) {
    return {HelpFileErrorCode::CannotOpen, std::strerror(errorNumber)};
}

HelpFileError TooLarge() {
    return {HelpFileErrorCode::CannotOpen,
            "larger than " + std::to_string(HELP_FILE_LIMIT_BYTES / (1024 * 1024)) +
                " MB, more than any help file"};
}

std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

class Parser {
  public:
    HelpFileResult Run(std::string_view text);

  private:
    // Empty when the line was taken; else why not.
    std::string TakeLine(std::string_view line);
    std::string TakeDirective(std::string_view line);
    std::string TakeTopic(std::string_view arguments);
    void TakeText(std::string_view text);
    void EndParagraph() { isInParagraph_ = false; }
    std::vector<std::string>* Paragraphs() {
        if (isInTopic_) {
            return &file_.topics.back().paragraphs;
        }
        return isInIndex_ ? &file_.indexParagraphs : nullptr;
    }

    HelpFile file_;
    // The contexts of the topics so far: a file of many topics must not cost a walk of all of
    // them at each new one.
    std::unordered_set<uint32_t> contexts_;
    bool hasIndex_ = false;
    bool isInIndex_ = false;
    bool isInTopic_ = false;
    bool isInParagraph_ = false;
};

HelpFileResult Parser::Run(std::string_view text) {
    if (text.starts_with(BYTE_ORDER_MARK)) {
        text.remove_prefix(BYTE_ORDER_MARK.size());
    }
    int32_t number = 0;
    while (!text.empty() || number == 0) {
        ++number;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (std::string why = TakeLine(line); !why.empty()) {
            return HelpFileError{HelpFileErrorCode::Malformed,
                                 "line " + std::to_string(number) + ": " + why};
        }
    }
    return std::move(file_);
}

std::string Parser::TakeLine(std::string_view line) {
    if (Trim(line).empty()) {
        EndParagraph();
        return {};
    }
    if (line.starts_with("@@") || line.starts_with("@#")) {
        line.remove_prefix(1);
    } else if (line.starts_with('@')) {
        EndParagraph();
        return TakeDirective(line);
    } else if (line.starts_with('#')) {
        return {};
    }
    if (Paragraphs() == nullptr) {
        return "text before the first @index or @topic";
    }
    TakeText(Trim(line));
    return {};
}

std::string Parser::TakeDirective(std::string_view line) {
    const size_t space = line.find_first_of(" \t");
    const std::string_view name = line.substr(0, space);
    const std::string_view arguments =
        space == std::string_view::npos ? std::string_view{} : Trim(line.substr(space));
    if (name == "@title") {
        if (arguments.empty()) {
            return "@title needs a text";
        }
        file_.title = arguments;
        return {};
    }
    if (name == "@index") {
        if (hasIndex_) {
            return "a second @index";
        }
        hasIndex_ = isInIndex_ = true;
        isInTopic_ = false;
        if (!arguments.empty()) {
            file_.indexHeading = arguments;
        }
        return {};
    }
    if (name == "@topic") {
        return TakeTopic(arguments);
    }
    return "unknown directive " + std::string(name);
}

std::string Parser::TakeTopic(std::string_view arguments) {
    const size_t space = arguments.find_first_of(" \t");
    const std::string_view number = arguments.substr(0, space);
    const std::string_view title =
        space == std::string_view::npos ? std::string_view{} : Trim(arguments.substr(space));
    uint32_t context = 0;
    auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), context);
    if (number.empty() || error != std::errc{} || stop != number.data() + number.size() ||
        context == 0) {
        return "@topic needs a context number from 1 to 4294967295, not '" + std::string(number) +
               "'";
    }
    if (title.empty()) {
        return "@topic " + std::string(number) + " needs a title";
    }
    if (!contexts_.insert(context).second) {
        return "a second topic for context " + std::string(number);
    }
    file_.topics.push_back({context, std::string(title), {}});
    isInTopic_ = true;
    isInIndex_ = false;
    return {};
}

void Parser::TakeText(std::string_view text) {
    std::vector<std::string>& paragraphs = *Paragraphs();
    if (isInParagraph_) {
        paragraphs.back() += ' ';
        paragraphs.back() += text;
    } else {
        paragraphs.emplace_back(text);
        isInParagraph_ = true;
    }
}

} // namespace

const HelpTopic* HelpFile::FindTopic(uint32_t context) const {
    for (const HelpTopic& topic : topics) {
        if (topic.context == context) {
            return &topic;
        }
    }
    return nullptr;
}

HelpFileResult ParseHelpFile(std::string_view text) {
    return Parser{}.Run(text);
}

HelpFileResult LoadHelpFile(const std::string& path) {
    // Without O_NONBLOCK, opening a named pipe would wait for a writer that never comes.
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (file.fd < 0 || fstat(file.fd, &status) != 0) {
        return CannotOpen(errno);
    }
    // A directory opens like a file but reads as nothing.
    if (S_ISDIR(status.st_mode)) {
        return CannotOpen(EISDIR);
    }
    // A device or pipe may never end (/dev/zero); help is only ever a plain file.
    if (!S_ISREG(status.st_mode)) {
        return HelpFileError{HelpFileErrorCode::CannotOpen, "not a regular file"};
    }
    if (status.st_size > static_cast<off_t>(HELP_FILE_LIMIT_BYTES)) {
        return TooLarge();
    }
    std::string text;
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t count = read(file.fd, buffer.data(), buffer.size());
        if (count == 0) {
            break;
        }
        if (count < 0 && errno != EINTR) {
            return CannotOpen(errno);
        }
        text.append(buffer.data(), static_cast<size_t>(std::max<ssize_t>(count, 0)));
        // The file may grow while it is read.
        if (text.size() > HELP_FILE_LIMIT_BYTES) {
            return TooLarge();
        }
    }
    return ParseHelpFile(text);
}

} // namespace pb
