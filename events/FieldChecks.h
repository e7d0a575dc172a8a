#pragma once

// The checks of the five event fields, shared by the entry and the update screen (only one of
// them is open at a time, so they share the flags too). Each check runs on the field's
// text-changed notification, draws its message white on red above the field when the text is
// not acceptable, clears the message when it is, and answers 1 (valid) or 0. A field whose text
// never changed keeps the flag its screen set at opening. Clearing a message repaints the controls
// under it and draws again every other message and banner still standing, so no neighbour loses
// a part of its text.

#include "events/FieldTexts.h"
#include "platform/Geometry.h"
#include "platform/Window.h"
#include "screenkit/ScreenProtocol.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr size_t EVENT_FIELD_COUNT = 5;

// The banner standing on the open screen, and where.
struct FieldBanner {
    pb::Point at;
    std::string text;
};

// The flags and what stands on the open screen, one value reset by one assignment.
struct FieldFlags {
    int32_t minutesValid = FIELD_VALID;
    int32_t secondsValid = FIELD_VALID;
    int32_t distanceValid = FIELD_VALID;
    int32_t nameValid = FIELD_VALID;
    int32_t descriptionValid = FIELD_VALID;
    // Each field's message (empty when none), in the order Minutes, Seconds, Name, Distance,
    // Description, and the banner. Clearing one strip can cut into a neighbour's message or the
    // banner, so they are drawn again after it.
    std::array<std::string, EVENT_FIELD_COUNT> standingMessages{};
    std::optional<FieldBanner> standingBanner;
};

extern FieldFlags Fields;

inline int32_t& MinutesValid = Fields.minutesValid;
inline int32_t& SecondsValid = Fields.secondsValid;
inline int32_t& DistanceValid = Fields.distanceValid;
inline int32_t& NameValid = Fields.nameValid;
inline int32_t& DescriptionValid = Fields.descriptionValid;

// Every flag to valid and no message standing, as each screen does when it opens.
void SetAllFieldsValid();
// The acceptance test of Accept and Update: every flag exactly 1.
bool AreAllFieldsValid();

// Each reads the field `fieldId` of the screen, clears the field's message place on the
// screen's own window, draws the message when there is one, and answers FIELD_VALID or
// FIELD_INVALID. Minutes, Seconds and Distance also ask for the focus to go back to a field
// they reject; Name and Description leave the focus alone.
int32_t ValidateMinutes(pb::WindowId screen, int32_t fieldId);
int32_t ValidateSeconds(pb::WindowId screen, int32_t fieldId);
int32_t ValidateDistance(pb::WindowId screen, int32_t fieldId);
int32_t ValidateName(pb::WindowId screen, int32_t fieldId);
int32_t ValidateDescription(pb::WindowId screen, int32_t fieldId);

inline constexpr std::string_view INVALID_INPUT_BANNER =
    "Invalid input must be corrected to continue.";

// Draws the banner white on red under the entry screen's fields and answers 1. It stays until
// every field is valid again (or the screen goes); the focus does not move.
int32_t ShowInvalidInputBanner(pb::WindowId screen);

inline constexpr std::string_view NO_TIME_NOR_DISTANCE =
    "Type the time or the distance of the run.";

// Why Accept and Update refuse a run of these seconds and miles, said in the banner's place:
// NO_TIME_NOR_DISTANCE for a run of neither, "This run cannot be saved: the time is over 7
// days." for one out of the bounds of a run; empty when the run can be stored.
std::string RunRefusal(double seconds, double miles);

// Why Accept or Update refused a run whose fields are all valid (RunRefusal), drawn in the
// banner's place and cleared as the banner is.
int32_t ShowRunRefusal(pb::WindowId screen, std::string_view reason);

// The ids of a screen's five fields and its Kilometers button.
struct EventFieldIds {
    int32_t minutes;
    int32_t seconds;
    int32_t distance;
    int32_t name;
    int32_t description;
    int32_t kilometres;
};

// True for a likely run, or when the runner answers Yes to UnlikelyRunQuestion in a message box
// whose default is No; after No the caret goes to the field the question was about (Minutes or
// Distance, UnlikelyRunFigure), to put it right. A question that cannot be shown answers No and
// says why on standard error, so nothing unlikely is stored unseen.
bool IsRunLikelyOrConfirmed(pb::WindowId screen, const EventFieldIds& fields,
                            const EventEntryTexts& texts, double seconds, double miles);

// The same banner in the same place on the update screen, which then gives the focus to the
// first of Minutes, Seconds and Distance that is invalid. Answers 1.
int32_t ShowUpdateInvalidInputBanner(pb::WindowId screen, const EventFieldIds& fields);

// Runs the check of the field `fieldId` of the screen and keeps its answer in the field's flag,
// then clears the banner when every field is valid; false when the id is none of the five
// fields.
bool CheckChangedField(pb::WindowId screen, const EventFieldIds& fields, int32_t fieldId);

// As CheckChangedField, but a Name or Description that holds the text it opened with (`stored`)
// is valid whatever its length: a stored text the runner did not touch is written back as it
// was, and only one the runner edits is held to the field's limit.
bool CheckChangedFieldKeepingStored(pb::WindowId screen, const EventFieldIds& fields,
                                    int32_t fieldId, const EventEntryTexts& stored);
