#include "resources/PBKDLG01.h"

#include "resources/TemplateItems.h"

using namespace resources;

const pb::DialogTemplate& PBKDLG01_DIALOG() {
    static const pb::DialogTemplate dialog = PopupDialog(
        {39, 16, 139, 110},
        {
            DefaultPushButton(PBKDLG01_ADD_EVENT, "Add Event", {80, 10, 55, 14}, TAB_STOP),
            PushButton(PBKDLG01_GRAPH, "Graph", {80, 24, 55, 14}, TAB_STOP),
            PushButton(PBKDLG01_REPORT, "Report", {80, 38, 55, 14}, TAB_STOP),
            PushButton(PBKDLG01_MAINTENANCE, "Maintenance", {80, 52, 55, 14}, TAB_STOP),
            PushButton(PBKDLG01_EXIT, "Exit", {83, 66, 22, 14}, TAB_STOP),
            PushButton(PBKDLG01_HELP, "Help", {112, 66, 20, 14}, TAB_STOP),
            GroupBox(PBKDLG01_FUNCTIONS_BOX, "Functions", {79, 0, 57, 82}),
            LeftText("Select your choice =>", {1, 13, 77, 9}, STARTS_GROUP),
            LeftText("Tab to desired function", {31, 91, 89, 8}, STARTS_GROUP),
            LeftText("Press Enter to Select", {34, 99, 84, 8}, STARTS_GROUP),
        });
    return dialog;
}
