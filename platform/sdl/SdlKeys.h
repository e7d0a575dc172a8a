#pragma once

#include <SDL.h>
#include <cstdint>

// The keyboard as the window system sees it: SDL's key codes and modifier state turned into the
// virtual keys and modifier bits of platform/Messages.h and platform/Backend.h.

namespace pb::sdl {

// Keys of the punctuation and numeric pad that the old desktop numbered too; the window system
// does not name them because nothing relies on them, but a key-down should still say which key.
inline constexpr uint32_t VK_NUMPAD0 = 0x60;
inline constexpr uint32_t VK_MULTIPLY = 0x6A;
inline constexpr uint32_t VK_ADD = 0x6B;
inline constexpr uint32_t VK_SUBTRACT = 0x6D;
inline constexpr uint32_t VK_DECIMAL = 0x6E;
inline constexpr uint32_t VK_DIVIDE = 0x6F;
inline constexpr uint32_t VK_OEM_1 = 0xBA; // ;
inline constexpr uint32_t VK_OEM_PLUS = 0xBB;
inline constexpr uint32_t VK_OEM_COMMA = 0xBC;
inline constexpr uint32_t VK_OEM_MINUS = 0xBD;
inline constexpr uint32_t VK_OEM_PERIOD = 0xBE;
inline constexpr uint32_t VK_OEM_2 = 0xBF; // /
inline constexpr uint32_t VK_OEM_3 = 0xC0; // `
inline constexpr uint32_t VK_OEM_4 = 0xDB; // [
inline constexpr uint32_t VK_OEM_5 = 0xDC; // backslash
inline constexpr uint32_t VK_OEM_6 = 0xDD; // ]
inline constexpr uint32_t VK_OEM_7 = 0xDE; // '

// The virtual key of an SDL key code; 0 for a key the window system has no number for.
uint32_t VirtualKeyOf(SDL_Keycode key);
// KEY_SHIFT, KEY_CONTROL and KEY_ALT of an SDL modifier state.
uint32_t ModifiersOf(Uint16 modifierState);

} // namespace pb::sdl
