// The component's state reader over arbitrary bytes: an unreadable state
// leaves the target as it was; a readable one is written and reads back the
// same.
#include "wrapperlib/src/VST2/Vst2Streams.h"
#include "wrapperlib/src/VST3/HostStateReader.h"

#include <cmath>
#include <cstdlib>

using namespace Veloran::WrapperLib;
using Veloran::JuceVeloranLib::PresetData;

namespace
{
// Floats travel with 8 significant digits, so the second reading may differ
// in the last place.
bool SameFloats(const PresetData& a, const PresetData& b)
{
    if (a.mFloatValues.size() != b.mFloatValues.size())
        return false;
    for (auto i = a.mFloatValues.begin(), j = b.mFloatValues.begin(); i != a.mFloatValues.end(); ++i, ++j)
        if (i->first != j->first || std::fabs(i->second - j->second) > 1e-6f * std::fmax(1.0f, std::fabs(i->second)))
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Vst2ReadStream stream(data, size);
    PresetData target;
    target.mId.mName = "untouched";
    if (ReadHostStateStream(&stream, target) != Steinberg::kResultOk)
    {
        if (target.mId.mName != "untouched" || !target.mFloatValues.empty())
            std::abort();
        return 0;
    }
    Vst2WriteStream written;
    if (!WriteStateToStream(&written, target))
        std::abort();
    Vst2ReadStream again(written.Data().data(), written.Data().size());
    PresetData second;
    if (ReadHostStateStream(&again, second) != Steinberg::kResultOk || !SameFloats(second, target) ||
        second.mStringValues != target.mStringValues)
        std::abort();
    return 0;
}
