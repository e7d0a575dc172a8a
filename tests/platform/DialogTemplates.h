#pragma once

#include "platform/Dialog.h"

// Templates shaped as the program's screens, for the dialog tests.

namespace pb::testing {

enum ItemFlags : uint32_t { NONE = 0, TAB_STOP = 1, GROUP = 2 };

inline DialogItem Item(DialogItemKind kind, int32_t id, const char* text, int32_t x, int32_t y,
                       int32_t cx, int32_t cy, uint32_t style, uint32_t flags) {
    DialogItem item;
    item.kind = kind;
    item.id = id;
    item.text = text;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.style = style;
    item.tabStop = (flags & TAB_STOP) != 0;
    item.group = (flags & GROUP) != 0;
    return item;
}

inline constexpr int32_t MINUTES = 301;
inline constexpr int32_t SECONDS = 302;
inline constexpr int32_t HELP = 307;
inline constexpr int32_t MILES = 308;
inline constexpr int32_t KILOMETRES = 309;

// As the event entry screen: statics that start groups, a group box, two radio buttons that
// are no tab stops, edits, and Accept (the default), Help and Cancel.
inline DialogTemplate EntryTemplate() {
    DialogTemplate entry;
    entry.x = 20;
    entry.y = 12;
    entry.cx = 184;
    entry.cy = 121;
    using enum DialogItemKind;
    entry.items = {
        Item(LeftText, -1, "Minutes:", 5, 16, 30, 8, 0, GROUP),
        Item(LeftText, -1, "Name:", 5, 37, 40, 8, 0, GROUP),
        Item(GroupBox, -1, "Event Information", 2, 0, 180, 105, 0, NONE),
        Item(AutoRadioButton, MILES, "Miles", 101, 53, 24, 10, 0, NONE),
        Item(AutoRadioButton, KILOMETRES, "Kilometers", 101, 61, 42, 10, 0, NONE),
        Item(Edit, MINUTES, "", 45, 14, 34, 12, ES_MULTILINE | WS_BORDER, TAB_STOP),
        Item(Edit, SECONDS, "", 118, 14, 31, 12, ES_MULTILINE | WS_BORDER, TAB_STOP),
        Item(DefaultPushButton, IDOK, "Accept", 2, 107, 41, 14, 0, TAB_STOP),
        Item(PushButton, HELP, "Help", 45, 107, 30, 14, 0, TAB_STOP),
        Item(PushButton, IDCANCEL, "Cancel", 77, 107, 33, 14, 0, TAB_STOP),
    };
    return entry;
}

// As the main menu: a default push button first, others, a group box and static texts.
inline DialogTemplate MenuTemplate() {
    DialogTemplate menu;
    menu.x = 39;
    menu.y = 16;
    menu.cx = 139;
    menu.cy = 110;
    using enum DialogItemKind;
    menu.items = {
        Item(DefaultPushButton, 101, "Add Event", 80, 10, 55, 14, 0, TAB_STOP),
        Item(PushButton, 102, "Graph", 80, 24, 55, 14, 0, TAB_STOP),
        Item(PushButton, 104, "Maintenance", 80, 52, 55, 14, 0, TAB_STOP),
        Item(PushButton, 105, "Exit", 83, 66, 22, 14, 0, TAB_STOP),
        Item(GroupBox, 107, "Functions", 79, 0, 57, 82, 0, NONE),
        Item(LeftText, -1, "Select your choice =>", 1, 13, 77, 9, 0, GROUP),
    };
    return menu;
}

// As the start-up notice: three push buttons, none of them the default.
inline DialogTemplate NoticeTemplate() {
    DialogTemplate notice;
    notice.x = 46;
    notice.y = 118;
    notice.cx = 102;
    notice.cy = 16;
    using enum DialogItemKind;
    notice.items = {
        Item(PushButton, IDOK, "Accept", 1, 1, 34, 14, 0, TAB_STOP),
        Item(PushButton, 1201, "Help", 36, 1, 32, 14, 0, TAB_STOP),
        Item(PushButton, IDCANCEL, "Cancel", 69, 1, 31, 14, 0, TAB_STOP),
    };
    return notice;
}

} // namespace pb::testing
