#include "resources/PBKDLG12.h"

#include "resources/TemplateItems.h"

using namespace resources;

const pb::DialogTemplate& PBKDLG12_DIALOG() {
    static const pb::DialogTemplate dialog = PopupDialog(
        {46, 118, 102, 16}, {
                                PushButton(PBKDLG12_ACCEPT, "Accept", {1, 1, 34, 14}, TAB_STOP),
                                PushButton(PBKDLG12_HELP, "Help", {36, 1, 32, 14}, TAB_STOP),
                                PushButton(PBKDLG12_CANCEL, "Cancel", {69, 1, 31, 14}, TAB_STOP),
                            });
    return dialog;
}
