#pragma once

#include "platform/Dialog.h"
#include "platform/Window.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Builders for the dialog templates, so that each template reads as a table of its controls:
// one row per control, in template order, which is also the order Tab walks and the order the
// dialog makes its children in. Only the template sources include this.

namespace resources {

// Static texts and most group boxes are never addressed, so they share this id.
inline constexpr int32_t NO_CONTROL_ID = -1;

// The flags of a control, or-ed together in a row.
inline constexpr uint32_t NO_FLAGS = 0;
inline constexpr uint32_t TAB_STOP = 1;
inline constexpr uint32_t STARTS_GROUP = 2;

// Position and size in dialog units.
struct Box {
    int32_t x = 0;
    int32_t y = 0;
    int32_t cx = 0;
    int32_t cy = 0;
};

inline pb::DialogItem Item(pb::DialogItemKind kind, int32_t id, std::string text, Box box,
                           uint32_t style, uint32_t flags) {
    return {.kind = kind,
            .id = id,
            .text = std::move(text),
            .x = box.x,
            .y = box.y,
            .cx = box.cx,
            .cy = box.cy,
            .style = style,
            .tabStop = (flags & TAB_STOP) != 0,
            .group = (flags & STARTS_GROUP) != 0};
}

inline pb::DialogItem PushButton(int32_t id, std::string text, Box box, uint32_t flags) {
    return Item(pb::DialogItemKind::PushButton, id, std::move(text), box, pb::BS_PUSHBUTTON, flags);
}

inline pb::DialogItem DefaultPushButton(int32_t id, std::string text, Box box, uint32_t flags) {
    return Item(pb::DialogItemKind::DefaultPushButton, id, std::move(text), box,
                pb::BS_DEFPUSHBUTTON, flags);
}

inline pb::DialogItem AutoRadioButton(int32_t id, std::string text, Box box, uint32_t flags) {
    return Item(pb::DialogItemKind::AutoRadioButton, id, std::move(text), box,
                pb::BS_AUTORADIOBUTTON, flags);
}

inline pb::DialogItem GroupBox(int32_t id, std::string text, Box box) {
    return Item(pb::DialogItemKind::GroupBox, id, std::move(text), box, pb::BS_GROUPBOX, NO_FLAGS);
}

inline pb::DialogItem LeftText(std::string text, Box box, uint32_t flags) {
    return Item(pb::DialogItemKind::LeftText, NO_CONTROL_ID, std::move(text), box, pb::SS_LEFT,
                flags);
}

inline pb::DialogItem Edit(int32_t id, Box box, uint32_t style, uint32_t flags) {
    return Item(pb::DialogItemKind::Edit, id, "", box, style, flags);
}

inline pb::DialogItem ListBox(int32_t id, Box box, uint32_t style, uint32_t flags) {
    return Item(pb::DialogItemKind::ListBox, id, "", box, style, flags);
}

// Every dialog of the program is a visible pop-up without caption or border, in "Helv" 14,
// placed relative to the main window's client area.
inline pb::DialogTemplate PopupDialog(Box box, std::vector<pb::DialogItem> items) {
    pb::DialogTemplate dialog;
    dialog.style = pb::WS_POPUP | pb::WS_VISIBLE;
    dialog.x = box.x;
    dialog.y = box.y;
    dialog.cx = box.cx;
    dialog.cy = box.cy;
    dialog.fontName = "Helv";
    dialog.fontPoints = 14;
    dialog.items = std::move(items);
    return dialog;
}

} // namespace resources
