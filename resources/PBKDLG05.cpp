#include "resources/PBKDLG05.h"

#include "resources/TemplateItems.h"

using namespace resources;

const pb::DialogTemplate& PBKDLG05_DIALOG() {
    static const pb::DialogTemplate dialog =
        PopupDialog({29, 7, 161, 125},
                    {
                        LeftText("Select your choice =>", {4, 13, 79, 8}, NO_FLAGS),
                        PushButton(PBKDLG05_EACH_EVENT, "Each Event", {95, 10, 42, 14}, TAB_STOP),
                        DefaultPushButton(PBKDLG05_DAILY, "Daily", {95, 24, 42, 14}, TAB_STOP),
                        PushButton(PBKDLG05_WEEKLY, "Weekly", {95, 38, 42, 14}, TAB_STOP),
                        PushButton(PBKDLG05_MONTHLY, "Monthly", {95, 52, 42, 14}, TAB_STOP),
                        PushButton(PBKDLG05_YEARLY, "Yearly", {95, 66, 42, 14}, TAB_STOP),
                        PushButton(PBKDLG05_SUMMARY, "Summary", {95, 80, 42, 14}, TAB_STOP),
                        PushButton(PBKDLG05_RETURN, "Return", {88, 94, 26, 14}, TAB_STOP),
                        PushButton(PBKDLG05_HELP, "Help", {119, 94, 25, 14}, TAB_STOP),
                        GroupBox(NO_CONTROL_ID, " Statistics Types", {85, 0, 62, 110}),
                        LeftText("Tab to desired Statistics Type", {29, 110, 105, 8}, NO_FLAGS),
                        LeftText("Press Enter to Select", {43, 117, 75, 8}, NO_FLAGS),
                    });
    return dialog;
}
