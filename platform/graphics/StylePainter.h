#pragma once

#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/GraphicsResult.h"

#include <cstdint>
#include <string_view>

namespace pb {

inline constexpr Rgb BUTTON_FACE_COLOR = LIGHT_GREY;
inline constexpr Rgb BUTTON_SHADOW_COLOR = DARK_GREY;
inline constexpr Rgb DISABLED_TEXT_COLOR = DARK_GREY;
inline constexpr int32_t RADIO_BUTTON_SIZE = 12;
// Selected text in edits and list boxes: white on navy.
inline constexpr Rgb SELECTION_COLOR = NAVY;
inline constexpr Rgb SELECTED_TEXT_COLOR = WHITE;
// The sunken edge of edits and list boxes, on every side.
inline constexpr int32_t SUNKEN_EDGE_WIDTH = 2;
// How far one notch of the mouse wheel scrolls a text view.
inline constexpr int32_t WHEEL_SCROLL_LINES = 3;

enum class EdgeChoice { None, Sunken };

struct ButtonLook {
    bool pressed = false;
    bool isDefault = false;
    bool hasFocus = false;
    bool isEnabled = true;
};

// The look of the old desktop in one place: every control draws its frame, edges, focus and
// disabled text through these, on its own device context (so the recording shows them too).
// Each leaves the context's state as it found it.
class StylePainter {
  public:
    // Light grey face, white and grey 3-D edges, a black frame with cut corners; the default
    // button's frame is two pixels wide. Pressed, the face sinks: grey edge top and left only.
    static void DrawButtonFace(DeviceContext& dc, const Rect& rect, const ButtonLook& look);
    // The caption centred on the face in the selected font (one pixel lower right when pressed,
    // grey when disabled), with the dotted focus rectangle around it when focused.
    static GraphicsStatus DrawButtonCaption(DeviceContext& dc, const Rect& rect,
                                            std::string_view caption, const ButtonLook& look);
    // The two-pixel sunken edge of edits and list boxes, filled white; returns the inside.
    static Rect DrawSunkenEdge(DeviceContext& dc, const Rect& rect);
    // What lies inside the sunken edge of a rectangle, drawn or not.
    static Rect InsideSunkenEdge(const Rect& rect);
    // The white ground of an edit or list box, with the sunken edge when it has one; returns
    // where its content goes.
    static Rect DrawField(DeviceContext& dc, const Rect& rect, EdgeChoice edge);
    static void DrawFocusRect(DeviceContext& dc, const Rect& rect) { dc.DrawFocusRect(rect); }
    // The dotted focus rectangle around a line of text, sideGap pixels wider than the text on
    // the left and right; the second form keeps it inside bounds.
    static void DrawTextFocus(DeviceContext& dc, const Rect& textBox, int32_t sideGap);
    static void DrawTextFocus(DeviceContext& dc, const Rect& textBox, int32_t sideGap,
                              const Rect& bounds);
    // Black text, or grey when the control is disabled.
    static Rgb TextColor(bool isEnabled) { return isEnabled ? BLACK : DISABLED_TEXT_COLOR; }
    // A black frame whose top line runs through the middle of the caption's cell; the caption,
    // in the selected font on the context's background colour, interrupts the line.
    static GraphicsStatus DrawGroupBox(DeviceContext& dc, const Rect& rect,
                                       std::string_view caption);
    // A round box RADIO_BUTTON_SIZE square at topLeft: black ring, white inside, a black dot
    // when checked.
    static void DrawRadioButton(DeviceContext& dc, Point topLeft, bool isChecked);
    // Where a button's caption goes: its face less the frame and edges.
    static Rect ButtonContentRect(const Rect& rect, const ButtonLook& look);
};

} // namespace pb
