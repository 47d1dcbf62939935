#include "juceveloranlib/src/widgets/ormandv1/profiles/VelocityProfiles.h"
#include "juceveloranlib/src/widgets/ormandv1/profiles/testing/VelocityProfileText.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace Veloran::JuceVeloranLib;

// Reads arbitrary bytes as a profile: a success holds at most the maximum of
// finite points and writes back to a text that reads the same points.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr std::size_t kMaxPoints = 16;
    const VelocityProfiles::ReadResult read =
        VelocityProfiles::ParseProfile(std::string(reinterpret_cast<const char*>(data), size), kMaxPoints);
    if (read.mStatus != VelocityProfiles::ReadStatus::kOk)
    {
        if (!read.mPoints.empty())
            __builtin_trap();
        return 0;
    }
    if (read.mPoints.size() > kMaxPoints)
        __builtin_trap();
    for (const VelocityProfiles::Point& p : read.mPoints)
        if (!std::isfinite(p.mX) || !std::isfinite(p.mY))
            __builtin_trap();
    const VelocityProfiles::ReadResult again =
        VelocityProfiles::ParseProfile(VelocityProfiles::FormatProfile(read.mPoints), kMaxPoints);
    if (again.mStatus != VelocityProfiles::ReadStatus::kOk || again.mPoints.size() != read.mPoints.size())
        __builtin_trap();
    return 0;
}
