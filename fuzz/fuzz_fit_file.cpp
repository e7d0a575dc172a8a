// The FIT reader on any bytes: it never reads outside them, and what it takes is a run the store
// can hold (a day of the calendar, a positive duration and distance within a lifetime's run),
// with every damage it met named in its notes.

#include "fuzz/FuzzCheck.h"
#include "log/readers/FitDecoder.h"
#include "log/readers/FitFile.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const pb::Result<FitContents, std::string> contents = DecodeFit(bytes);
    const InputResult<Activity> activity = RunFromFit(bytes, "fuzz.fit");
    if (!contents) {
        fuzz::Require(!activity, "what is no FIT file is refused");
        return 0;
    }
    if (activity) {
        fuzz::Require(!RunFault(activity.Value().run), "a taken run is one the store holds");
        fuzz::Require(contents.Value().damage.empty() == activity.Value().notes.empty(),
                      "a damaged file taken says so");
    } else {
        fuzz::Require(!activity.Error().reason.empty(), "a refusal gives its reason");
    }
    return 0;
}
