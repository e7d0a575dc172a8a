#pragma once

#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/DrawingTypes.h"
#include "platform/graphics/FontRequest.h"
#include "platform/graphics/Pen.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

enum class DrawOp {
    SelectPen,
    SelectBrush,
    SelectFont,
    SetTextColor,
    SetBackgroundColor,
    SetBackgroundMode,
    SetTextAlign,
    MoveTo,
    LineTo,
    Rectangle,
    FillRect,
    FrameRect,
    Polygon,
    TextOut,
    SetPixel,
    DrawFocusRect,
};

const char* DrawOpName(DrawOp op);

// One device-context call as it was made, with the context's state at that moment. Coordinates
// are the caller's (device coordinates); origin says where they lie on the surface.
struct DrawOperation {
    DrawOp op = DrawOp::TextOut;
    Point origin;
    // MoveTo, SetPixel, TextOut: the point given; LineTo: from, to; Polygon: the vertices.
    std::vector<Point> points;
    // Rectangle, FillRect, FrameRect, DrawFocusRect: the rectangle; TextOut: the box the text
    // covers after alignment (extent wide, one cell high).
    Rect rect;
    std::string text;
    FontRequest font;
    Pen pen;
    // FillRect and FrameRect: the brush given; otherwise the selected brush.
    Brush brush;
    Rgb textColor;
    Rgb backgroundColor;
    BackgroundMode backgroundMode = BackgroundMode::Opaque;
    TextAlign textAlign;
    FillMode fillMode = FillMode::Alternate;
    // SetPixel, SetTextColor, SetBackgroundColor: the colour given.
    Rgb color;
};

// What a device context drew, in order. Tests read it instead of glyph pixels.
class DrawRecording {
  public:
    void Append(DrawOperation operation) { operations_.push_back(std::move(operation)); }
    void Clear() { operations_.clear(); }

    const std::vector<DrawOperation>& Operations() const { return operations_; }
    size_t Size() const { return operations_.size(); }
    // The pointers stay valid until the next Append or Clear.
    std::vector<const DrawOperation*> Find(DrawOp op) const;
    std::vector<const DrawOperation*> FindText(std::string_view text) const;
    // The texts of every TextOut, in drawing order.
    std::vector<std::string> Texts() const;

  private:
    std::vector<DrawOperation> operations_;
};

} // namespace pb
