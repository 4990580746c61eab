// libFuzzer target: the snapshot reader over arbitrary text. A refused file must leave the list
// empty and name the file; an accepted one holds finite times and one flag pair per local time.
// Seeds: tests/fixtures/snapshots/*.txt.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "shell/dev_tools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<ScheduleSnapshot> list(2);
    std::string error;
    if (!readSnapshots(in, "fuzz.txt", &list, &error)) {
        if (!list.empty() || error.find("\"fuzz.txt\"") == std::string::npos) __builtin_trap();
        return 0;
    }
    for (const ScheduleSnapshot& s : list) {
        if (!std::isfinite(s.time) || s.started.size() != s.localTimes.size() ||
            s.finished.size() != s.localTimes.size())
            __builtin_trap();
        for (double t : s.localTimes)
            if (!std::isfinite(t)) __builtin_trap();
    }
    return 0;
}
