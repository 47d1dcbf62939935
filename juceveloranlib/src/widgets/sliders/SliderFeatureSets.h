#pragma once

#include <string_view>

namespace Veloran::JuceVeloranLib::FeatureSets
{
// The feature-set tags built so far: the "type" text of each.
struct NoFeature
{
    static constexpr std::string_view kName = "";
};
struct HiddenAndVarying
{
    static constexpr std::string_view kName = "hiddenandvarying";
};
struct MappedSensitivity
{
    static constexpr std::string_view kName = "mapped_sensitivity";
};
struct Constrained
{
    static constexpr std::string_view kName = "constrained";
};
struct CustomReset
{
    static constexpr std::string_view kName = "customreset";
};
struct Discretized
{
    static constexpr std::string_view kName = "discretized";
};
struct DiscretizedMappedSensitivity
{
    static constexpr std::string_view kName = "discretizedmappedsensitivity";
};
struct MouseUpNotifier
{
    static constexpr std::string_view kName = "mouseupnotifier";
};
struct MouseDownParam
{
    static constexpr std::string_view kName = "mousedownparam";
};
struct Fader
{
    static constexpr std::string_view kName = "fader";
};
struct Ghost
{
    static constexpr std::string_view kName = "ghost";
};
struct GhostFader
{
    static constexpr std::string_view kName = "ghostfader";
};
struct Double
{
    static constexpr std::string_view kName = "double";
};
struct Feedback
{
    static constexpr std::string_view kName = "feedback";
};
struct FaderFeedback
{
    static constexpr std::string_view kName = "faderfeedback";
};
struct Switch
{
    static constexpr std::string_view kName = "switch";
};
} // namespace Veloran::JuceVeloranLib::FeatureSets
