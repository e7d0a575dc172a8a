#include "tests/log/FitEncoder.h"

#include "log/readers/FitDecoder.h"

#include <cmath>

namespace {

constexpr uint16_t FILE_ID = 0;
constexpr uint16_t SESSION = 18;
constexpr uint16_t LAP = 19;
constexpr uint16_t RECORD = 20;
constexpr uint16_t ACTIVITY = 34;

void Put(std::vector<uint8_t>& bytes, uint64_t value, size_t size, bool isBigEndian) {
    for (size_t index = 0; index < size; ++index) {
        const size_t shift = 8 * (isBigEndian ? size - 1 - index : index);
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

uint64_t Thousandths(double seconds) {
    return static_cast<uint64_t>(std::llround(seconds * 1000));
}
uint64_t Centimetres(double metres) {
    return static_cast<uint64_t>(std::llround(metres * 100));
}

} // namespace

uint32_t FitTimeOf(int64_t unixSeconds) {
    return static_cast<uint32_t>(unixSeconds - FIT_EPOCH_UNIX_SECONDS);
}

FitEncoder& FitEncoder::Define(uint8_t local, uint16_t global, std::vector<FitField> fields,
                               bool isBigEndian, std::vector<uint8_t> developerSizes) {
    const bool hasDeveloper = !developerSizes.empty();
    records_.push_back(static_cast<uint8_t>(0x40U | (hasDeveloper ? 0x20U : 0U) | local));
    records_.push_back(0);
    records_.push_back(isBigEndian ? 1 : 0);
    Put(records_, global, 2, isBigEndian);
    records_.push_back(static_cast<uint8_t>(fields.size()));
    for (const FitField& field : fields) {
        records_.insert(records_.end(), {field.number, field.size, field.baseType});
    }
    size_t developerBytes = 0;
    if (hasDeveloper) {
        records_.push_back(static_cast<uint8_t>(developerSizes.size()));
        for (size_t index = 0; index < developerSizes.size(); ++index) {
            records_.insert(records_.end(),
                            {static_cast<uint8_t>(index), developerSizes[index], 0});
            developerBytes += developerSizes[index];
        }
    }
    locals_[local] = {std::move(fields), isBigEndian, developerBytes};
    return *this;
}

FitEncoder& FitEncoder::Data(uint8_t local, const std::vector<uint64_t>& values,
                             std::optional<uint8_t> compressedOffset) {
    if (compressedOffset) {
        records_.push_back(
            static_cast<uint8_t>(0x80U | (local << 5U) | (*compressedOffset & 0x1FU)));
    } else {
        records_.push_back(local);
    }
    const Local& definition = locals_[local];
    for (size_t index = 0; index < definition.fields.size(); ++index) {
        Put(records_, index < values.size() ? values[index] : 0, definition.fields[index].size,
            definition.isBigEndian);
    }
    records_.insert(records_.end(), definition.developerBytes, 0);
    return *this;
}

FitEncoder& FitEncoder::Bytes(const std::vector<uint8_t>& bytes) {
    records_.insert(records_.end(), bytes.begin(), bytes.end());
    return *this;
}

std::vector<uint8_t> FitEncoder::File(bool isShortHeader) const {
    std::vector<uint8_t> file = {static_cast<uint8_t>(isShortHeader ? 12 : 14), 0x20};
    Put(file, 2132, 2, false);
    Put(file, records_.size(), 4, false);
    file.insert(file.end(), {'.', 'F', 'I', 'T'});
    if (!isShortHeader) {
        Put(file, FitCrc(file), 2, false);
    }
    file.insert(file.end(), records_.begin(), records_.end());
    Put(file, FitCrc(file), 2, false);
    return file;
}

std::vector<uint8_t> FitRunFile(const FitRunShape& shape) {
    FitEncoder fit;
    const uint32_t start = FitTimeOf(shape.startUnix);
    const uint32_t end = start + static_cast<uint32_t>(shape.elapsedSeconds);
    fit.Define(0, FILE_ID, {{0, 1, FIT_ENUM}, {4, 4, FIT_UINT32}}).Data(0, {4, start});
    fit.Define(1, RECORD, {{253, 4, FIT_UINT32}, {5, 4, FIT_UINT32}});
    for (int64_t at = 0; at <= static_cast<int64_t>(shape.elapsedSeconds); at += shape.recordStep) {
        const double share = static_cast<double>(at) / shape.elapsedSeconds;
        fit.Data(1, {start + static_cast<uint64_t>(at), Centimetres(shape.metres * share)});
    }
    const std::vector<FitField> totals = {{253, 4, FIT_UINT32}, {2, 4, FIT_UINT32},
                                          {7, 4, FIT_UINT32},   {8, 4, FIT_UINT32},
                                          {9, 4, FIT_UINT32},   {25, 1, FIT_ENUM}};
    if (shape.hasLaps) {
        fit.Define(2, LAP, totals);
        const double lapSeconds = shape.timerSeconds / static_cast<double>(shape.lapMetres.size());
        for (size_t lap = 0; lap < shape.lapMetres.size(); ++lap) {
            fit.Data(2, {end, start + static_cast<uint64_t>(lapSeconds * static_cast<double>(lap)),
                         Thousandths(lapSeconds), Thousandths(lapSeconds),
                         Centimetres(shape.lapMetres[lap]), shape.sport});
        }
    }
    if (shape.hasSession) {
        std::vector<FitField> session = totals;
        session.back().number = 5;
        fit.Define(3, SESSION, session)
            .Data(3, {end, start, Thousandths(shape.elapsedSeconds),
                      Thousandths(shape.timerSeconds), Centimetres(shape.metres), shape.sport});
    }
    fit.Define(4, ACTIVITY, {{253, 4, FIT_UINT32}, {5, 4, FIT_UINT32}, {1, 2, FIT_UINT16}});
    const uint64_t local =
        shape.localOffset ? static_cast<uint64_t>(end + *shape.localOffset) : 0xFFFFFFFFU;
    fit.Data(4, {end, local, 1});
    return fit.File();
}

std::string AsText(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}
