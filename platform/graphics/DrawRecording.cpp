#include "platform/graphics/DrawRecording.h"

namespace pb {

const char* DrawOpName(DrawOp op) {
    switch (op) {
    case DrawOp::SelectPen:
        return "SelectPen";
    case DrawOp::SelectBrush:
        return "SelectBrush";
    case DrawOp::SelectFont:
        return "SelectFont";
    case DrawOp::SetTextColor:
        return "SetTextColor";
    case DrawOp::SetBackgroundColor:
        return "SetBackgroundColor";
    case DrawOp::SetBackgroundMode:
        return "SetBackgroundMode";
    case DrawOp::SetTextAlign:
        return "SetTextAlign";
    case DrawOp::MoveTo:
        return "MoveTo";
    case DrawOp::LineTo:
        return "LineTo";
    case DrawOp::Rectangle:
        return "Rectangle";
    case DrawOp::FillRect:
        return "FillRect";
    case DrawOp::FrameRect:
        return "FrameRect";
    case DrawOp::Polygon:
        return "Polygon";
    case DrawOp::TextOut:
        return "TextOut";
    case DrawOp::SetPixel:
        return "SetPixel";
    case DrawOp::DrawFocusRect:
        return "DrawFocusRect";
    }
    return "?";
}

std::vector<const DrawOperation*> DrawRecording::Find(DrawOp op) const {
    std::vector<const DrawOperation*> found;
    for (const DrawOperation& operation : operations_) {
        if (operation.op == op) {
            found.push_back(&operation);
        }
    }
    return found;
}

std::vector<const DrawOperation*> DrawRecording::FindText(std::string_view text) const {
    std::vector<const DrawOperation*> found;
    for (const DrawOperation& operation : operations_) {
        if (operation.op == DrawOp::TextOut && operation.text == text) {
            found.push_back(&operation);
        }
    }
    return found;
}

std::vector<std::string> DrawRecording::Texts() const {
    std::vector<std::string> texts;
    for (const DrawOperation& operation : operations_) {
        if (operation.op == DrawOp::TextOut) {
            texts.push_back(operation.text);
        }
    }
    return texts;
}

} // namespace pb
