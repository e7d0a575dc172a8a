#include "resources/PBKDLG02.h"

#include "resources/TemplateItems.h"

using namespace resources;

const pb::DialogTemplate& PBKDLG2B_DIALOG() {
    // Sorted lines keep the days in order only because days 1 to 9 carry an extra blank.
    static const pb::DialogTemplate dialog = PopupDialog(
        {3, 15, 197, 112},
        {
            ListBox(PBKDLG02_DATE_LIST, {54, 10, 141, 84},
                    pb::WS_BORDER | pb::WS_VSCROLL | pb::WS_HSCROLL | pb::LBS_NOTIFY |
                        pb::LBS_SORT | pb::LBS_USETABSTOPS,
                    TAB_STOP),
            LeftText("Select Date =>", {0, 10, 53, 8}, NO_FLAGS),
            PushButton(PBKDLG02_NEXT_MONTH, "Next Month", {69, 92, 39, 14}, TAB_STOP),
            PushButton(PBKDLG02_PRIOR_MONTH, "Prior Month", {109, 92, 41, 14}, TAB_STOP),
            PushButton(PBKDLG02_CANCEL, "Cancel", {170, 92, 25, 14}, TAB_STOP),
            DefaultPushButton(PBKDLG02_OK, "OK", {54, 92, 14, 14}, TAB_STOP),
            GroupBox(PBKDLG02_DATE_BOX, "Event Date Listbox", {52, 0, 145, 108}),
            PushButton(PBKDLG02_HELP, "Help", {151, 92, 18, 14}, TAB_STOP),
        });
    return dialog;
}
