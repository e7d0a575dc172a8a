#include "events/EventUpdateScreen.h"

#include "calendar/DurationText.h"
#include "calendar/NumberText.h"
#include "calendar/TimeUnits.h"
#include "events/ChosenEvent.h"
#include "events/DateSelectionScreen.h"
#include "events/EventSelectionScreen.h"
#include "events/FieldChecks.h"
#include "platform/Dialog.h"
#include "platform/messagebox/MessageBox.h"
#include "resources/PBKDLG10.h"
#include "screenkit/NotSavedMessage.h"
#include "screenkit/ReadOnlyLog.h"
#include "screenkit/ScreenCodes.h"
#include "screenkit/ScreenProtocol.h"
#include "screenkit/ScreenState.h"
#include "screenkit/ScreenText.h"
#include "state/LimitsState.h"
#include "state/SharedState.h"
#include "store/StoreCommand.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <optional>

namespace {

constexpr int32_t TITLE_X = 355;
constexpr int32_t TITLE_Y = 28;
constexpr size_t FIELD_LENGTH = 10;
constexpr int32_t MOST_DIGITS = 10;

// Posted to the screen itself when the chosen event cannot be read at the opening, so that the
// message box comes after the dialog's initialisation.
constexpr int32_t COMMAND_EVENT_UNREAD = 1011;
// Posted likewise when the log is read-only: said before anything is typed, so nothing typed is
// lost.
constexpr int32_t COMMAND_LOG_READ_ONLY = 1012;

constexpr EventFieldIds FIELDS{.minutes = PBKDLG10_MINUTES,
                               .seconds = PBKDLG10_SECONDS,
                               .distance = PBKDLG10_DISTANCE,
                               .name = PBKDLG10_NAME,
                               .description = PBKDLG10_DESCRIPTION,
                               .kilometres = PBKDLG10_KILOMETRES};

constexpr std::string_view UPDATE_NOT_DONE = "The change to this run was not saved";
constexpr std::string_view DELETE_NOT_DONE = "This run was not deleted";
constexpr std::string_view OPEN_NOT_DONE = "This run cannot be changed";
constexpr std::string_view EVENT_MISSING = "it is no longer in the table";
constexpr std::string_view KEPT_ON_SCREEN =
    "The table is as it was, and what you typed is still on the screen.";
constexpr std::string_view TABLE_AS_IT_WAS = "The table is as it was.";
constexpr std::string_view DELETE_CAPTION = "Delete";
constexpr std::string_view LAST_RUN_KEPT = "The Last Run line shows the run as it was.";

EventRecord& OpenedEvent = Chosen.openedEvent;
EventEntryTexts& OpenedTexts = Chosen.openedTexts;
std::string& OpeningProblem = Chosen.openingProblem;

void DrawTitle() {
    DrawScreenTitle(EventUpdateTitle(ChosenYear, ChosenMonth, ChosenDay), TITLE_X, TITLE_Y);
}

// Reads the chosen event into EventBuffer, which makes it the row that Update and Delete act
// on. Answers why it could not be read, or nothing when it was.
std::optional<std::string> ReadChosenEvent() {
    const EventRecord key = ChosenEventKey();
    EventBuffer = key;
    if (const int32_t found = StoreCommand(EVENT_TABLE, STORE_SEARCH, Store, EventBuffer);
        found != 0) {
        return StoreFailureReason(found);
    }
    // The search reads the nearest row after a key it does not find.
    if (KeyOf(EventBuffer) != KeyOf(key)) {
        return std::string(EVENT_MISSING);
    }
    return std::nullopt;
}

void FillFields(pb::WindowId dialog, const EventEntryTexts& texts) {
    pb::SetDialogItemText(dialog, FIELDS.minutes, texts.minutes);
    pb::SetDialogItemText(dialog, FIELDS.seconds, texts.seconds);
    pb::SetDialogItemText(dialog, FIELDS.distance, texts.distance);
    pb::SetDialogItemText(dialog, FIELDS.name, texts.name);
    pb::SetDialogItemText(dialog, FIELDS.description, texts.description);
}

void Open(pb::WindowId dialog) {
    DrawTitle();
    SetAllFieldsValid();
    if (IsLogReadOnly()) {
        pb::PostMessage(dialog, pb::WM_COMMAND, COMMAND_LOG_READ_ONLY, 0);
        return;
    }
    const std::optional<std::string> unread = ReadChosenEvent();
    if (unread) {
        OpeningProblem = *unread;
        pb::PostMessage(dialog, pb::WM_COMMAND, COMMAND_EVENT_UNREAD, 0);
        return;
    }
    OpenedEvent = EventBuffer;
    OpenedTexts = PrefilledTexts(OpenedEvent, DistanceUnit);
    FillFields(dialog, OpenedTexts);
    const bool isMiles = DistanceUnit == calendar::DistanceUnit::Miles;
    pb::CheckRadioButton(dialog, PBKDLG10_MILES, PBKDLG10_KILOMETRES,
                         isMiles ? PBKDLG10_MILES : PBKDLG10_KILOMETRES);
}

// The summary's Last Run holds only seconds and miles: a run with both is taken for it.
bool IsTheLastRun(const EventRecord& run) {
    return run.seconds == LastRunSeconds && run.miles == LastRunMiles;
}

// Every event sorts before every total, so the latest event is the one before the first total;
// a log without totals is walked from its first event.
std::optional<EventRecord> LatestRun() {
    EventRecord probe;
    probe.type = RecordType::DayTotal;
    probe.year = std::numeric_limits<int32_t>::min();
    if (StoreCommand(EVENT_TABLE, STORE_SEARCH, Store, probe) == 0) {
        probe.type = RecordType::Event;
        const bool found = StoreCommand(EVENT_TABLE, STORE_PREVIOUS, Store, probe) == 0 &&
                           probe.type == RecordType::Event;
        return found ? std::optional{probe} : std::nullopt;
    }
    EventRecord row;
    row.type = RecordType::Event;
    row.year = std::numeric_limits<int32_t>::min();
    if (StoreCommand(EVENT_TABLE, STORE_SEARCH, Store, row) != 0 || row.type != RecordType::Event) {
        return std::nullopt;
    }
    EventRecord last = row;
    while (StoreCommand(EVENT_TABLE, STORE_NEXT, Store, row) == 0 &&
           row.type == RecordType::Event) {
        last = row;
    }
    return last;
}

// The Last Run follows the run it names; a failure to write it is said, as the table is already
// changed.
void FollowLastRun(pb::WindowId dialog, std::string_view done, double seconds, double miles) {
    if (const int32_t kept = KeepAsLastRun(seconds, miles); kept != 0) {
        ShowNotSavedMessage(dialog,
                            std::string(done) + ", but the summary's Last Run was not changed",
                            StoreFailureReason(kept), LAST_RUN_KEPT);
    }
}

std::string RunDate(const EventRecord& run) {
    return DateListLine(run.year, run.month, run.day);
}

bool IsDeleteConfirmed(pb::WindowId dialog, const EventRecord& run) {
    const pb::PlatformResult<int32_t> answer =
        pb::AskYesNo(dialog, DeleteQuestion(run), DELETE_CAPTION, pb::DefaultAnswer::Yes);
    if (!answer) {
        std::cerr << "pacebook: the run was not deleted, as the question could not be shown: "
                  << answer.Error().message << "\n";
        ShowRunRefusal(dialog, "The run was not deleted: its question could not be shown.");
        return false;
    }
    return answer.Value() == pb::IDYES;
}

// The event is read again first: the store changes only the event just read, and after a
// failed attempt the runner may try again.
void Update(pb::WindowId dialog) {
    if (!AreAllFieldsValid()) {
        ShowUpdateInvalidInputBanner(dialog, FIELDS);
        return;
    }
    const EventEntryTexts texts = ReadEventTexts(dialog, FIELDS);
    const EventRecord changed = UpdatedEvent(OpenedEvent, OpenedTexts, texts);
    if (const std::string refusal = RunRefusal(changed.seconds, changed.miles); !refusal.empty()) {
        ShowRunRefusal(dialog, refusal);
        return;
    }
    // A run kept as it was stored is not asked about again.
    const bool isFigureChanged =
        changed.seconds != OpenedEvent.seconds || changed.miles != OpenedEvent.miles;
    if (isFigureChanged &&
        !IsRunLikelyOrConfirmed(dialog, FIELDS, texts, changed.seconds, changed.miles)) {
        return;
    }
    if (const std::optional<std::string> unread = ReadChosenEvent(); unread) {
        ShowNotSavedMessage(dialog, UPDATE_NOT_DONE, *unread, KEPT_ON_SCREEN);
        return;
    }
    EventBuffer.seconds = changed.seconds;
    EventBuffer.miles = changed.miles;
    EventBuffer.route = changed.route;
    EventBuffer.description = changed.description;
    if (const int32_t updated = StoreCommand(EVENT_TABLE, STORE_UPDATE, Store, EventBuffer);
        updated != 0) {
        ShowNotSavedMessage(dialog, UPDATE_NOT_DONE, StoreFailureReason(updated), KEPT_ON_SCREEN);
        return;
    }
    if (IsTheLastRun(OpenedEvent)) {
        FollowLastRun(dialog, "The change was saved", changed.seconds, changed.miles);
    }
    // As short as the deletion's, so that the longest date still fits beside the title.
    SummaryNote = "The run of " + RunDate(OpenedEvent) + " was changed.";
    LeaveScreen(dialog, SCREEN_SUMMARY);
}

// Whatever the fields hold: deleting needs none of them.
void Delete(pb::WindowId dialog) {
    if (!IsDeleteConfirmed(dialog, OpenedEvent)) {
        return;
    }
    if (const std::optional<std::string> unread = ReadChosenEvent(); unread) {
        ShowNotSavedMessage(dialog, DELETE_NOT_DONE, *unread, TABLE_AS_IT_WAS);
        return;
    }
    if (const int32_t deleted = StoreCommand(EVENT_TABLE, STORE_DELETE, Store, EventBuffer);
        deleted != 0) {
        ShowNotSavedMessage(dialog, DELETE_NOT_DONE, StoreFailureReason(deleted), TABLE_AS_IT_WAS);
        return;
    }
    if (IsTheLastRun(OpenedEvent)) {
        const std::optional<EventRecord> latest = LatestRun();
        FollowLastRun(dialog, "The run was deleted", latest ? latest->seconds : 0.0,
                      latest ? latest->miles : 0.0);
    }
    SummaryNote = "The run of " + RunDate(OpenedEvent) + " was deleted.";
    LeaveScreen(dialog, SCREEN_SUMMARY);
}

void HandleCommand(pb::WindowId dialog, int32_t command, pb::LParam lParam) {
    switch (command) {
    case PBKDLG10_UPDATE:
        Update(dialog);
        break;
    case PBKDLG10_DELETE:
        Delete(dialog);
        break;
    case COMMAND_CLOSE:
        LeaveScreen(dialog, SCREEN_MAIN_MENU);
        break;
    case COMMAND_REPAINT:
        DrawTitle();
        break;
    case COMMAND_EVENT_UNREAD:
        ShowNotSavedMessage(dialog, OPEN_NOT_DONE, OpeningProblem, TABLE_AS_IT_WAS);
        LeaveScreen(dialog, SCREEN_MAIN_MENU);
        break;
    case COMMAND_LOG_READ_ONLY:
        ShowLogIsReadOnly(dialog, "No run can be changed or deleted");
        LeaveScreen(dialog, SCREEN_MAIN_MENU);
        break;
    default:
        if (pb::HiWord(lParam) == pb::EN_CHANGE) {
            CheckChangedFieldKeepingStored(dialog, FIELDS, command, OpenedTexts);
        }
        break;
    }
}

// Days, hours and minutes when that fits the field, else the whole minutes alone.
std::string WholeMinutesText(double wholeMinutes) {
    if (wholeMinutes > MINUTES_PER_HOUR) {
        DurationText duration{.seconds = wholeMinutes * SECONDS_PER_MINUTE,
                              .text = {},
                              .noSecondsFlag = SecondsPart::Omitted};
        FormatDuration(duration);
        if (duration.text.size() <= FIELD_LENGTH) {
            return duration.text;
        }
    }
    return FieldNumberText(wholeMinutes);
}

constexpr ScreenRules RULES{.helpButton = PBKDLG10_HELP,
                            .helpCode = HELP_UPDATE_DELETE,
                            .clearsAtOpening = true,
                            .repaint = {.atOpening = Repaint::AtNext,
                                        .atHelp = Repaint::AtNext,
                                        .atRepaint = Repaint::Nothing}};

} // namespace

std::string EventUpdateTitle(int32_t yearValue, int32_t month, int32_t day) {
    return "Update Event Statistics for " + DateListLine(yearValue, month, day);
}

std::string DeleteQuestion(const EventRecord& run) {
    const std::string line = EventListLine(run, DistanceUnit);
    const size_t distanceStart = line.find('\t') + 1;
    const size_t timeStart = line.find('\t', distanceStart) + 1;
    return "Delete the run of " + line.substr(0, distanceStart - 1) + ": " +
           line.substr(distanceStart, timeStart - 1 - distanceStart) + " in " +
           line.substr(timeStart) + "?";
}

std::string FieldNumberText(double value) {
    return PlainNumberText(value, MOST_DIGITS, FIELD_LENGTH);
}

// Whole minutes are counted only above one minute, so a run of at most 60 seconds opens as 0
// minutes and its seconds. The minutes are written from whole minutes alone, never rounded up
// by leftover seconds, which stand in the Seconds field.
EventEntryTexts PrefilledTexts(const EventRecord& event, calendar::DistanceUnit unit) {
    double wholeMinutes = 0.0;
    double rest = event.seconds;
    if (event.seconds > SECONDS_PER_MINUTE) {
        wholeMinutes = std::trunc(event.seconds / SECONDS_PER_MINUTE);
        rest = event.seconds - SECONDS_PER_MINUTE * wholeMinutes;
    }
    EventEntryTexts texts;
    texts.minutes = WholeMinutesText(wholeMinutes);
    if (rest > 0.0) {
        texts.seconds = FieldNumberText(rest);
    }
    texts.distance = FieldNumberText(DistanceIn(event.miles, unit));
    texts.name = event.route;
    texts.description = event.description;
    texts.unit = unit;
    return texts;
}

EventRecord UpdatedEvent(const EventRecord& stored, const EventEntryTexts& opened,
                         const EventEntryTexts& now) {
    EventRecord event = stored;
    if (now.minutes != opened.minutes || now.seconds != opened.seconds) {
        event.seconds = DurationSeconds(now.minutes, now.seconds);
    }
    if (now.distance != opened.distance || now.unit != opened.unit) {
        event.miles = MilesFromText(now.distance, now.unit);
    }
    event.route = now.name;
    event.description = now.description;
    return event;
}

pb::LResult PBKDLG10MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam) {
    return AnswerScreenMessage(dialog, message, wParam, lParam, RULES, Open, HandleCommand);
}
