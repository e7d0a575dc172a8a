#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The program's string table: the messages start-up shows when it cannot go on.

inline constexpr uint32_t STRING_CLASS_REGISTRATION_FAILED = 1;
inline constexpr uint32_t STRING_WINDOW_CREATION_FAILED = 2;

// The text of a string table entry; empty for an id the table does not hold.
std::optional<std::string_view> LoadString(uint32_t id);
