#pragma once

#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/Surface.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/DrawRecording.h"
#include "platform/graphics/DrawingTypes.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsResult.h"
#include "platform/graphics/Pen.h"
#include "platform/graphics/StockObjects.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace pb {

// Everything a device context remembers between calls. The defaults are the old GDI's: black
// pen, white brush, system font, black text on an opaque white background, left-top alignment.
struct DeviceContextState {
    Pen pen = BLACK_PEN;
    Brush brush = WHITE_BRUSH;
    Font font; // empty: the system font
    Rgb textColor = BLACK;
    Rgb backgroundColor = WHITE;
    BackgroundMode backgroundMode = BackgroundMode::Opaque;
    TextAlign textAlign;
    Point position;
    Rect clip; // surface coordinates
};

// Draws on a surface, GDI-exact: a rectangle or fill covers left..right-1 x top..bottom-1, a
// line leaves out its end point, a polygon closes itself. Device point (0, 0) is surface point
// origin; nothing is drawn outside the clip rectangle (surface coordinates, always within the
// surface). Every call is appended to the recording when there is one, drawn or clipped away.
class DeviceContext {
  public:
    DeviceContext(Surface& target, Point origin, Rect clip, DrawRecording* recording = nullptr);
    explicit DeviceContext(Surface& target, DrawRecording* recording = nullptr);

    // Each returns what it replaces, so a caller can put it back.
    Pen SelectPen(const Pen& pen);
    Brush SelectBrush(const Brush& brush);
    Font SelectFont(const Font& font);
    Rgb SetTextColor(Rgb color);
    Rgb SetBackgroundColor(Rgb color);
    BackgroundMode SetBackgroundMode(BackgroundMode mode);
    TextAlign SetTextAlign(TextAlign align);

    const DeviceContextState& State() const { return state_; }
    void RestoreState(const DeviceContextState& state) { state_ = state; }
    // Narrows the clip to a rectangle given in device coordinates (kept in the state).
    void IntersectClipRect(const Rect& rect);

    // Fails only when no font at all could be loaded; the call is recorded all the same.
    GraphicsStatus TextOut(int32_t x, int32_t y, std::string_view text);
    // Width of the text and the cell height of the selected font; zero when there is no font.
    Size GetTextExtent(std::string_view text) const;
    TextMetrics GetTextMetrics() const;

    void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void FillRect(const Rect& rect, const Brush& brush);
    void FrameRect(const Rect& rect, const Brush& brush);
    Point MoveTo(int32_t x, int32_t y);
    void LineTo(int32_t x, int32_t y);
    void Polygon(std::span<const Point> points, FillMode mode);
    void SetPixel(int32_t x, int32_t y, Rgb color);
    // Empty outside the clip, as the old GDI's invalid colour.
    std::optional<Rgb> GetPixel(int32_t x, int32_t y) const;
    // A dotted frame that inverts every other pixel, so drawing it twice removes it.
    void DrawFocusRect(const Rect& rect);

    // Surface coordinates: a rectangle holding every pixel drawn so far, so that only that much
    // of a window needs composing again.
    const Rect& Touched() const { return touched_; }

  private:
    const FontFace* SelectedFace() const;
    DrawOperation Record(DrawOp op) const;
    void Append(DrawOperation operation);
    Rect ToSurface(const Rect& rect) const { return rect.Offset(origin_.x, origin_.y); }
    void FillSurfaceRect(const Rect& surfaceRect, const Brush& brush);
    void FillSpan(int32_t y, int32_t left, int32_t right, const Brush& brush);
    void PlotPen(int32_t surfaceX, int32_t surfaceY);
    void DrawPenLine(Point from, Point to);
    void FrameWithPen(const Rect& rect);
    void Touch(const Rect& surfaceArea) { touched_ = touched_.Union(surfaceArea); }

    Surface& target_;
    Point origin_;
    DrawRecording* recording_;
    DeviceContextState state_;
    Rect touched_;
};

// Puts a device context's state back when the scope ends, so a screen that sets colours for one
// message gets the previous ones back without saying so.
class DeviceContextSaver {
  public:
    explicit DeviceContextSaver(DeviceContext& dc) : dc_(dc), saved_(dc.State()) {}
    ~DeviceContextSaver() { dc_.RestoreState(saved_); }
    DeviceContextSaver(const DeviceContextSaver&) = delete;
    DeviceContextSaver& operator=(const DeviceContextSaver&) = delete;

  private:
    DeviceContext& dc_;
    DeviceContextState saved_;
};

} // namespace pb
