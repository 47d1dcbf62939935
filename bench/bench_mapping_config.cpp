/*
 * Times the reading of the demo mapping file, the contribution of one mapping entry and the sum
 * over a full list of entries. The last two need no manager: FlatValues answers value lookups by
 * identifier, and FullEnvelopeEntry gives an entry its identifiers while writing the matching
 * values into the same table. Identifiers and table positions must therefore stay in step.
 */
#include "wrapperlib/src/Macros/ParamMappingConfig.h"
#include "wrapperlib/src/Macros/ParamMappingSelector.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace Veloran::WrapperLib;

namespace
{
// The shipped content folder; VELORAN_CONTENT_DIR overrides it.
std::string ContentFolder()
{
    if (const char* folder = std::getenv("VELORAN_CONTENT_DIR"))
        return folder;
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "content").string();
}

// Values by identifier in a flat table, as an audio-side snapshot keeps them.
class FlatValues : public IParamValueReader
{
public:
    // Values that nobody sets read as 0.5.
    explicit FlatValues(std::size_t count) : mValues(count, 0.5f) {}
    // Identifiers past the end read as 0 instead of reaching outside the table.
    float GetNormalizedValue(ParamId id) const override { return id < mValues.size() ? mValues[id] : 0.0f; }
    std::vector<float> mValues;
};

// An entry whose envelope uses every point.
MappingEntry FullEnvelopeEntry(FlatValues& values, std::int32_t firstId)
{
    // Identifiers run on from firstId: source, amount, the active segments, then all x and all y
    // values. With 32 points that is 2 + 1 + 64 = 67 identifiers, and the table must reach firstId
    // + 66 because the writes below are unchecked.
    MappingEntry entry;
    entry.mSourceId = firstId;
    entry.mAmountParamId = firstId + 1;
    entry.mEnvelope.mStepCount = kMaxEnvelopePoints;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(2 * kMaxEnvelopePoints + 1); ++i)
        entry.mEnvelope.AddParam(firstId + 2 + i);
    values.mValues[static_cast<std::size_t>(firstId) + 1] = 0.9f;
    values.mValues[static_cast<std::size_t>(firstId) + 2] = 1.0f; // all segments active
    for (std::size_t i = 0; i < kMaxEnvelopePoints; ++i)
    {
        // The points are evenly spaced from 0 to 1 and lie on the curve y = x * x.
        const float x = static_cast<float>(i) / static_cast<float>(kMaxEnvelopePoints - 1);
        values.mValues[static_cast<std::size_t>(firstId) + 3 + i] = x;
        values.mValues[static_cast<std::size_t>(firstId) + 3 + kMaxEnvelopePoints + i] = x * x;
    }
    return entry;
}
} // namespace

// Reading the demo instrument's "mapping.pref.xml", as the manager's initialisation does.
static void BM_MappingConfigReadDemo(benchmark::State& state)
{
    MappingConfigContext context;
    context.mResourcesFolder = ContentFolder();
    context.mSlot0InstrumentId = 84;
    context.mMacroCount = 3;
    context.mHardwareControllerNames = {"Generic Surface"};
    for (auto _ : state)
    {
        ParamMappingConfigReader reader(context);
        ParamMappingConfig config;
        // A configuration without families also counts as a failure, so that an empty read is not
        // reported as a fast one.
        if (!reader.LoadConfig(config) || config.mFamilyConfigs.empty())
        {
            state.SkipWithError("demo mapping file not read");
            break;
        }
        benchmark::DoNotOptimize(config.mFamilyConfigs.data());
    }
}
BENCHMARK(BM_MappingConfigReadDemo)->Unit(benchmark::kMicrosecond);

// One entry's contribution: amount only, and through a 32-point envelope.
static void BM_MappingEntryContribution(benchmark::State& state)
{
    FlatValues values(256);
    MappingEntry entry;
    // Argument 0 leaves the envelope as constructed and takes the amount from the default 0.5;
    // argument 1 uses identifiers 1 to 67 of the 256.
    if (state.range(0) == 0)
    {
        entry.mSourceId = 1;
        entry.mAmountParamId = 2;
    }
    else
    {
        entry = FullEnvelopeEntry(values, 1);
    }
    float source = 0.0f;
    for (auto _ : state)
    {
        // The source moves by 0.01 per call and restarts at 0 once it reaches 1, so successive
        // calls do not see the same input.
        source = source >= 1.0f ? 0.0f : source + 0.01f;
        entry.mCachedSourceValue = source;
        benchmark::DoNotOptimize(GetEntryContribution(entry, false, values));
    }
}
BENCHMARK(BM_MappingEntryContribution)->Arg(0)->Arg(1);

// A destination driven by the full 36 entries, each with a 32-point envelope.
static void BM_MappingSumOf36Entries(benchmark::State& state)
{
    // Each entry owns 80 identifiers, of which it uses 67. The last one starts at 35 * 80 = 2800
    // and ends at 2866, within 2880; raising kMaxMappingEntries means enlarging this table too.
    FlatValues values(36 * 80);
    MappingEntryList entries;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kMaxMappingEntries); ++i)
        entries.Append(FullEnvelopeEntry(values, i * 80));
    for (auto _ : state)
        benchmark::DoNotOptimize(SumContributions(entries, 7, false, values));
}
BENCHMARK(BM_MappingSumOf36Entries);
