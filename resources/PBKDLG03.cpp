#include "resources/PBKDLG03.h"

#include "resources/TemplateItems.h"

using namespace resources;

namespace {

constexpr uint32_t FIELD_STYLE = pb::ES_MULTILINE | pb::WS_BORDER;
constexpr uint32_t DESCRIPTION_STYLE =
    pb::ES_MULTILINE | pb::ES_AUTOVSCROLL | pb::ES_AUTOHSCROLL | pb::WS_BORDER;

} // namespace

const pb::DialogTemplate& PBKDLG03_DIALOG() {
    static const pb::DialogTemplate dialog = PopupDialog(
        {20, 12, 184, 121},
        {
            LeftText("Minutes:", {5, 16, 30, 8}, STARTS_GROUP),
            LeftText("Name:", {5, 37, 40, 8}, STARTS_GROUP),
            LeftText("Distance:", {5, 58, 40, 8}, NO_FLAGS),
            LeftText("Seconds:", {86, 16, 31, 8}, NO_FLAGS),
            LeftText("Description:", {5, 79, 41, 8}, NO_FLAGS),
            GroupBox(NO_CONTROL_ID, "Event Information", {2, 0, 180, 105}),
            Edit(PBKDLG03_MINUTES, {45, 14, 34, 12}, FIELD_STYLE, TAB_STOP),
            Edit(PBKDLG03_SECONDS, {118, 14, 31, 12}, FIELD_STYLE, TAB_STOP),
            Edit(PBKDLG03_NAME, {45, 35, 58, 12}, FIELD_STYLE, TAB_STOP),
            Edit(PBKDLG03_DISTANCE, {45, 56, 51, 12}, FIELD_STYLE, TAB_STOP),
            // The two units share the group "Name:" started, which holds no other radio button.
            // The checked one is the group's tab stop, so they follow Distance in the tab order.
            AutoRadioButton(PBKDLG03_MILES, "Miles", {101, 53, 24, 10}, NO_FLAGS),
            AutoRadioButton(PBKDLG03_KILOMETRES, "Kilometers", {101, 61, 42, 10}, NO_FLAGS),
            Edit(PBKDLG03_DESCRIPTION, {45, 77, 135, 26}, DESCRIPTION_STYLE, TAB_STOP),
            DefaultPushButton(PBKDLG03_ACCEPT, "Accept", {2, 107, 41, 14}, TAB_STOP),
            PushButton(PBKDLG03_HELP, "Help", {45, 107, 30, 14}, TAB_STOP),
            PushButton(PBKDLG03_CANCEL, "Cancel", {77, 107, 33, 14}, TAB_STOP),
        });
    return dialog;
}
