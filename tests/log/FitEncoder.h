#pragma once

// A small FIT encoder for the tests: files in the shapes watches write (file header with or
// without its checksum, definitions in either byte order, developer fields, compressed
// timestamps, the closing checksum), built message by message.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct FitField {
    uint8_t number = 0;
    uint8_t size = 0;
    uint8_t baseType = 0;
};

// FIT base types used by the tests.
inline constexpr uint8_t FIT_ENUM = 0x00;
inline constexpr uint8_t FIT_UINT8 = 0x02;
inline constexpr uint8_t FIT_UINT16 = 0x84;
inline constexpr uint8_t FIT_UINT32 = 0x86;
inline constexpr uint8_t FIT_SINT32 = 0x85;

// The FIT time of a moment given in seconds since 1970 UTC.
uint32_t FitTimeOf(int64_t unixSeconds);

class FitEncoder {
  public:
    // A definition of local type `local` as global message `global`; developer fields are given
    // by their sizes alone.
    FitEncoder& Define(uint8_t local, uint16_t global, std::vector<FitField> fields,
                       bool isBigEndian = false, std::vector<uint8_t> developerSizes = {});
    // A data message of local type `local`: one value per field of its definition, then the
    // developer fields' bytes (zeros). With `compressedOffset` the message has a compressed
    // timestamp header (local types 0 to 3) holding the offset's five bits.
    FitEncoder& Data(uint8_t local, const std::vector<uint64_t>& values,
                     std::optional<uint8_t> compressedOffset = std::nullopt);
    // Raw bytes among the records.
    FitEncoder& Bytes(const std::vector<uint8_t>& bytes);

    // The whole file: a 14-byte header with its checksum (or the 12-byte header of older
    // devices), the records, and the checksum of both.
    std::vector<uint8_t> File(bool isShortHeader = false) const;

  private:
    struct Local {
        std::vector<FitField> fields;
        bool isBigEndian = false;
        size_t developerBytes = 0;
    };
    std::vector<uint8_t> records_;
    std::vector<Local> locals_ = std::vector<Local>(16);
};

// A run as a watch writes it: file_id, records every `recordStep` seconds with the distance so
// far, one lap per entry of `lapMetres` (equal shares of the time), the session and the activity.
struct FitRunShape {
    int64_t startUnix = 1709623800; // 2024-03-05 07:30:00 UTC
    double timerSeconds = 1800.0;
    double elapsedSeconds = 1860.0;
    double metres = 5012.34;
    uint8_t sport = 1; // running
    std::optional<int32_t> localOffset = 3600;
    std::vector<double> lapMetres = {2500.0, 2512.34};
    bool hasSession = true;
    bool hasLaps = true;
    int64_t recordStep = 60;
};
std::vector<uint8_t> FitRunFile(const FitRunShape& shape);

std::string AsText(const std::vector<uint8_t>& bytes);
