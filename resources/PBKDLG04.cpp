#include "resources/PBKDLG04.h"

#include "resources/TemplateItems.h"

using namespace resources;

const pb::DialogTemplate& PBKDLG04_DIALOG() {
    static const pb::DialogTemplate dialog =
        PopupDialog({58, 119, 147, 14},
                    {
                        DefaultPushButton(PBKDLG04_RETURN, "Return", {1, 0, 35, 14}, TAB_STOP),
                        PushButton(PBKDLG04_HELP, "Help", {38, 0, 31, 14}, TAB_STOP),
                        PushButton(PBKDLG04_GRAPH, "Graph", {71, 0, 33, 14}, TAB_STOP),
                        PushButton(PBKDLG04_REPORT, "Report", {106, 0, 40, 14}, TAB_STOP),
                    });
    return dialog;
}
