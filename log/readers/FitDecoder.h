#pragma once

// The FIT protocol of watches and bike computers, read natively: the file header, definition and
// data messages (normal and compressed-timestamp headers, developer fields passed over) and both
// checksums. Only what a run needs is kept: the sessions, laps, records, the activity's local
// time and the sport. A damaged file is read as far as it is sound, and the damage is named.

#include "base/Result.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Seconds from 1970 UTC to the FIT epoch, 1989-12-31 00:00:00 UTC.
inline constexpr int64_t FIT_EPOCH_UNIX_SECONDS = 631065600;

// Totals of a session or lap as the watch counted them; a value the file marks invalid is none.
struct FitTotals {
    std::optional<int64_t> start;         // seconds since 1970 UTC
    std::optional<double> timerSeconds;   // moving time: the timer ran
    std::optional<double> elapsedSeconds; // from start to end, pauses included
    std::optional<double> metres;
    std::optional<uint8_t> sport; // the FIT sport number (1 is running)
};

struct FitRecord {
    std::optional<int64_t> moment; // seconds since 1970 UTC
    std::optional<double> metres;  // the distance so far
};

struct FitContents {
    std::vector<FitTotals> sessions;
    std::vector<FitTotals> laps;
    std::vector<FitRecord> records;
    std::optional<int64_t> localOffset; // seconds local time is ahead of UTC, from the activity
    std::optional<uint8_t> sport;       // from a sport message
    std::optional<uint8_t> fileType;    // from the file_id message: 4 is an activity
    std::vector<std::string> damage;    // each fault found, in plain words; empty when sound
};

// The contents of a FIT file; an error (in plain words) only when it is no FIT file at all.
pb::Result<FitContents, std::string> DecodeFit(std::span<const uint8_t> bytes);

// The FIT files of the bytes: one, or several chained one after the other, each with its own
// header and checksum. Bytes after a whole file that start no other FIT file stay with the file
// before them, for its reader to name.
std::vector<std::span<const uint8_t>> ChainedFitFiles(std::span<const uint8_t> bytes);

// The FIT checksum (CRC-16 with the polynomial 0x8005, reflected) of `bytes`, continued from `crc`.
uint16_t FitCrc(std::span<const uint8_t> bytes, uint16_t crc = 0);
