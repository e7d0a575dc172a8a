#include "resources/PBKDLG06.h"

#include "resources/TemplateItems.h"

using namespace resources;

const pb::DialogTemplate& PBKDLG06_DIALOG() {
    static const pb::DialogTemplate dialog =
        PopupDialog({25, 118, 167, 14},
                    {
                        DefaultPushButton(PBKDLG06_RETURN, "Return", {1, 0, 33, 14}, TAB_STOP),
                        PushButton(PBKDLG06_REPORT, "Report", {35, 0, 31, 14}, TAB_STOP),
                        PushButton(PBKDLG06_HELP, "Help", {67, 0, 26, 14}, TAB_STOP),
                        PushButton(PBKDLG06_BACKWARD, "Backward", {94, 0, 37, 14}, TAB_STOP),
                        PushButton(PBKDLG06_FORWARD, "Forward", {132, 0, 34, 14}, TAB_STOP),
                    });
    return dialog;
}
