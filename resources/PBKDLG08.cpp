#include "resources/PBKDLG08.h"

#include "resources/TemplateItems.h"

using namespace resources;

const pb::DialogTemplate& PBKDLG08_DIALOG() {
    static const pb::DialogTemplate dialog = PopupDialog(
        {27, 11, 170, 101},
        {
            PushButton(PBKDLG08_MODIFY_EVENT, "Modify Event", {98, 19, 55, 14}, TAB_STOP),
            PushButton(PBKDLG08_MODIFY_DEFAULTS, "Modify Defaults", {98, 33, 55, 14}, TAB_STOP),
            PushButton(PBKDLG08_RETURN, "Return", {92, 47, 29, 14}, TAB_STOP),
            PushButton(PBKDLG08_HELP, "Help", {129, 47, 29, 14}, TAB_STOP),
            LeftText("Select your choice =>", {2, 22, 78, 8}, NO_FLAGS),
            LeftText("Tab to desired Function", {54, 83, 100, 8}, NO_FLAGS),
            LeftText("Press Enter to Select", {59, 91, 74, 8}, NO_FLAGS),
            GroupBox(NO_CONTROL_ID, "Maintenance Functions", {81, 9, 88, 58}),
        });
    return dialog;
}
