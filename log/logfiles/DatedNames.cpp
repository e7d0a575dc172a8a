/*
 * Makes a time stamp from the local clock and finds a free file name by trying numbered ones in
 * turn.
 */
#include "log/logfiles/DatedNames.h"

#include "platform/system/System.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>

std::string TimeStamp() {
    const auto now = pb::GetLocalDateTime();
    if (!now) {
        return "now";
    }
    const pb::LocalDateTime& at = now.Value();
    std::array<char, 32> text{};
    // Fields padded with zeros keep the names in order of time when sorted as text.
    std::snprintf(text.data(), text.size(), "%04d%02d%02d-%02d%02d%02d", at.year, at.month, at.day,
                  at.hour, at.minute, at.second);
    return text.data();
}

std::string FreeName(const std::string& base) {
    const auto isTaken = [](const std::string& name) {
        std::error_code error;
        return std::filesystem::exists(std::filesystem::symlink_status(name, error));
    };
    std::string name = base;
    // Starts at 2, the bare name being the first.
    for (int32_t number = 2; isTaken(name); ++number) {
        name = base + "-" + std::to_string(number);
    }
    return name;
}
