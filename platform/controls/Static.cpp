#include "platform/controls/Control.h"
#include "platform/graphics/StockObjects.h"
#include "platform/graphics/StylePainter.h"

#include <string>
#include <string_view>
#include <vector>

// Static text, left-aligned, on the dialog's white; words wrap onto the next line as in the
// old system when the text is wider than the control.

namespace pb {

namespace {

// Splits the text at blanks into lines no wider than the width; a word wider than the width
// gets a line of its own.
std::vector<std::string> WrapLines(const DeviceContext& dc, std::string_view text, int32_t width) {
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t blank = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, blank - at);
        std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (!line.empty() && dc.GetTextExtent(longer).width > width) {
            lines.push_back(line);
            longer = std::string(word);
        }
        line = std::move(longer);
        at = blank + 1;
    }
    lines.push_back(line);
    return lines;
}

void Paint(WindowId control) {
    PaintScope paint(control);
    if (!paint.IsValid()) {
        return;
    }
    const Rect client = GetClientRect(control).value_or(Rect{});
    const std::string text = GetWindowText(control).value_or("");
    DeviceContext& dc = paint.Dc();
    if (const Font font = GetWindowFont(control); !font.IsEmpty()) {
        dc.SelectFont(font);
    }
    dc.FillRect(client, WHITE_BRUSH);
    dc.SetBackgroundMode(BackgroundMode::Transparent);
    dc.SetTextColor(StylePainter::TextColor(IsWindowEnabled(control)));
    const int32_t lineHeight = dc.GetTextMetrics().height;
    int32_t y = 0;
    for (const std::string& line : WrapLines(dc, text, client.Width())) {
        (void)dc.TextOut(0, y, line);
        y += lineHeight;
    }
}

LResult StaticProcedure(WindowId control, MessageId message, WParam wParam, LParam lParam) {
    switch (message) {
    case WM_PAINT:
        Paint(control);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_ENABLE:
        Invalidate(control);
        return 0;
    default:
        return DefWindowProcedure(control, message, wParam, lParam);
    }
}

} // namespace

PlatformStatus RegisterStaticClass() {
    WindowClass staticClass;
    staticClass.name = std::string(STATIC_CLASS);
    staticClass.procedure = StaticProcedure;
    return RegisterWindowClass(std::move(staticClass));
}

} // namespace pb
