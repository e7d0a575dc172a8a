#include "resources/PBKDLG11.h"

#include "resources/TemplateItems.h"

#include <string>
#include <utility>

using namespace resources;

namespace {

constexpr uint32_t FIELD_STYLE =
    pb::ES_RIGHT | pb::ES_MULTILINE | pb::ES_AUTOHSCROLL | pb::WS_BORDER;

pb::DialogItem Field(int32_t id, Box box) {
    return Edit(id, box, FIELD_STYLE, TAB_STOP);
}

// Addressed, as it names the unit the pace fields are in.
pb::DialogItem PaceLabel(Box box) {
    return Item(pb::DialogItemKind::LeftText, PBKDLG11_PACE_LABEL, "Minute/Mile", box, pb::SS_LEFT,
                NO_FLAGS);
}

// The unit every screen shows distances in, a group of its own: Tab reaches the checked one.
pb::DialogItem UnitButton(int32_t id, std::string text, Box box, uint32_t flags) {
    return AutoRadioButton(id, std::move(text), box, flags);
}

} // namespace

const pb::DialogTemplate& PBKDLG11_DIALOG() {
    static const pb::DialogTemplate dialog =
        PopupDialog({4, 14, 201, 107},
                    {
                        LeftText("Event", {19, 14, 21, 8}, NO_FLAGS),
                        LeftText("Daily", {22, 27, 18, 8}, NO_FLAGS),
                        LeftText("Weekly", {14, 40, 26, 9}, NO_FLAGS),
                        LeftText("Monthly", {13, 53, 27, 8}, NO_FLAGS),
                        LeftText("Yearly", {17, 67, 23, 8}, NO_FLAGS),
                        PaceLabel({1, 79, 39, 8}),
                        Field(PBKDLG11_EVENT_MINIMUM_TIME, {42, 12, 47, 12}),
                        Field(PBKDLG11_DAILY_MINIMUM_TIME, {42, 25, 47, 12}),
                        Field(PBKDLG11_WEEKLY_MINIMUM_TIME, {42, 38, 47, 12}),
                        Field(PBKDLG11_MONTHLY_MINIMUM_TIME, {42, 51, 47, 12}),
                        Field(PBKDLG11_YEARLY_MINIMUM_TIME, {42, 64, 47, 12}),
                        Field(PBKDLG11_MINIMUM_MINUTES_PER_MILE, {42, 77, 47, 12}),
                        Field(PBKDLG11_EVENT_MAXIMUM_TIME, {90, 12, 47, 12}),
                        Field(PBKDLG11_DAILY_MAXIMUM_TIME, {90, 25, 47, 12}),
                        Field(PBKDLG11_WEEKLY_MAXIMUM_TIME, {90, 38, 47, 12}),
                        Field(PBKDLG11_MONTHLY_MAXIMUM_TIME, {90, 51, 47, 12}),
                        Field(PBKDLG11_YEARLY_MAXIMUM_TIME, {90, 64, 47, 12}),
                        Field(PBKDLG11_MAXIMUM_MINUTES_PER_MILE, {90, 77, 47, 12}),
                        GroupBox(NO_CONTROL_ID, "Min/Max Times ", {41, 1, 97, 89}),
                        Field(PBKDLG11_EVENT_MINIMUM_DISTANCE, {140, 12, 27, 13}),
                        Field(PBKDLG11_DAILY_MINIMUM_DISTANCE, {140, 25, 27, 12}),
                        Field(PBKDLG11_WEEKLY_MINIMUM_DISTANCE, {140, 38, 27, 12}),
                        Field(PBKDLG11_MONTHLY_MINIMUM_DISTANCE, {140, 51, 27, 12}),
                        Field(PBKDLG11_YEARLY_MINIMUM_DISTANCE, {140, 64, 27, 12}),
                        GroupBox(NO_CONTROL_ID, "Min/Max Distance", {139, 1, 62, 76}),
                        Field(PBKDLG11_EVENT_MAXIMUM_DISTANCE, {168, 12, 32, 12}),
                        Field(PBKDLG11_DAILY_MAXIMUM_DISTANCE, {168, 25, 32, 12}),
                        Field(PBKDLG11_WEEKLY_MAXIMUM_DISTANCE, {168, 38, 32, 12}),
                        Field(PBKDLG11_MONTHLY_MAXIMUM_DISTANCE, {168, 51, 32, 12}),
                        Field(PBKDLG11_YEARLY_MAXIMUM_DISTANCE, {168, 64, 32, 12}),
                        DefaultPushButton(PBKDLG11_ACCEPT, "Accept", {41, 91, 33, 14}, TAB_STOP),
                        PushButton(PBKDLG11_CANCEL, "Cancel", {76, 91, 30, 14}, TAB_STOP),
                        PushButton(PBKDLG11_HELP, "Help", {108, 91, 30, 14}, TAB_STOP),
                        // Under the message box, beside Help.
                        UnitButton(PBKDLG11_MILES, "Miles", {141, 90, 24, 9}, STARTS_GROUP),
                        UnitButton(PBKDLG11_KILOMETRES, "Kilometers", {141, 98, 42, 9}, NO_FLAGS),
                    });
    return dialog;
}
