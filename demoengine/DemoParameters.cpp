/*
 * Holds the constant table that describes each engine parameter by name, step count, normalised
 * default and, for data parameters, capacity. A row's position is the parameter's index, so the
 * rows have to follow the order of ParamIndex in the header. The table is built at compile time
 * and handed out as a plain pointer, which the engine indexes after checking against kParamCount.
 */
#include "demoengine/DemoParameters.h"

namespace Veloran::DemoEngine
{
namespace
{
constexpr ParamSpec F(const char* name, float def)
{
    return {name, 0, def};
}
// A stepped parameter. Its default is the step divided by the count minus one: 1/3 with 4 values
// is step 1, 1/23 with 24 values is step 1, and 0.75 with 5 values is step 3.
constexpr ParamSpec D(const char* name, std::int32_t count, float def)
{
    return {name, count, def};
}

// A row added or moved here needs the same change in ParamIndex, otherwise the later indices name
// the wrong parameters. The two data rows are written out in full because F and D leave the kind
// at kFloat and the data size at 0.
constexpr ParamSpec kSpecs[] = {
    F("Level", 48.0f / 54.0f), // 0 dB on -48 .. 6
    F("Pan", 0.5f),
    F("Brightness", 0.6f),
    F("Breath", 0.2f),
    F("Growl", 0.0f),
    F("Growl Rate", 0.5f),
    D("Mute Type", 4, 0.0f),
    F("Mute Amount", 0.0f),
    F("filter_cutoff", 0.7f),
    F("filter_resonance", 0.1f),
    F("Filter Env Amount", 0.75f),
    F("Filter Key Tracking", 0.5f),
    F("Vibrato Rate", 0.68f),
    F("Vibrato Depth", 0.15f),
    F("Vibrato Delay", 0.5f),
    D("Vibrato Style", 4, 1.0f / 3.0f),
    D("Unison Voices", 8, 0.0f),
    F("Unison Detune", 0.2f),
    F("Unison Spread", 0.5f),
    D("Pitch Bend Range", 24, 1.0f / 23.0f),
    F("Glide Time", 0.0f),
    D("Glide Mode", 3, 0.0f),
    F("AmpEnv_Attack", 0.17f),
    F("AmpEnv_Decay", 0.31f),
    F("AmpEnv_Sustain", 0.8f),
    F("AmpEnv_Release", 0.34f),
    F("FilterEnv_Attack", 0.17f),
    F("FilterEnv_Decay", 0.31f),
    F("FilterEnv_Sustain", 0.8f),
    F("FilterEnv_Release", 0.34f),
    F("lfo1_Rate", 0.31f),
    F("lfo1_Depth", 0.0f),
    D("lfo1_Shape", 5, 0.0f),
    F("lfo2_Rate", 0.31f),
    F("lfo2_Depth", 0.0f),
    D("lfo2_Shape", 5, 0.0f),
    D("Algorithm", 3, 0.0f),
    D("ModSource1", 4, 0.0f),
    D("ModSource2", 4, 0.0f),
    D("ModDest1", 4, 0.0f),
    D("ModDest2", 4, 0.0f),
    F("ModAmount1", 0.5f),
    F("ModAmount2", 0.5f),
    F("ModAmount3", 0.5f),
    F("ModAmount4", 0.5f),
    F("ModEngineAmount1", 0.5f),
    F("ModEngineAmount2", 0.5f),
    F("ModEngineAmount3", 0.5f),
    F("ModEngineAmount4", 0.5f),
    F("ModEngineAmount5", 0.5f),
    F("ModEngineAmount6", 0.5f),
    F("ModEngineAmount7", 0.5f),
    F("ModEngineAmount8", 0.5f),
    F("ModEngineAmount9", 0.5f),
    F("Voice1_Level", 1.0f),
    F("Voice1_Pan", 0.5f),
    F("Voice2_Level", 1.0f),
    F("Voice2_Pan", 0.5f),
    F("Voice3_Level", 1.0f),
    F("Voice3_Pan", 0.5f),
    F("Voice4_Level", 1.0f),
    F("Voice4_Pan", 0.5f),
    D("Reverb Type", 4, 1.0f / 3.0f),
    F("Reverb Size", 0.4f),
    F("Reverb Mix", 0.25f),
    F("Chorus Rate", 0.5f),
    F("Chorus Depth", 0.3f),
    F("Chorus Mix", 0.0f),
    D("Ensemble", 8, 0.0f),
    F("Output Meter", 0.0f),
    F("VST3_PitchBend", 0.5f),
    F("VST3_AfterTouch", 0.0f),
    F("VST3_CtrlModWheel", 0.0f),
    F("VST3_CtrlBreath", 0.0f),
    F("VST3_CtrlExpression", 1.0f),
    D("VST3_CtrlSustainOnOff", 2, 0.0f),
    F("VST3_CtrlAllNotesOff", 0.0f),
    F("VST3_CtrlAllSoundsOff", 0.0f),
    D("PresetLoading", 2, 0.0f),
    {"Breath Curve", 0, 0.0f, ParamKind::kData, kBreathCurveSize},
    F("Amp Velocity", 0.7f),
    F("Filter Velocity", 0.7f),
    F("Voice1_Tune", 0.5f),
    F("Voice2_Tune", 0.5f),
    F("Voice3_Tune", 0.5f),
    F("Voice4_Tune", 0.5f),
    D("Polyphony", 5, 0.75f),
    {"Algorithm Routing", 0, 0.0f, ParamKind::kData, kAlgorithmRoutingSize},
    D("Vibrato On", 2, 1.0f),
    F("ModPairAmount1", 0.5f),
    F("ModPairAmount2", 0.5f),
    F("ModPairAmount3", 0.5f),
    F("ModPairAmount4", 0.5f),
    F("ModPairAmount5", 0.5f),
    F("ModPairAmount6", 0.5f),
    F("ModPairAmount7", 0.5f),
    F("ModPairAmount8", 0.5f),
    F("ModPairAmount9", 0.5f),
};
// Catches a missing or extra row, but not two rows in the wrong order.
static_assert(sizeof(kSpecs) / sizeof(kSpecs[0]) == kParamCount, "one entry per engine parameter");
} // namespace

// The pointer stays valid for the life of the program. It carries no length, so callers check the
// index themselves.
const ParamSpec* GetParamSpecs()
{
    return kSpecs;
}
} // namespace Veloran::DemoEngine
