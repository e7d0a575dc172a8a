#include "resources/PBKDLG09.h"

#include "resources/TemplateItems.h"

using namespace resources;

const pb::DialogTemplate& PBKDLG09_DIALOG() {
    static const pb::DialogTemplate dialog = PopupDialog(
        {5, 5, 200, 122},
        {
            ListBox(PBKDLG09_EVENT_LIST, {52, 9, 146, 98},
                    pb::WS_BORDER | pb::WS_VSCROLL | pb::WS_HSCROLL | pb::LBS_NOTIFY |
                        pb::LBS_USETABSTOPS,
                    TAB_STOP),
            LeftText("Select an Event", {0, 0, 55, 8}, NO_FLAGS),
            LeftText("to Modify =>", {5, 9, 46, 8}, NO_FLAGS),
            DefaultPushButton(PBKDLG09_OK, "OK", {52, 106, 16, 14}, TAB_STOP),
            PushButton(PBKDLG09_CANCEL, "Cancel", {152, 106, 26, 14}, TAB_STOP),
            PushButton(PBKDLG09_HELP, "Help", {179, 106, 19, 14}, TAB_STOP),
            PushButton(PBKDLG09_NEXT_MONTH, "Next Month", {111, 106, 40, 14}, TAB_STOP),
            PushButton(PBKDLG09_PRIOR_MONTH, "Prior Month", {69, 106, 41, 14}, TAB_STOP),
        });
    return dialog;
}
