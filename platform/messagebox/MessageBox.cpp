/*
 * Shows a modal box with a warning icon, wrapped text and either OK or Yes and No, and returns the
 * id of the button that ended it. ShowBox is the common path: it checks the owner, gets the dialog
 * font, has MakeTemplate measure and place everything, runs the dialog and then activates the
 * owner again. Measuring is done in pixels and converted to dialog units on the way into the
 * template. Nothing is kept between calls.
 */
#include "platform/messagebox/MessageBox.h"

#include "platform/Backend.h"
#include "platform/Dialog.h"
#include "platform/DialogInternal.h"
#include "platform/graphics/DeviceContext.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace pb {
namespace {

constexpr int32_t MARGIN = 18;
constexpr int32_t ICON_SIZE = 32;
// The text starts right of the icon with a margin on both sides of it: 18 + 32 + 18 = 68.
constexpr int32_t TEXT_LEFT = MARGIN + ICON_SIZE + MARGIN;
constexpr int32_t LONGEST_LINE = 420;
constexpr Size BUTTON{96, 42};
constexpr int32_t NARROWEST_BOX = 240;
constexpr Rgb ICON_YELLOW{255, 255, 0};

// The text's lines as the box shows them: its own line breaks, and long lines wrapped at spaces.
std::vector<std::string> WrapText(const DeviceContext& dc, std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    do {
        // Without a further line break find returns npos, and the min turns that into the end of
        // the text.
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string_view rest = text.substr(start, end - start);
        // Runs at least once, so an empty text or a blank line between two breaks still gives an
        // empty line; "a\n" gives "a" and "".
        do {
            size_t length = rest.size();
            // Starts with the whole rest and drops one word at a time from its end until the piece
            // fits.
            while (length > 0 && dc.GetTextExtent(rest.substr(0, length)).width > LONGEST_LINE) {
                // The search begins at the last character of the piece, and the cut excludes the
                // space found, so each round finds an earlier one.
                const size_t space = rest.rfind(' ', length - 1);
                if (space == std::string_view::npos || space == 0) {
                    break; // one word longer than a line stays whole
                }
                length = space;
            }
            lines.emplace_back(rest.substr(0, length));
            rest.remove_prefix(length);
            // Spaces at the break are dropped, so the next line starts with a word.
            while (rest.starts_with(' ')) {
                rest.remove_prefix(1);
            }
        } while (!rest.empty());
        // Steps over the line break. After the last line this is one more than the size, which
        // ends the loop.
        start = end + 1;
    } while (start <= text.size());
    return lines;
}

// Where the box's client area goes on the screen: centred over the owner's window, or over the
// screen when there is no owner.
Point CentredPlace(WindowId owner, Size client) {
    // The screen is the fallback when the owner has no window rectangle.
    Rect over{0, 0, GetScreenSize().width, GetScreenSize().height};
    if (auto ownerRect = GetWindowRect(GetRootWindow(owner))) {
        over = *ownerRect;
    }
    // An owner from 100 to 740 and a 240-pixel client give 100 + (640 - 240) / 2 = 300. The top is
    // kept at CLIENT_OFFSET.y or lower, which leaves the space above the client area on the
    // screen.
    return {std::max(0, over.left + (over.Width() - client.width) / 2),
            std::max(CLIENT_OFFSET.y, over.top + (over.Height() - client.height) / 2)};
}

struct BoxButton {
    int32_t id;
    std::string_view text;
    bool isDefault;
};

// The buttons in tab order (the first takes the focus) and the order they stand in from the left.
struct BoxButtons {
    std::vector<BoxButton> inTabOrder;
    std::vector<int32_t> fromTheLeft;
};

BoxButtons OkButton() {
    return {{{IDOK, "OK", true}}, {IDOK}};
}

// Yes stands left of No whichever is the default; the default comes first in the tab order.
BoxButtons YesNoButtons(DefaultAnswer defaultAnswer) {
    const BoxButton yes{IDYES, "Yes", defaultAnswer == DefaultAnswer::Yes};
    const BoxButton no{IDNO, "No", defaultAnswer == DefaultAnswer::No};
    // With No as the default the tab order is No, Yes while the places from the left remain Yes,
    // No.
    return {yes.isDefault ? std::vector{yes, no} : std::vector{no, yes}, {IDYES, IDNO}};
}

// The font must be the one the dialog draws with, or the measured line breaks and widths will not
// match what is shown.
DialogTemplate MakeTemplate(WindowId owner, const Font& font, std::string_view text,
                            std::string_view caption, const BoxButtons& buttons) {
    Surface scratch(1, 1);
    DeviceContext dc(scratch);
    dc.SelectFont(font);
    const std::vector<std::string> lines = WrapText(dc, text);
    const int32_t lineHeight = std::max(1, dc.GetTextMetrics().height);
    int32_t textWidth = 0;
    for (const std::string& line : lines) {
        textWidth = std::max(textWidth, dc.GetTextExtent(line).width);
    }
    const int32_t textHeight = static_cast<int32_t>(lines.size()) * lineHeight;
    // The taller of icon and text decides. One 20-pixel line gives 18 + 32 + 18 = 68 for the
    // buttons' top, and a client 68 + 42 + 18 = 128 high.
    const int32_t buttonTop = MARGIN + std::max(ICON_SIZE, textHeight) + MARGIN;
    const auto buttonCount = static_cast<int32_t>(buttons.inTabOrder.size());
    const int32_t buttonsWidth = buttonCount * BUTTON.width + (buttonCount - 1) * MARGIN;
    // The widest of three needs wins. Two buttons take 2 * 96 + 18 = 210, or 246 with margins,
    // just over NARROWEST_BOX; a single OK needs 132, so there the minimum of 240 applies.
    const Size client{
        std::max({TEXT_LEFT + textWidth + MARGIN, NARROWEST_BOX, buttonsWidth + 2 * MARGIN}),
        buttonTop + BUTTON.height + MARGIN};

    DialogTemplate box;
    box.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
    box.caption = caption.empty() ? std::string(DEFAULT_MESSAGE_BOX_CAPTION) : std::string(caption);
    const Point place = CentredPlace(owner, client);
    // The template's position counts from the owner's client area, so the screen position has that
    // origin taken off. Without an owner the origin is 0, 0.
    const Point base = ClientToScreen(owner, {0, 0}).value_or(Point{});
    box.x = (place.x - base.x) / DIALOG_UNIT_PIXELS_X;
    box.y = (place.y - base.y) / DIALOG_UNIT_PIXELS_Y;
    box.cx = DialogUnitsCoveringX(client.width);
    box.cy = DialogUnitsCoveringY(client.height);
    // Each wrapped line becomes an item of its own, which keeps the breaks where WrapText put
    // them.
    for (size_t i = 0; i < lines.size(); ++i) {
        DialogItem line;
        line.kind = DialogItemKind::LeftText;
        line.text = lines[i];
        line.x = DialogUnitsCoveringX(TEXT_LEFT);
        line.y = DialogUnitsCoveringY(MARGIN + static_cast<int32_t>(i) * lineHeight);
        // All lines get the width of the widest one, and one unit to spare.
        line.cx = DialogUnitsCoveringX(textWidth) + 1;
        line.cy = DialogUnitsCoveringY(lineHeight);
        box.items.push_back(std::move(line));
    }
    const int32_t buttonCx = DialogUnitsCoveringX(BUTTON.width);
    const int32_t gapCx = DialogUnitsCoveringX(MARGIN);
    // The row is added up from the converted widths, the same ones used to place the buttons, so
    // that it is centred without rounding differences.
    const int32_t rowCx = buttonCount * buttonCx + (buttonCount - 1) * gapCx;
    for (size_t i = 0; i < buttons.inTabOrder.size(); ++i) {
        const BoxButton& given = buttons.inTabOrder[i];
        // The place in the row comes from fromTheLeft, not from i. With No as the default, No is
        // added first but stands in column 1.
        const auto column =
            std::find(buttons.fromTheLeft.begin(), buttons.fromTheLeft.end(), given.id) -
            buttons.fromTheLeft.begin();
        DialogItem button;
        button.kind =
            given.isDefault ? DialogItemKind::DefaultPushButton : DialogItemKind::PushButton;
        button.id = given.id;
        button.text = std::string(given.text);
        button.cx = buttonCx;
        button.cy = DialogUnitsCoveringY(BUTTON.height);
        button.x = (box.cx - rowCx) / 2 + static_cast<int32_t>(column) * (buttonCx + gapCx);
        button.y = DialogUnitsCoveringY(buttonTop);
        button.tabStop = true;
        // Only the first button opens a group, so the others belong to the same one.
        button.group = i == 0;
        box.items.push_back(std::move(button));
    }
    return box;
}

// The exclamation mark in a yellow warning triangle, ICON_SIZE square at (MARGIN, MARGIN).
void DrawExclamationIcon(WindowId box) {
    auto dc = GetClientDC(box);
    // Without a device context the box simply appears without its icon.
    if (!dc) {
        return;
    }
    DeviceContextSaver saver(dc->Dc());
    // With the present sizes the tip is at (34, 19) and the base runs from (18, 48) to (49, 48).
    const std::array<Point, 3> triangle{Point{MARGIN + ICON_SIZE / 2, MARGIN + 1},
                                        Point{MARGIN + ICON_SIZE - 1, MARGIN + ICON_SIZE - 2},
                                        Point{MARGIN, MARGIN + ICON_SIZE - 2}};
    dc->Dc().SelectPen(BLACK_PEN);
    dc->Dc().SelectBrush(Brush::Solid(ICON_YELLOW));
    dc->Dc().Polygon(triangle, FillMode::Winding);
    const int32_t middle = MARGIN + ICON_SIZE / 2;
    // The stroke of the mark, 4 pixels wide from y 28 to 40; the next fill is its dot, from 42 to
    // 46.
    dc->Dc().FillRect({middle - 2, MARGIN + 10, middle + 2, MARGIN + 22}, BLACK_BRUSH);
    dc->Dc().FillRect({middle - 2, MARGIN + 24, middle + 2, MARGIN + 28}, BLACK_BRUSH);
}

// Every box ends with the answer of the button pressed. Escape and the close command keep
// things as they are: No in a question, OK in a box whose only answer is OK.
LResult MessageBoxProcedure(WindowId box, MessageId message, WParam wParam, LParam) {
    switch (message) {
    case WM_INITDIALOG:
        core::SetDialogFilterCode(box, MSGF_MESSAGEBOX);
        DrawExclamationIcon(box);
        // A nonzero result leaves the focus to the dialog code, which gives it to the first tab
        // stop, the default button.
        return 1;
    case WM_COMMAND: {
        const auto command = static_cast<int32_t>(wParam);
        if (command == IDOK || command == IDYES || command == IDNO) {
            (void)EndDialog(box, command);
            return 1;
        }
        if (command == IDCANCEL) {
            (void)EndDialog(box, GetDialogItem(box, IDNO) != NO_WINDOW ? IDNO : IDOK);
            return 1;
        }
        return 0;
    }
    default:
        return 0;
    }
}

void ActivateAgain(WindowId owner) {
    // The owner may be NO_WINDOW, or may have been destroyed while the box was open.
    if (!IsWindow(owner) || CurrentBackend() == nullptr) {
        return;
    }
    if (auto host = GetHostWindow(GetRootWindow(owner))) {
        CurrentBackend()->ActivateHostWindow(*host);
    }
}

PlatformResult<int32_t> ShowBox(WindowId owner, std::string_view text, std::string_view caption,
                                const BoxButtons& buttons) {
    // No owner at all is allowed, but an id that names no window is refused before anything is
    // built.
    if (owner != NO_WINDOW && !IsWindow(owner)) {
        return PlatformError{PlatformErrorCode::NoSuchWindow,
                             "the message box's owner does not exist"};
    }
    // An untouched template supplies the default font name and size. MakeTemplate leaves both
    // fields alone, so the text is measured with the font the box will ask for.
    const DialogTemplate probe{};
    PlatformResult<Font> font = DialogFont(probe.fontName, probe.fontPoints);
    if (!font) {
        return font.Error();
    }
    auto answer = DialogBoxFromTemplate(MakeTemplate(owner, font.Value(), text, caption, buttons),
                                        owner, MessageBoxProcedure);
    // Done before the answer is checked, so the owner is activated again even when the dialog
    // failed.
    ActivateAgain(owner);
    if (!answer) {
        return answer.Error();
    }
    return static_cast<int32_t>(answer.Value());
}

} // namespace

// Has a single way out: the button, Enter, Escape and the close command all answer IDOK.
PlatformResult<int32_t> MessageBox(WindowId owner, std::string_view text,
                                   std::string_view caption) {
    return ShowBox(owner, text, caption, OkButton());
}

// The default decides the first focus and the Enter key only; Escape answers IDNO even when Yes is
// the default.
PlatformResult<int32_t> AskYesNo(WindowId owner, std::string_view text, std::string_view caption,
                                 DefaultAnswer defaultAnswer) {
    return ShowBox(owner, text, caption, YesNoButtons(defaultAnswer));
}

} // namespace pb
