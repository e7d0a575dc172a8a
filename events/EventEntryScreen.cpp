/*
 * Takes the details of a run for the working date and stores it. Open draws the title, marks the
 * fields valid, sets the unit button and, on a read-only log, posts a command that leads back to
 * the main menu. Edits go through CheckChangedField as they happen; Accept then works in a fixed
 * order: field validity, texts, record, refusal, confirmation, save. SaveEvent stores the event
 * first and calls KeepAsLastRun only if that worked, and its two results decide whether the screen
 * stays open or moves on to the summary.
 */
#include "events/EventEntryScreen.h"

#include "events/DateSelectionScreen.h"
#include "events/FieldChecks.h"
#include "platform/Dialog.h"
#include "resources/PBKDLG03.h"
#include "screenkit/NotSavedMessage.h"
#include "screenkit/ReadOnlyLog.h"
#include "screenkit/ScreenCodes.h"
#include "screenkit/ScreenProtocol.h"
#include "screenkit/ScreenState.h"
#include "screenkit/ScreenText.h"
#include "state/LimitsState.h"
#include "state/SharedState.h"
#include "store/LastRunRow.h"
#include "store/StoreCommand.h"

namespace {

constexpr int32_t TITLE_X = 305;
constexpr int32_t TITLE_Y = 36;

// Posted to the screen itself when the log is read-only, so that the message box comes after
// the dialog's initialisation.
constexpr int32_t COMMAND_LOG_READ_ONLY = 1011;

constexpr EventFieldIds FIELDS{.minutes = PBKDLG03_MINUTES,
                               .seconds = PBKDLG03_SECONDS,
                               .distance = PBKDLG03_DISTANCE,
                               .name = PBKDLG03_NAME,
                               .description = PBKDLG03_DESCRIPTION,
                               .kilometres = PBKDLG03_KILOMETRES};

void DrawTitle() {
    DrawScreenTitle(EventEntryTitle(WorkYear, WorkMonth, WorkDay), TITLE_X, TITLE_Y);
}

void Open(pb::WindowId dialog) {
    DrawTitle();
    // Fields are checked only when their text changes, so the flags are reset here; a flag left
    // over from an earlier entry could otherwise block Accept.
    SetAllFieldsValid();
    // DistanceUnit only picks the button to start with. ReadEventTexts later takes the unit from
    // the button, so the user can enter one run in the other unit without this screen changing the
    // setting.
    pb::CheckRadioButton(dialog, PBKDLG03_MILES, PBKDLG03_KILOMETRES,
                         DistanceUnit == calendar::DistanceUnit::Miles ? PBKDLG03_MILES
                                                                       : PBKDLG03_KILOMETRES);
    const pb::WindowId minutes = pb::GetDialogItem(dialog, PBKDLG03_MINUTES);
    // Posted rather than set at once, so that it is handled after the opening, when the dialog
    // manager has placed the focus itself.
    pb::PostMessage(minutes, pb::WM_SETFOCUS, minutes, 0);
    // Said before anything is typed, so nothing typed is lost.
    if (IsLogReadOnly()) {
        pb::PostMessage(dialog, pb::WM_COMMAND, COMMAND_LOG_READ_ONLY, 0);
    }
}

constexpr std::string_view EVENT_NOT_SAVED = "This run was not saved";
constexpr std::string_view KEPT_ON_SCREEN =
    "What you typed is still on the screen: press Accept again once that is put right.";
constexpr std::string_view LAST_RUN_NOT_SAVED = "This run was saved, but not kept as the last run";
constexpr std::string_view LAST_RUN_AFTERWARDS =
    "The summary shows the run in its totals; its Last Run line shows the run before.";

// A run that was not stored stays on the screen to be saved again; one that was stored goes on
// to the summary even when the last run could not be written, as Accept again would store it
// twice.
void Accept(pb::WindowId dialog) {
    if (!AreAllFieldsValid()) {
        ShowInvalidInputBanner(dialog);
        return;
    }
    const EventEntryTexts texts = ReadEventTexts(dialog, FIELDS);
    const EventRecord typed = EventFromTexts(texts, WorkYear, WorkMonth, WorkDay);
    // A refused run is turned away before the question below, so the user is never asked to
    // confirm a run that cannot be saved.
    if (const std::string refusal = RunRefusal(typed.seconds, typed.miles); !refusal.empty()) {
        ShowRunRefusal(dialog, refusal);
        return;
    }
    if (!IsRunLikelyOrConfirmed(dialog, FIELDS, texts, typed.seconds, typed.miles)) {
        return;
    }
    // The run stays in a local record until it has passed the checks; only then does it replace
    // what the shared EventBuffer holds.
    EventBuffer = typed;
    const EventSaveResult saved = SaveEvent(EventBuffer);
    if (saved.event != 0) {
        ShowNotSavedMessage(dialog, EVENT_NOT_SAVED, StoreFailureReason(saved.event),
                            KEPT_ON_SCREEN);
        return;
    }
    if (saved.lastRun != 0) {
        ShowNotSavedMessage(dialog, LAST_RUN_NOT_SAVED, StoreFailureReason(saved.lastRun),
                            LAST_RUN_AFTERWARDS);
    }
    LeaveScreen(dialog, SCREEN_SUMMARY);
}

void HandleCommand(pb::WindowId dialog, int32_t command, pb::LParam lParam) {
    switch (command) {
    case PBKDLG03_ACCEPT:
        Accept(dialog);
        break;
    case COMMAND_CLOSE:
        LeaveScreen(dialog, SCREEN_MAIN_MENU);
        break;
    case COMMAND_REPAINT:
        DrawTitle();
        break;
    case COMMAND_LOG_READ_ONLY:
        // The message comes first and the screen is left after it, so the reason is given while
        // the entry screen is still the box's owner.
        ShowLogIsReadOnly(dialog, "No run can be added");
        LeaveScreen(dialog, SCREEN_MAIN_MENU);
        break;
    default:
        // Here command is a control's id and the high word of lParam its notification code;
        // notifications other than a changed text are ignored.
        if (pb::HiWord(lParam) == pb::EN_CHANGE) {
            CheckChangedField(dialog, FIELDS, command);
        }
        break;
    }
}

constexpr ScreenRules RULES{.helpButton = PBKDLG03_HELP,
                            .helpCode = HELP_EVENT_ENTRY,
                            .clearsAtOpening = true,
                            .repaint = {.atOpening = Repaint::AtNext,
                                        .atHelp = Repaint::AtNext,
                                        .atRepaint = REPAINT_AS_IS}};

} // namespace

std::string EventEntryTitle(int32_t yearValue, int32_t month, int32_t day) {
    return "Add Event Statistics for " + DateListLine(yearValue, month, day);
}

EventEntryTexts ReadEventTexts(pb::WindowId screen, const EventFieldIds& fields) {
    // A field whose text cannot be read counts as empty, and a unit button whose state cannot be
    // read counts as not pressed, which means miles.
    const auto text = [screen](int32_t id) {
        return pb::GetDialogItemText(screen, id).value_or("");
    };
    const bool isKilometres = pb::IsDialogButtonChecked(screen, fields.kilometres).value_or(false);
    return {.minutes = text(fields.minutes),
            .seconds = text(fields.seconds),
            .distance = text(fields.distance),
            .name = text(fields.name),
            .description = text(fields.description),
            .unit =
                isKilometres ? calendar::DistanceUnit::Kilometres : calendar::DistanceUnit::Miles};
}

// The last run in memory changes only with row 657, so the summary shows what the log keeps.
EventSaveResult SaveEvent(EventRecord& event) {
    // On a failed insert lastRun keeps its default 0, which then means not tried. Callers must
    // therefore look at event first: {5, 0} is a run that was not stored, {0, 5} a stored run that
    // was not kept as the last one.
    if (const int32_t inserted = StoreCommand(EVENT_TABLE, STORE_INSERT, Store, event);
        inserted != 0) {
        return {.event = inserted};
    }
    return {.lastRun = KeepAsLastRun(event.seconds, event.miles)};
}

int32_t KeepAsLastRun(double seconds, double miles) {
    const int32_t written = WriteLastRun(Store, {seconds, miles}).Result();
    if (written == 0) {
        LastRunSeconds = seconds;
        LastRunMiles = miles;
    }
    return written;
}

pb::LResult PBKDLG03MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam) {
    return AnswerScreenMessage(dialog, message, wParam, lParam, RULES, Open, HandleCommand);
}
