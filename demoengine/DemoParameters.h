#pragma once
// The engine parameters of the demo instrument, in the engine's index order.
// The names are the binding keys the plug-in matches against the
// instrument description, so they must stay equal to its engine names.

#include <cstdint>

namespace Veloran::DemoEngine
{
enum class ParamKind : std::uint8_t
{
    kFloat,
    kData,
};

struct ParamSpec
{
    const char* mName;
    std::int32_t mValueCount; // 0 for a continuous parameter
    float mDefault;           // normalised
    ParamKind mKind = ParamKind::kFloat;
    std::uint32_t mDataSize = 0; // capacity of a data parameter
};

// Indices the sound code reads directly.
enum ParamIndex : std::uint32_t
{
    kLevel,
    kPan,
    kBrightness,
    kBreath,
    kGrowl,
    kGrowlRate,
    kMuteType,
    kMuteAmount,
    kFilterCutoff,
    kFilterResonance,
    kFilterEnvAmount,
    kFilterKeyTracking,
    kVibratoRate,
    kVibratoDepth,
    kVibratoDelay,
    kVibratoStyle,
    kUnisonVoices,
    kUnisonDetune,
    kUnisonSpread,
    kPitchBendRange,
    kGlideTime,
    kGlideMode,
    kAmpAttack,
    kAmpDecay,
    kAmpSustain,
    kAmpRelease,
    kFilterAttack,
    kFilterDecay,
    kFilterSustain,
    kFilterRelease,
    kLfo1Rate,
    kLfo1Depth,
    kLfo1Shape,
    kLfo2Rate,
    kLfo2Depth,
    kLfo2Shape,
    kAlgorithm,
    kModSource1,
    kModSource2,
    kModDest1,
    kModDest2,
    kModAmount1,
    kModAmount4 = kModAmount1 + 3,
    kModEngineAmount1,
    kModEngineAmount9 = kModEngineAmount1 + 8,
    kVoice1Level,
    kVoice4Pan = kVoice1Level + 7,
    kReverbType,
    kReverbSize,
    kReverbMix,
    kChorusRate,
    kChorusDepth,
    kChorusMix,
    kEnsemble,
    kOutputMeter,
    kPitchBend,
    kAfterTouch,
    kModWheel,
    kBreathController,
    kExpression,
    kSustainPedal,
    kAllNotesOff,
    kAllSoundsOff,
    kPresetLoading,
    kBreathCurve,
    kAmpVelocity,
    kFilterVelocity,
    kVoice1Tune,
    kVoice4Tune = kVoice1Tune + 3,
    kPolyphony,
    kAlgorithmRouting,
    kVibratoOn,
    // Source-destination pairs, three sources per destination (see kModSources).
    kModPairAmount1,
    kModPairAmount9 = kModPairAmount1 + 8,
    kParamCount,
};

// The modulation matrix: sources LFO 1, LFO 2, Mod Wheel; destinations Pitch,
// Cutoff, Level. Pair (source s, destination d) sits at d * kModSources + s
// in ModPairAmount, as in the editor's ModEngineAmount grid.
constexpr std::uint32_t kModSources = 3;
constexpr std::uint32_t kModDestinations = 3;
enum ModDestination : std::uint32_t
{
    kModToPitch,
    kModToCutoff,
    kModToLevel,
};

constexpr std::uint32_t kBreathCurveSize = 32;
constexpr std::uint32_t kAlgorithmRoutingSize = 6;

// The table, kParamCount entries.
const ParamSpec* GetParamSpecs();
} // namespace Veloran::DemoEngine
