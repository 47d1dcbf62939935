// Mapping descriptions come from instrument description files: any text must
// either build a usable mapping or raise CException, and the conversions of
// whatever was built must stay inside 0..1 on the normalized side.
#include "basictools/CException.h"
#include "basictools/math/mapping/FormatFloat.h"
#include "basictools/math/mapping/ParamMapping.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/tests/Inside.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try
    {
        Veloran::ParamMapping mapping(Veloran::PotardMappingUtils::CreateMappingFromString(text));
        float block[8];
        for (int i = 0; i < 8; ++i)
        {
            const float x = static_cast<float>(i) / 7.0f;
            const float value = mapping.NormalizedToMapped(x);
            const float back = mapping.MappedToNormalized(value);
            if (!(back >= 0.0f && back <= 1.0f))
                std::abort();
            (void)Veloran::FormatFloat(value, static_cast<int>(size) - 4);
            block[i] = x;
        }
        Veloran::Inside(mapping).GetMapping()->ToValueBlock(block, 8);
    }
    catch (const Veloran::CException&)
    {}
    return 0;
}
