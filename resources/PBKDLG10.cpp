#include "resources/PBKDLG10.h"

#include "resources/TemplateItems.h"

using namespace resources;

namespace {

constexpr uint32_t FIELD_STYLE = pb::ES_MULTILINE | pb::WS_BORDER;
constexpr uint32_t DESCRIPTION_STYLE =
    pb::ES_MULTILINE | pb::ES_AUTOVSCROLL | pb::ES_AUTOHSCROLL | pb::WS_BORDER;

} // namespace

const pb::DialogTemplate& PBKDLG10_DIALOG() {
    // At x 20 the right edge would stand 7 pixels past the main window's client area; 17 shows
    // the screen whole and keeps every control where it is within it.
    static const pb::DialogTemplate dialog = PopupDialog(
        {17, 12, 189, 121},
        {
            LeftText("Minutes:", {5, 16, 30, 8}, STARTS_GROUP),
            LeftText("Name:", {5, 37, 40, 8}, STARTS_GROUP),
            LeftText("Distance:", {5, 58, 40, 8}, STARTS_GROUP),
            Edit(PBKDLG10_MINUTES, {45, 14, 34, 12}, FIELD_STYLE, TAB_STOP),
            LeftText("Seconds:", {83, 17, 33, 8}, STARTS_GROUP),
            Edit(PBKDLG10_SECONDS, {118, 14, 31, 12}, FIELD_STYLE, TAB_STOP),
            Edit(PBKDLG10_NAME, {45, 35, 58, 12}, FIELD_STYLE, TAB_STOP),
            LeftText("Description:", {5, 79, 40, 8}, STARTS_GROUP),
            Edit(PBKDLG10_DISTANCE, {45, 56, 51, 12}, FIELD_STYLE, TAB_STOP),
            // The two units share the group "Description:" started, which holds no other radio
            // button. The checked one is the group's tab stop, so they follow Distance in the tab
            // order.
            AutoRadioButton(PBKDLG10_MILES, "Miles", {100, 54, 24, 10}, NO_FLAGS),
            AutoRadioButton(PBKDLG10_KILOMETRES, "Kilometers", {100, 62, 42, 10}, NO_FLAGS),
            Edit(PBKDLG10_DESCRIPTION, {45, 77, 141, 26}, DESCRIPTION_STYLE, TAB_STOP),
            GroupBox(NO_CONTROL_ID, "Event Information", {2, 0, 186, 105}),
            DefaultPushButton(PBKDLG10_UPDATE, "Update", {2, 106, 38, 14}, TAB_STOP),
            PushButton(PBKDLG10_HELP, "Help", {80, 106, 30, 14}, TAB_STOP),
            PushButton(PBKDLG10_CANCEL, "Cancel", {112, 106, 36, 14}, TAB_STOP),
            PushButton(PBKDLG10_DELETE, "Delete", {42, 106, 36, 14}, TAB_STOP),
        });
    return dialog;
}
