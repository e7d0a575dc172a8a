// The help-file parser on any text: it answers a file or a reason, and a file it answers has
// unique non-zero contexts, titled topics and single-line paragraphs, and comes back the same when
// written out in the format and read again.

#include "fuzz/FuzzCheck.h"
#include "platform/help/HelpFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// CR LF line ends, so a paragraph whose text ends in a CR of its own keeps it on reading back.
constexpr std::string_view LINE_END = "\r\n";

void WriteParagraphs(std::string& text, const std::vector<std::string>& paragraphs) {
    for (const std::string& paragraph : paragraphs) {
        if (paragraph.starts_with('@') || paragraph.starts_with('#')) {
            text += '@';
        }
        text += paragraph;
        text += LINE_END;
        text += LINE_END;
    }
}

std::string Write(const pb::HelpFile& file) {
    std::string text = "@title " + file.title + std::string(LINE_END);
    text += "@index " + file.indexHeading + std::string(LINE_END);
    WriteParagraphs(text, file.indexParagraphs);
    for (const pb::HelpTopic& topic : file.topics) {
        text +=
            "@topic " + std::to_string(topic.context) + " " + topic.title + std::string(LINE_END);
        WriteParagraphs(text, topic.paragraphs);
    }
    return text;
}

bool IsOneLine(std::string_view text) {
    return !text.empty() && text.find('\n') == std::string_view::npos;
}

void CheckParagraphs(const std::vector<std::string>& paragraphs) {
    for (const std::string& paragraph : paragraphs) {
        fuzz::Require(IsOneLine(paragraph), "a paragraph is one line", paragraph);
    }
}

void CheckShape(const pb::HelpFile& file) {
    fuzz::Require(IsOneLine(file.title) && IsOneLine(file.indexHeading),
                  "the title and the index heading are one line each");
    CheckParagraphs(file.indexParagraphs);
    for (const pb::HelpTopic& topic : file.topics) {
        fuzz::Require(topic.context != 0 && file.FindTopic(topic.context) == &topic,
                      "each topic has a context of its own", topic.title);
        fuzz::Require(IsOneLine(topic.title), "a topic has a one-line title", topic.title);
        CheckParagraphs(topic.paragraphs);
    }
}

bool IsSame(const pb::HelpFile& a, const pb::HelpFile& b) {
    if (a.title != b.title || a.indexHeading != b.indexHeading ||
        a.indexParagraphs != b.indexParagraphs || a.topics.size() != b.topics.size()) {
        return false;
    }
    for (size_t i = 0; i < a.topics.size(); ++i) {
        const pb::HelpTopic& x = a.topics[i];
        const pb::HelpTopic& y = b.topics[i];
        if (x.context != y.context || x.title != y.title || x.paragraphs != y.paragraphs) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const pb::HelpFileResult parsed = pb::ParseHelpFile(text);
    if (!parsed) {
        fuzz::Require(parsed.Error().code == pb::HelpFileErrorCode::Malformed &&
                          parsed.Error().reason.starts_with("line "),
                      "a text that breaks the format says on which line", parsed.Error().reason);
        return 0;
    }
    const pb::HelpFile& file = parsed.Value();
    CheckShape(file);
    const std::string written = Write(file);
    const pb::HelpFileResult again = pb::ParseHelpFile(written);
    fuzz::Require(again.IsOk(), "a parsed file written out reads again", written);
    fuzz::Require(IsSame(file, again.Value()), "a parsed file written out reads back the same",
                  written);
    return 0;
}
