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
    static void DrawFocusRect(DeviceContext& dc, const Rect& rect) { dc.DrawFocusRect(rect); }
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
