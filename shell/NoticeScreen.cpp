#include "shell/NoticeScreen.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Font.h"
#include "resources/PBKDLG12.h"
#include "screenkit/ScreenCodes.h"
#include "screenkit/ScreenProtocol.h"
#include "screenkit/ScreenState.h"
#include "screenkit/ScreenText.h"
#include "shell/LogOpening.h"

#include <array>
#include <iostream>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace {

// Whole-window coordinates of the main window.
constexpr pb::Rect FRAME_AREA{32, 40, 569, 185};
constexpr pb::Rect PANEL_AREA{40, 49, 561, 176};
constexpr pb::Rect PAGE_TEXT_AREA{10, 208, 600, 300};
constexpr int32_t CENTRE_X = 300;
constexpr int32_t BANNER_Y = 76;
constexpr int32_t ENGINE_LINE_Y = 144;

struct PageLine {
    std::string_view text;
    int32_t y;
};

constexpr std::array<PageLine, 2> DESCRIPTION_PAGE = {{
    {"Pace Book is designed for people to record and review their", 210},
    {"jogging statistics.", 228},
}};
// The five lines under the heading are empty in the program as it has always been; they are
// drawn all the same, so the page's drawing keeps its shape.
constexpr std::array<PageLine, 6> LIABILITY_PAGE = {{
    {"Limitation of Liability", 192},
    {"", 210},
    {"", 228},
    {"", 246},
    {"", 264},
    {"", 282},
}};

// Centred on CENTRE_X with the point at the top of the text.
TextStyle CentredStyle(pb::FontRequest font, pb::Rgb textColor, pb::Rgb backgroundColor) {
    return {.font = std::move(font),
            .textColor = textColor,
            .backgroundColor = backgroundColor,
            .backgroundMode = pb::BackgroundMode::Opaque,
            .align = {pb::HorizontalAlign::Centre, pb::VerticalAlign::Top}};
}
const TextStyle BANNER_STYLE = CentredStyle(RomanFont(30, 18, 700), pb::WHITE, pb::DARK_NAVY);
const TextStyle ENGINE_LINE_STYLE = CentredStyle(RomanFont(14, 6, 550), pb::WHITE, pb::DARK_NAVY);
const TextStyle PAGE_STYLE = CentredStyle(RomanFont(16, 8, 600), pb::BLACK, pb::WHITE);

void ReportDrawingFailure(const pb::GraphicsError& error) {
    std::cerr << "pacebook: the notice cannot be drawn in full: " << error.message << '\n';
}

void DrawLines(pb::DeviceContext& dc, std::span<const PageLine> lines) {
    for (const PageLine& line : lines) {
        DrawScreenText(dc, PAGE_STYLE, {CENTRE_X, line.y}, line.text);
    }
}

void DrawPageText(pb::DeviceContext& dc) {
    if (NoticePage == 1) {
        DrawLines(dc, LIABILITY_PAGE);
    } else {
        DrawLines(dc, DESCRIPTION_PAGE);
    }
}

// The size-box picture in black on light grey, as a border around the navy panel.
void DrawFrameAndPanel(pb::DeviceContext& dc) {
    dc.SetTextColor(pb::BLACK);
    dc.SetBackgroundColor(pb::LIGHT_GREY);
    if (pb::GraphicsResult<pb::Bitmap> grip = pb::LoadSystemBitmap(pb::SIZE_BOX_BITMAP); grip) {
        dc.FillRect(FRAME_AREA, pb::Brush::Pattern(grip.Value()));
    } else {
        ReportDrawingFailure(grip.Error());
    }
    dc.FillRect(PANEL_AREA, pb::Brush::Solid(pb::NAVY));
}

void DrawPage() {
    std::optional<pb::WindowDC> window = pb::GetWindowDC(MainWindow);
    if (!window) {
        return;
    }
    pb::DeviceContext& dc = window->Dc();
    DrawFrameAndPanel(dc);
    DrawScreenText(dc, BANNER_STYLE, {CENTRE_X, BANNER_Y}, " Pace Book for Windows ");
    DrawScreenText(dc, ENGINE_LINE_STYLE, {CENTRE_X, ENGINE_LINE_Y},
                   "Created using PARADOX ENGINE");
    DrawPageText(dc);
}

// The banner, the engine line and the panel stay; only the page's lines change.
void TurnPage() {
    NoticePage = 1;
    std::optional<pb::WindowDC> window = pb::GetWindowDC(MainWindow);
    if (!window) {
        return;
    }
    pb::DeviceContext& dc = window->Dc();
    dc.FillRect(PAGE_TEXT_AREA, pb::Brush::Solid(pb::WHITE));
    DrawPageText(dc);
}

void Open(pb::WindowId dialog) {
    DrawPage();
    // Opening the tables and checking them (the whole log, on a thread of their own) wait until
    // the page is on the screen, so that they neither hold up nor compete with the first frame.
    pb::PostMessageAfterPresent(dialog, pb::WM_COMMAND, COMMAND_PRESENTED, 0);
}

void Accept(pb::WindowId dialog) {
    RepaintState = Repaint::AtNext;
    if (NoticePage == 0) {
        TurnPage();
        return;
    }
    // By now the checks have long had their verdicts; a damaged table is said before the runner
    // goes on.
    ReportDamagedTables(dialog);
    LeaveScreen(dialog, SCREEN_MAIN_MENU);
}

// Cancel on either page ends the program.
void Cancel(pb::WindowId dialog) {
    LeaveScreen(dialog, END_OF_PROGRAM, ScreenEnd::ClearAndDestroy);
}

void HandleCommand(pb::WindowId dialog, int32_t command, pb::LParam /*lParam*/) {
    switch (command) {
    case PBKDLG12_ACCEPT:
        Accept(dialog);
        break;
    case COMMAND_CLOSE:
        Cancel(dialog);
        break;
    case COMMAND_PRESENTED:
        OpenTablesAndStartChecks(dialog);
        break;
    case COMMAND_REPAINT:
        // Posted, so the redraw runs as the opening's drawing does, from the queue.
        pb::PostMessage(dialog, pb::WM_INITDIALOG, 0, 0);
        break;
    default:
        break;
    }
}

// The notice's help is the help file's index.
constexpr ScreenRules RULES{.helpButton = PBKDLG12_HELP,
                            .helpCode = HELP_INDEX,
                            .clearsAtOpening = false,
                            .repaint = {.atOpening = Repaint::AfterNext,
                                        .atHelp = Repaint::AtNext,
                                        .atRepaint = Repaint::AfterNext}};

} // namespace

pb::LResult PBKDLG12MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam) {
    return AnswerScreenMessage(dialog, message, wParam, lParam, RULES, Open, HandleCommand);
}
