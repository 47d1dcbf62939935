// Feeds arbitrary "log.conf" text to the profiler settings, then draws a
// histogram with whatever limits came out.
#include "basictools/PerfLogger.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

// Nothing is compared with an expected result: a run fails by crashing, hanging or letting an
// exception out.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream messages;
    const Veloran::PerfLoggerConf conf = Veloran::PerfLogger::ParseConf(in, {}, messages);

    std::atomic<uint32_t> active{0};
    Veloran::PerfProbe probe({"dsp", "load"}, true, &active);
    // The parity of the input size switches the first argument between 0 and 1.
    probe.SetHistogram(size % 2, conf);
    probe.SetReference(1, 1000);
    // Both int64 limits, zero and the neighbours of the 1000 given to SetReference are where
    // overflow and off-by-one errors would show.
    const int64_t values[] = {INT64_MIN, -1, 0, 1, 999, 1000, 1001, 1000000, INT64_MAX};
    for (int64_t value : values)
    {
        probe.Record(0, value);
        probe.Record(1, value);
    }
    std::ostringstream out;
    Veloran::PerfLogger::PrintStats(out, probe, 0, conf.mColors, 4);
    return 0;
}
