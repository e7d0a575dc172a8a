/*
 * Splits and measures text by byte offset, one character at a time. NextCharBoundary is the base:
 * the backward step, the snap, hit testing and wrapping build on it and need it to move forward
 * while inside the text. TextMeasure supplies the pixel widths, which the tab code adds up run by
 * run and the wrapping adds up character by character, each line starting at the next offset of
 * the one before.
 */
#include "platform/controls/TextLayout.h"

#include "platform/Dialog.h"
#include "platform/graphics/StockObjects.h"

#include <algorithm>

namespace pb {

size_t NextCharBoundary(std::string_view text, size_t position) {
    if (position >= text.size()) {
        return text.size();
    }
    if (text[position] == '\r' && position + 1 < text.size() && text[position + 1] == '\n') {
        return position + 2;
    }
    return position + DecodeUtf8At(text, position).length;
}

size_t PreviousCharBoundary(std::string_view text, size_t position) {
    position = std::min(position, text.size());
    if (position == 0) {
        return 0;
    }
    if (position >= 2 && text[position - 1] == '\n' && text[position - 2] == '\r') {
        return position - 2;
    }
    // Goes back over at most three continuation bytes to a possible lead byte; the decode below
    // must then end exactly at position to confirm it. For the bytes C3 A9 and position 2,
    // previous goes from 1 to 0, and the character at 0 ends at 2, so the result is 0.
    size_t previous = position - 1;
    while (previous > 0 && position - previous < 4 && IsUtf8Continuation(text[previous])) {
        --previous;
    }
    // A stray continuation byte is a character of its own.
    return NextCharBoundary(text, previous) == position ? previous : position - 1;
}

size_t SnapToCharBoundary(std::string_view text, size_t position) {
    if (position >= text.size()) {
        return text.size();
    }
    if (position > 0 && text[position] == '\n' && text[position - 1] == '\r') {
        return position - 1;
    }
    // The last byte of a four-byte character lies three after its lead, so three steps are enough.
    // If the character at lead ends at or before position, it does not cover position, which is
    // then kept.
    size_t lead = position;
    while (lead > 0 && position - lead < 3 && IsUtf8Continuation(text[lead])) {
        --lead;
    }
    return NextCharBoundary(text, lead) > position ? lead : position;
}

// --- TextMeasure -------------------------------------------------------------------------------

TextMeasure::TextMeasure(const Font& font) : font_(font) {
    if (font_.IsEmpty()) {
        GraphicsResult<Font> system = GetSystemFont();
        if (system.IsOk()) {
            font_ = system.Value();
        }
    }
    face_ = font_.Face();
}

int32_t TextMeasure::LineHeight() const {
    return face_ != nullptr ? std::max(1, face_->Metrics().height) : 1;
}

int32_t TextMeasure::AverageWidth() const {
    return face_ != nullptr ? std::max(1, face_->Metrics().averageWidth) : 1;
}

int32_t TextMeasure::Width(std::string_view text) const {
    return face_ != nullptr ? face_->TextWidth(text) : 0;
}

size_t TextMeasure::PositionAt(std::string_view text, int32_t x) const {
    int32_t left = 0;
    size_t position = 0;
    while (position < text.size()) {
        const size_t next = NextCharBoundary(text, position);
        const int32_t advance = Width(text.substr(position, next - position));
        // The split is the middle of the character, rounded up: with an advance of 7, x from 0 to
        // 3 stays before it and 4 goes on. A negative x gives 0.
        if (x < left + (advance + 1) / 2) {
            return position;
        }
        left += advance;
        position = next;
    }
    return text.size();
}

// --- Tab stops ---------------------------------------------------------------------------------

TabStops::TabStops() : interval_(DialogUnitsToPixelsX(DEFAULT_TAB_INTERVAL)) {}

TabStops TabStops::FromDialogUnits(std::span<const int32_t> stops) {
    TabStops tabs;
    for (int32_t units : stops) {
        const int32_t pixels = DialogUnitsToPixelsX(units);
        // The kept stops must rise strictly, because NextStop finds its stop by binary search.
        if (pixels > 0 && (tabs.stops_.empty() || pixels > tabs.stops_.back())) {
            tabs.stops_.push_back(pixels);
        }
    }
    if (tabs.stops_.size() == 1) {
        tabs.interval_ = tabs.stops_.front();
        tabs.stops_.clear();
    }
    return tabs;
}

int32_t TabStops::NextStop(int32_t x) const {
    const auto given = std::upper_bound(stops_.begin(), stops_.end(), x);
    if (given != stops_.end()) {
        return *given;
    }
    // Past the given stops the grid counts from the line's start, not from the last stop. With an
    // interval of 64, x 64 gives 128 and x 160 gives 192.
    return (std::max(x, 0) / interval_ + 1) * interval_;
}

namespace {

// Calls run(x, text) for each run between tabs, x being where it starts.
template <typename RunFunction>
int32_t ForEachTabbedRun(const TextMeasure& measure, std::string_view text, const TabStops& stops,
                         RunFunction run) {
    int32_t x = 0;
    size_t start = 0;
    while (true) {
        const size_t tab = text.find('\t', start);
        const std::string_view part = text.substr(start, tab - start);
        // The run may be empty, as between two adjacent tabs.
        run(x, part);
        x += measure.Width(part);
        if (tab == std::string_view::npos) {
            return x;
        }
        x = stops.NextStop(x);
        start = tab + 1;
    }
}

} // namespace

int32_t TabbedTextWidth(const TextMeasure& measure, std::string_view text, const TabStops& stops) {
    return ForEachTabbedRun(measure, text, stops, [](int32_t, std::string_view) {});
}

void DrawTabbedText(DeviceContext& dc, const TextMeasure& measure, Point topLeft,
                    std::string_view text, const TabStops& stops) {
    DeviceContextSaver saver(dc);
    // The run offsets count from the left edge, so another alignment would shift each run by its
    // own width. The font in dc must be the one measured.
    dc.SetTextAlign({HorizontalAlign::Left, VerticalAlign::Top});
    ForEachTabbedRun(measure, text, stops, [&](int32_t x, std::string_view part) {
        if (!part.empty()) {
            // A control has nowhere to report a missing font; the text is simply not shown.
            static_cast<void>(dc.TextOut(topLeft.x + x, topLeft.y, part));
        }
    });
}

// --- Wrapping ----------------------------------------------------------------------------------

namespace {

// The line starting at start: up to a line break, or as much as fits in width.
TextLine WrapOneLine(std::string_view text, size_t start, int32_t width,
                     const TextMeasure& measure) {
    int32_t x = 0;
    size_t afterBlank = start; // the last place the line may be broken, after a blank
    size_t position = start;
    while (position < text.size()) {
        if (IsLineBreak(text[position])) {
            return {start, position, NextCharBoundary(text, position)};
        }
        const size_t next = NextCharBoundary(text, position);
        const bool isBlank = text[position] == ' ';
        x += measure.Width(text.substr(position, next - position));
        // A blank may overhang the width, and the first character is taken even if too wide, so
        // each wrapped line moves forward. With 10-pixel characters and width 50, "abc defg"
        // passes the width at e (60) and breaks after the blank, at 4.
        if (x > width && position > start && !isBlank) {
            const size_t end = afterBlank > start ? afterBlank : position;
            return {start, end, end};
        }
        if (isBlank) {
            afterBlank = next;
        }
        position = next;
    }
    return {start, text.size(), text.size()};
}

} // namespace

std::vector<TextLine> WrapText(std::string_view text, int32_t width, const TextMeasure& measure) {
    std::vector<TextLine> lines;
    size_t start = 0;
    while (true) {
        const TextLine line = WrapOneLine(text, start, width, measure);
        lines.push_back(line);
        // A final line break leaves next at the size but end before it, so one more, empty line
        // follows: "ab\n" gives 0..2 and 3..3.
        if (line.next >= text.size() && line.end == text.size()) {
            return lines;
        }
        start = line.next;
    }
}

size_t LineOfPosition(std::span<const TextLine> lines, size_t position) {
    size_t index = 0;
    while (index + 1 < lines.size() && lines[index + 1].start <= position) {
        ++index;
    }
    return index;
}

} // namespace pb
