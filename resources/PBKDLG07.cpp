#include "resources/PBKDLG07.h"

#include "resources/TemplateItems.h"

using namespace resources;

const pb::DialogTemplate& PBKDLG07_DIALOG() {
    static const pb::DialogTemplate dialog =
        PopupDialog({13, 118, 187, 15},
                    {
                        DefaultPushButton(PBKDLG07_RETURN, "Return", {2, 1, 33, 14}, TAB_STOP),
                        PushButton(PBKDLG07_GRAPH, "Graph", {37, 1, 31, 14}, TAB_STOP),
                        PushButton(PBKDLG07_HELP, "Help", {70, 1, 28, 14}, TAB_STOP),
                        PushButton(PBKDLG07_BACKWARD, "Backward", {100, 1, 43, 14}, TAB_STOP),
                        PushButton(PBKDLG07_FORWARD, "Forward", {145, 1, 41, 14}, TAB_STOP),
                    });
    return dialog;
}
