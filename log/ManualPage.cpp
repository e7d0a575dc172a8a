// pacebook_log_manual: writes pacebook-log's manual page (roff) from the text --help prints, so the
// two never differ. Run by the build; the page goes to standard output.
//
// The text is laid out as man shows a page: a header line, section names at the margin, the body
// indented by seven columns. Each section becomes a .SH and keeps its lines as they are (no
// filling), but NAME, which is one filled line "name \- summary" that whatis and apropos read.

#include "log/Usage.h"

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view BODY_INDENT = "       ";

std::vector<std::string_view> LinesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return lines;
}

// A text line of roff: backslashes and minus signs escaped, a leading '.' or '\'' kept as text.
std::string RoffText(std::string_view line) {
    std::string roff = line.starts_with('.') || line.starts_with('\'') ? "\\&" : "";
    for (const char c : line) {
        if (c == '\\') {
            roff += "\\e";
        } else if (c == '-') {
            roff += "\\-";
        } else {
            roff += c;
        }
    }
    return roff;
}

std::string_view BodyOf(std::string_view line) {
    return line.starts_with(BODY_INDENT) ? line.substr(BODY_INDENT.size()) : line;
}

bool IsSectionName(std::string_view line) {
    return !line.empty() && line.front() != ' ';
}

// The NAME section's lines as one: "pacebook-log \- export, import, ...".
std::string NameLine(const std::vector<std::string_view>& lines) {
    std::string joined;
    for (const std::string_view line : lines) {
        std::string_view body = BodyOf(line);
        while (body.starts_with(' ')) {
            body.remove_prefix(1);
        }
        if (!body.empty()) {
            joined += (joined.empty() ? "" : " ") + std::string(body);
        }
    }
    const size_t dash = joined.find(" - ");
    if (dash == std::string::npos) {
        return RoffText(joined);
    }
    return RoffText(joined.substr(0, dash)) + " \\- " + RoffText(joined.substr(dash + 3));
}

void WriteSection(std::ostream& out, std::string_view name,
                  const std::vector<std::string_view>& lines) {
    out << ".SH " << RoffText(name) << '\n';
    if (name == "NAME") {
        out << NameLine(lines) << '\n';
        return;
    }
    size_t last = lines.size();
    while (last > 0 && BodyOf(lines[last - 1]).empty()) {
        --last;
    }
    out << ".nf\n";
    for (size_t i = 0; i < last; ++i) {
        const std::string_view body = BodyOf(lines[i]);
        out << (body.empty() ? std::string{} : RoffText(body)) << '\n';
    }
    out << ".fi\n";
}

} // namespace

int main() {
    const std::vector<std::string_view> lines = LinesOf(UsageText());
    std::cout << ".\\\" Made by the build from pacebook-log --help; edit log/Usage.cpp instead.\n"
              << ".TH PACEBOOK-LOG 1 \"\" \"Pace Book\" \"Pace Book\"\n";
    size_t i = 1;
    while (i < lines.size()) {
        if (!IsSectionName(lines[i])) {
            ++i;
            continue;
        }
        const std::string_view name = lines[i++];
        std::vector<std::string_view> section;
        while (i < lines.size() && !IsSectionName(lines[i])) {
            section.push_back(lines[i++]);
        }
        WriteSection(std::cout, name, section);
    }
    return std::cout.flush() ? 0 : 1;
}
