/*
 * Decodes the bytes of a FIT file into sessions, laps, records and a few single values. DecodeFit
 * checks the header and checksums, then hands the data part to a RecordReader, which walks it
 * record by record. A definition message stores the layout of a local type, and later data
 * messages of that type are cut into fields by it, so the order of records matters. Each message
 * of a kept kind goes through Keep into the shared FitContents. Damage is added to the same
 * contents as text, and what was read before it stays.
 */
#include "log/readers/FitDecoder.h"

#include <algorithm>
#include <array>

namespace {

constexpr size_t SHORTEST_HEADER = 12;
constexpr size_t HEADER_WITH_CRC = 14;
constexpr size_t CRC_BYTES = 2;
constexpr size_t LOCAL_TYPES = 16;
// Tested before the definition bit, because in a compressed header bit 0x40 is part of the local
// type. 0xA3, for example, is compressed, with type 1 and time offset 3.
constexpr uint8_t COMPRESSED_HEADER = 0x80;
constexpr uint8_t DEFINITION_HEADER = 0x40;
constexpr uint8_t DEVELOPER_FLAG = 0x20;
constexpr uint8_t LOCAL_TYPE_MASK = 0x0F;
constexpr uint8_t COMPRESSED_TYPE_SHIFT = 5;
constexpr uint8_t COMPRESSED_TYPE_MASK = 0x03;
constexpr uint32_t COMPRESSED_OFFSET_MASK = 0x1F;
constexpr uint8_t BASE_TYPE_NUMBER_MASK = 0x1F;

// Global message numbers and field numbers of the FIT profile.
constexpr uint16_t FILE_ID_MESSAGE = 0;
constexpr uint16_t SPORT_MESSAGE = 12;
constexpr uint16_t SESSION_MESSAGE = 18;
constexpr uint16_t LAP_MESSAGE = 19;
constexpr uint16_t RECORD_MESSAGE = 20;
constexpr uint16_t ACTIVITY_MESSAGE = 34;
constexpr uint8_t TIMESTAMP_FIELD = 253;
constexpr uint8_t START_TIME_FIELD = 2;
constexpr uint8_t SESSION_SPORT_FIELD = 5;
constexpr uint8_t LAP_SPORT_FIELD = 25;
constexpr uint8_t ELAPSED_TIME_FIELD = 7;
constexpr uint8_t TIMER_TIME_FIELD = 8;
constexpr uint8_t DISTANCE_FIELD = 9;
constexpr uint8_t RECORD_DISTANCE_FIELD = 5;
constexpr uint8_t LOCAL_TIMESTAMP_FIELD = 5;
constexpr uint8_t SPORT_FIELD = 0;
constexpr uint8_t FILE_TYPE_FIELD = 0;

constexpr double MILLISECONDS_PER_SECOND = 1000.0;
constexpr double CENTIMETRES_PER_METRE = 100.0;
// Times below this count seconds since the device was switched on, not since the FIT epoch.
constexpr uint32_t SMALLEST_ABSOLUTE_TIME = 0x10000000;

// The members stand in the order of the three bytes in the file, which ReadDefinition relies on
// when it fills them by position. The size is in bytes.
struct FieldDefinition {
    uint8_t number = 0;
    uint8_t size = 0;
    uint8_t baseType = 0;
};

// The layout of the data messages of one local type. Developer fields are kept only as a total
// size, enough to step over them at the end of each message.
struct Definition {
    bool isDefined = false;
    bool isBigEndian = false;
    uint16_t globalNumber = 0;
    std::vector<FieldDefinition> fields;
    size_t developerBytes = 0;
};

// An unsigned field value, none when it holds the base type's invalid value or has an odd size.
std::optional<uint64_t> FieldValue(std::span<const uint8_t> bytes, const FieldDefinition& field,
                                   bool isBigEndian) {
    const size_t size = field.size;
    if (size != 1 && size != 2 && size != 4 && size != 8) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (size_t index = 0; index < size; ++index) {
        // Takes the most significant byte first in either byte order: the little-endian bytes 10
        // 27 (hex) give 0x2710, which is 10000.
        const uint8_t byte = bytes[isBigEndian ? index : size - 1 - index];
        value = (value << 8U) | byte;
    }
    const uint8_t number = field.baseType & BASE_TYPE_NUMBER_MASK;
    // Signed types (sint8 1, sint16 3, sint32 5, sint64 14) are invalid at their largest
    // positive value, the "z" types (10, 11, 12, 16) at zero, the others at all ones.
    const bool isSigned = number == 1 || number == 3 || number == 5 || number == 14;
    const bool isZeroInvalid = number == 10 || number == 11 || number == 12 || number == 16;
    // A shift by 64 bits would be undefined, so eight bytes are handled apart. For two bytes this
    // gives 0xFFFF, and 0x7FFF as the invalid value of a signed type.
    const uint64_t allOnes = size == 8 ? ~uint64_t{0} : (uint64_t{1} << (size * 8)) - 1;
    const uint64_t invalid = isSigned ? allOnes >> 1U : (isZeroInvalid ? 0 : allOnes);
    if (value == invalid) {
        return std::nullopt;
    }
    // The bits are returned without sign extension, so a sint8 of -1 comes out as 255.
    return value;
}

// Moves a FIT time to the Unix epoch: 1000000000 becomes 1631065600. A count since switch-on gives
// none, as it names no date.
std::optional<int64_t> MomentOf(std::optional<uint64_t> fitTime) {
    if (!fitTime || *fitTime < SMALLEST_ABSOLUTE_TIME || *fitTime > UINT32_MAX) {
        return std::nullopt;
    }
    return static_cast<int64_t>(*fitTime) + FIT_EPOCH_UNIX_SECONDS;
}

std::optional<double> Scaled(std::optional<uint64_t> value, double scale) {
    if (!value) {
        return std::nullopt;
    }
    return static_cast<double>(*value) / scale;
}

// A value over 255 gives none, where a plain cast would turn it into a different number.
std::optional<uint8_t> Byte(std::optional<uint64_t> value) {
    if (!value || *value > UINT8_MAX) {
        return std::nullopt;
    }
    return static_cast<uint8_t>(*value);
}

// The fields of one data message that matter here, by field number.
struct Message {
    uint16_t globalNumber = 0;
    // One slot for each value a uint8_t can hold, so a field number from the file can index it
    // unchecked. A field that is absent and one marked invalid both read as none.
    std::array<std::optional<uint64_t>, 256> fields{};
    std::optional<uint64_t> Field(uint8_t number) const { return fields[number]; }
};

// Sessions and laps share these field numbers except for the sport, which the caller passes. The
// values must follow the member order of FitTotals: timer and elapsed time have the same type, so
// swapping them would still compile.
FitTotals TotalsOf(const Message& message, uint8_t sportField) {
    return {MomentOf(message.Field(START_TIME_FIELD)),
            Scaled(message.Field(TIMER_TIME_FIELD), MILLISECONDS_PER_SECOND),
            Scaled(message.Field(ELAPSED_TIME_FIELD), MILLISECONDS_PER_SECOND),
            Scaled(message.Field(DISTANCE_FIELD), CENTIMETRES_PER_METRE),
            Byte(message.Field(sportField))};
}

void Keep(const Message& message, FitContents& contents) {
    switch (message.globalNumber) {
    case SESSION_MESSAGE:
        contents.sessions.push_back(TotalsOf(message, SESSION_SPORT_FIELD));
        break;
    case LAP_MESSAGE:
        contents.laps.push_back(TotalsOf(message, LAP_SPORT_FIELD));
        break;
    case RECORD_MESSAGE:
        contents.records.push_back(
            {MomentOf(message.Field(TIMESTAMP_FIELD)),
             Scaled(message.Field(RECORD_DISTANCE_FIELD), CENTIMETRES_PER_METRE)});
        break;
    case ACTIVITY_MESSAGE: {
        const std::optional<int64_t> utc = MomentOf(message.Field(TIMESTAMP_FIELD));
        const std::optional<int64_t> local = MomentOf(message.Field(LOCAL_TIMESTAMP_FIELD));
        // Both times count from the same epoch, so their difference is the offset alone:
        // 1000007200 local and 1000000000 UTC give 7200, two hours ahead. A later activity message
        // replaces the value, whereas the file type and sport keep the first one found.
        if (utc && local) {
            contents.localOffset = *local - *utc;
        }
        break;
    }
    case FILE_ID_MESSAGE:
        contents.fileType =
            contents.fileType ? contents.fileType : Byte(message.Field(FILE_TYPE_FIELD));
        break;
    case SPORT_MESSAGE:
        contents.sport = contents.sport ? contents.sport : Byte(message.Field(SPORT_FIELD));
        break;
    default:
        break;
    }
}

// Has to name the same messages as the switch in Keep; one added there alone would never reach it.
bool IsKept(uint16_t globalNumber) {
    return globalNumber == FILE_ID_MESSAGE || globalNumber == SESSION_MESSAGE ||
           globalNumber == LAP_MESSAGE || globalNumber == RECORD_MESSAGE ||
           globalNumber == ACTIVITY_MESSAGE || globalNumber == SPORT_MESSAGE;
}

// Walks the records between the header and the checksum.
class RecordReader {
  public:
    RecordReader(std::span<const uint8_t> data, size_t firstOffset, FitContents& contents)
        : data_(data), firstOffset_(firstOffset), contents_(contents) {}

    // Stops at the first record that cannot be read, since its length is unknown and so is the
    // start of the next one. Each successful read moves at_ forward by at least one byte, so the
    // loop ends.
    void ReadAll() {
        while (at_ < data_.size()) {
            if (!ReadOne()) {
                return;
            }
        }
    }

  private:
    // Returns false so that a reader can report and fail in one statement. at_ still points to the
    // start of the failing record, and firstOffset_ makes the position count from the start of the
    // file.
    bool Stop(const std::string& what) {
        contents_.damage.push_back(what + " at byte " + std::to_string(firstOffset_ + at_));
        return false;
    }

    // at_ moves only by lengths that passed this test, so it stays within the data and the
    // subtraction cannot wrap below zero.
    bool Has(size_t count) const { return data_.size() - at_ >= count; }

    bool ReadOne() {
        const uint8_t header = data_[at_];
        if ((header & COMPRESSED_HEADER) != 0) {
            const uint8_t type = (header >> COMPRESSED_TYPE_SHIFT) & COMPRESSED_TYPE_MASK;
            const uint32_t offset = header & COMPRESSED_OFFSET_MASK;
            if (!lastTime_) {
                return Stop("a compressed time with no full time before it");
            }
            // The header carries only the low five bits of the time, so the rest comes from the
            // last time seen. A smaller offset means those bits rolled over: after a time ending
            // in 27, offset 3 means 3 + 32, which is 8 seconds later.
            uint32_t time = (*lastTime_ & ~COMPRESSED_OFFSET_MASK) + offset;
            if (offset < (*lastTime_ & COMPRESSED_OFFSET_MASK)) {
                time += COMPRESSED_OFFSET_MASK + 1;
            }
            return ReadData(type, time);
        }
        if ((header & DEFINITION_HEADER) != 0) {
            return ReadDefinition(header & LOCAL_TYPE_MASK, (header & DEVELOPER_FLAG) != 0);
        }
        return ReadData(header & LOCAL_TYPE_MASK, std::nullopt);
    }

    bool ReadDefinition(uint8_t type, bool hasDeveloperFields) {
        constexpr size_t FIXED_PART = 6; // header, reserved, architecture, global number, count
        constexpr size_t FIELD_BYTES = 3;
        if (!Has(FIXED_PART)) {
            return Stop("cut short inside a definition");
        }
        Definition definition;
        definition.isDefined = true;
        definition.isBigEndian = data_[at_ + 2] == 1;
        const uint8_t low = data_[at_ + (definition.isBigEndian ? 4 : 3)];
        const uint8_t high = data_[at_ + (definition.isBigEndian ? 3 : 4)];
        definition.globalNumber = static_cast<uint16_t>(low | (high << 8U));
        const size_t count = data_[at_ + 5];
        size_t length = FIXED_PART + count * FIELD_BYTES;
        // The extra byte is the count of developer fields, which is read below before the length
        // of their list is known.
        if (!Has(length + (hasDeveloperFields ? 1 : 0))) {
            return Stop("cut short inside a definition");
        }
        for (size_t index = 0; index < count; ++index) {
            const size_t field = at_ + FIXED_PART + index * FIELD_BYTES;
            definition.fields.push_back({data_[field], data_[field + 1], data_[field + 2]});
        }
        // Each developer entry also takes three bytes, of which only the second, the size, is
        // used. Two entries of sizes 4 and 2 add 1 + 6 bytes to this definition and 6 bytes to
        // each data message of its type.
        if (hasDeveloperFields) {
            const size_t developerStart = at_ + length + 1;
            const size_t developerCount = data_[at_ + length];
            length += 1 + developerCount * FIELD_BYTES;
            if (!Has(length)) {
                return Stop("cut short inside a definition");
            }
            for (size_t index = 0; index < developerCount; ++index) {
                definition.developerBytes += data_[developerStart + index * FIELD_BYTES + 1];
            }
        }
        // A local type may be defined again, and messages from here on use the newest layout. The
        // header masks keep `type` below 16, the number of slots.
        definitions_[type] = std::move(definition);
        at_ += length;
        return true;
    }

    bool ReadData(uint8_t type, std::optional<uint32_t> compressedTime) {
        const Definition& definition = definitions_[type];
        if (!definition.isDefined) {
            return Stop("a message of a type never defined");
        }
        // The 1 is the record header. Fields of 4, 4 and 1 bytes make a message of 10. The whole
        // length is tested before any field is cut out, so the subspans below stay inside the
        // data.
        size_t length = 1 + definition.developerBytes;
        for (const FieldDefinition& field : definition.fields) {
            length += field.size;
        }
        if (!Has(length)) {
            return Stop("cut short inside a message");
        }
        Message message;
        message.globalNumber = definition.globalNumber;
        size_t field = at_ + 1;
        for (const FieldDefinition& fieldDefinition : definition.fields) {
            message.fields[fieldDefinition.number] =
                FieldValue(data_.subspan(field, fieldDefinition.size), fieldDefinition,
                           definition.isBigEndian);
            field += fieldDefinition.size;
        }
        // Set after the fields, so the time from the header wins over a timestamp field in the
        // message.
        if (compressedTime) {
            message.fields[TIMESTAMP_FIELD] = *compressedTime;
        }
        // Done for messages of every kind, even those not kept, because a compressed time builds
        // on the last time written anywhere before it. An invalid timestamp leaves the earlier one
        // in place.
        if (const std::optional<uint64_t> time = message.Field(TIMESTAMP_FIELD);
            time && *time <= UINT32_MAX) {
            lastTime_ = static_cast<uint32_t>(*time);
        }
        if (IsKept(message.globalNumber)) {
            Keep(message, contents_);
        }
        at_ += length;
        return true;
    }

    std::span<const uint8_t> data_;
    size_t firstOffset_;
    // Held by reference, so the contents must outlive the reader.
    FitContents& contents_;
    std::array<Definition, LOCAL_TYPES> definitions_{};
    std::optional<uint32_t> lastTime_;
    // Start of the next unread record, counted within data_ and moved only once a record is read
    // in full.
    size_t at_ = 0;
};

uint32_t LittleEndian32(std::span<const uint8_t> bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8U) |
           (static_cast<uint32_t>(bytes[2]) << 16U) | (static_cast<uint32_t>(bytes[3]) << 24U);
}

uint16_t LittleEndian16(std::span<const uint8_t> bytes) {
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8U));
}

} // namespace

uint16_t FitCrc(std::span<const uint8_t> bytes, uint16_t crc) {
    static constexpr std::array<uint16_t, 16> TABLE = {
        0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00, 0x2800, 0xE401,
        0xA001, 0x6C00, 0x7800, 0xB401, 0x5000, 0x9C01, 0x8801, 0x4400};
    for (const uint8_t byte : bytes) {
        // Works on half a byte at a time, the low half first, so a table of 16 entries is enough.
        // Passing an earlier result as `crc` gives the checksum of both pieces as if they were
        // one.
        for (const unsigned nibble : {byte & 0x0FU, (byte >> 4U) & 0x0FU}) {
            const uint16_t low = TABLE[crc & 0x0FU];
            crc = static_cast<uint16_t>(((crc >> 4U) & 0x0FFFU) ^ low ^ TABLE[nibble]);
        }
    }
    return crc;
}

namespace {

// The size test comes first and also promises bytes 0 to 11, so callers can read the header size
// and the data size at byte 4.
bool HasSignature(std::span<const uint8_t> bytes) {
    constexpr std::array<uint8_t, 4> SIGNATURE = {'.', 'F', 'I', 'T'};
    constexpr size_t SIGNATURE_AT = 8;
    return bytes.size() >= SHORTEST_HEADER &&
           std::equal(SIGNATURE.begin(), SIGNATURE.end(), bytes.begin() + SIGNATURE_AT);
}

bool StartsWithHeader(std::span<const uint8_t> bytes) {
    return HasSignature(bytes) && bytes[0] >= SHORTEST_HEADER;
}

} // namespace

std::vector<std::span<const uint8_t>> ChainedFitFiles(std::span<const uint8_t> bytes) {
    std::vector<std::span<const uint8_t>> files;
    size_t at = 0;
    while (StartsWithHeader(bytes.subspan(at))) {
        // Summed in 64 bits, since a data size near the 32-bit limit would overflow. A header of
        // 14 and 1000 bytes of data make 1016, and the next file must start exactly there.
        const uint64_t length =
            uint64_t{bytes[at]} + LittleEndian32(bytes.subspan(at + 4)) + CRC_BYTES;
        if (length >= bytes.size() - at || !StartsWithHeader(bytes.subspan(at + length))) {
            break;
        }
        files.push_back(bytes.subspan(at, length));
        at += length;
    }
    // The remainder is always added, so the result has at least one span, even for empty input or
    // bytes that are no FIT file, and DecodeFit can name the error.
    files.push_back(bytes.subspan(at));
    return files;
}

pb::Result<FitContents, std::string> DecodeFit(std::span<const uint8_t> bytes) {
    if (!HasSignature(bytes)) {
        return std::string("is not a FIT file: it does not start with a FIT header");
    }
    const size_t headerSize = bytes[0];
    if (headerSize < SHORTEST_HEADER || headerSize > bytes.size()) {
        return std::string("is not a FIT file: its header has the size ") +
               std::to_string(headerSize);
    }
    FitContents contents;
    if (headerSize >= HEADER_WITH_CRC) {
        const uint16_t stored = LittleEndian16(bytes.subspan(SHORTEST_HEADER));
        // A stored zero means that the writer left the header checksum out. It covers the first 12
        // bytes, those before the checksum itself.
        if (stored != 0 && stored != FitCrc(bytes.first(SHORTEST_HEADER))) {
            contents.damage.push_back("its header checksum does not match");
        }
    }
    const size_t dataSize = LittleEndian32(bytes.subspan(4));
    const size_t available = bytes.size() - headerSize;
    // A cut file has no whole checksum to compare, so only the missing length is named: 900 bytes
    // with a header of 14 and a data size of 1000 give "900 of 1016 bytes".
    if (dataSize + CRC_BYTES > available) {
        contents.damage.push_back("it is cut short: " + std::to_string(bytes.size()) + " of " +
                                  std::to_string(headerSize + dataSize + CRC_BYTES) + " bytes");
    } else {
        const size_t end = headerSize + dataSize;
        // The checksum at the end covers the header as well as the data.
        if (LittleEndian16(bytes.subspan(end)) != FitCrc(bytes.first(end))) {
            contents.damage.push_back("its checksum does not match");
        }
    }
    // Damage found so far does not stop the reading. A cut file is read up to its last byte, and a
    // whole one up to its checksum, which must not be taken for a record.
    const size_t readable = std::min(dataSize, available);
    RecordReader(bytes.subspan(headerSize, readable), headerSize, contents).ReadAll();
    return contents;
}
