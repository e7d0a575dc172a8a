#include "resources/Icon.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

struct PaletteEntry {
    char symbol;
    pb::Rgb color;
};

constexpr char AROUND_THE_WATCH = '.';

// One character per pixel of the picture.
constexpr std::array<PaletteEntry, 7> ICON_COLORS = {{
    {AROUND_THE_WATCH, pb::WHITE},
    {'W', pb::WHITE}, // the dial
    {'K', pb::BLACK},
    {'g', pb::LIGHT_GREY},
    {'G', pb::DARK_GREY},
    {'R', {255, 0, 0}},
    {'B', {0, 0, 128}},
}};

// A stopwatch: the start button on its crown, the lap button to the right, hour marks in navy,
// the minute hand on twelve and the red seconds hand past two.
constexpr std::array<std::string_view, ICON_SIZE> ICON_ART = {
    "...........KKKKKKKKKK...........", "...........KRRRRRRRRK...........",
    "...........KKKKKKKKKK...........", "..............KggK..............",
    "..............KggK........KK....", "..............KggK.......KggK...",
    "............KKKKKKKK....KggK....", "..........KKggggggggKK.KggK.....",
    "........KKgggggKKgggggKKKK......", ".......KgggKKWWBBWWKKggGKK......",
    "......KgggKBWWWBBWWWBKGGGK......", ".....KgggWWBWWWBBWWWBWWGGGK.....",
    ".....KggWWWWWWWKWWWWWWWWGGK.....", "....KggKWWWWWWWKWWWWWWWWKGGK....",
    "....KgKBBWWWWWWKWWWWWWWBBKGK....", "...KggKWWWWWWWWKWWWWWRRWWKGGK...",
    "...KggWWWWWWWWWKWWWRRRWWWWGGK...", "...KggWWWWWWWWWKWRRRWWWWWWGGK...",
    "...KgKBBBWWWWWWKKRWWWWWBBBKGK...", "...KgKBBBWWWWWWKKWWWWWWBBBKGK...",
    "...KggWWWWWWWWWWWWWWWWWWWWGGK...", "...KggWWWWWWWWWWWWWWWWWWWWGGK...",
    "...KggKWWWWWWWWWWWWWWWWWWKGGK...", "....KgKBBWWWWWWWWWWWWWWBBKGK....",
    "....KggKWWWWWWWWWWWWWWWWKGGK....", ".....KgGWWWWWWWWWWWWWWWWGGK.....",
    ".....KGGGWWBWWWBBWWWBWWGGGK.....", "......KGGGKBWWWBBWWWBKGGGK......",
    ".......KGGGKKWWBBWWKKGGGK.......", "........KKGGGGGKKGGGGGKK........",
    "..........KKGGGGGGGGKK..........", "............KKKKKKKK............",
};

constexpr bool IsPaletteColor(pb::Rgb color) {
    return std::find(ICON_PALETTE.begin(), ICON_PALETTE.end(), color) != ICON_PALETTE.end();
}

constexpr const PaletteEntry* FindSymbol(char symbol) {
    for (const PaletteEntry& entry : ICON_COLORS) {
        if (entry.symbol == symbol) {
            return &entry;
        }
    }
    return nullptr;
}

constexpr bool IsWellFormed() {
    for (const PaletteEntry& entry : ICON_COLORS) {
        if (!IsPaletteColor(entry.color)) {
            return false;
        }
    }
    for (std::string_view row : ICON_ART) {
        if (row.size() != static_cast<size_t>(ICON_SIZE)) {
            return false;
        }
        for (char symbol : row) {
            if (FindSymbol(symbol) == nullptr) {
                return false;
            }
        }
    }
    return true;
}

static_assert(IsWellFormed(), "every icon row is 32 pixels of symbols in the icon's colours");

} // namespace

pb::Surface PaceBookIcon() {
    pb::Surface icon(ICON_SIZE, ICON_SIZE);
    for (int32_t y = 0; y < ICON_SIZE; ++y) {
        std::string_view row = ICON_ART[static_cast<size_t>(y)];
        for (int32_t x = 0; x < ICON_SIZE; ++x) {
            icon.SetPixel(x, y, FindSymbol(row[static_cast<size_t>(x)])->color);
        }
    }
    return icon;
}

bool IsAroundTheWatch(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= ICON_SIZE || y >= ICON_SIZE) {
        return true;
    }
    return ICON_ART[static_cast<size_t>(y)][static_cast<size_t>(x)] == AROUND_THE_WATCH;
}
