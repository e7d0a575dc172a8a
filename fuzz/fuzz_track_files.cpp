// The GPX and TCX readers on any text (the first byte picks the reader): what they take is a run
// the store can hold, a GPX name never keeps a control character, and a refusal names its reason.

#include "fuzz/FuzzCheck.h"
#include "log/readers/TrackFiles.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool isGpx = (data[0] & 1U) == 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const InputResult<Activity> activity =
        isGpx ? RunFromGpx(text, "fuzz.gpx") : RunFromTcx(text, "fuzz.tcx");
    if (!activity) {
        fuzz::Require(!activity.Error().reason.empty(), "a refusal gives its reason");
        return 0;
    }
    const Run& run = activity.Value().run;
    fuzz::Require(!RunFault(run), "a taken run is one the store holds");
    if (isGpx) {
        for (const char character : run.description) {
            const auto byte = static_cast<unsigned char>(character);
            fuzz::Require(byte >= 0x20 && byte != 0x7F, "a GPX name has no control character",
                          run.description);
        }
    }
    return 0;
}
