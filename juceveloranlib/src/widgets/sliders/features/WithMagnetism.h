#pragma once

#include "juceveloranlib/src/widgets/sliders/SliderFeature.h"

#include <optional>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// One <zone> of a magnetic slider: a stretch [from, to] of position space
// that holds one value (val) or spreads val-from..val-to over itself.
struct MagneticZone
{
    float mFrom = 0.0f;
    float mTo = 0.0f;
    float mValueFrom = 0.0f;
    float mValueTo = 0.0f;
    bool mSkipAtDragStart = false;
    std::string mTooltip;

    bool IsSingleValue() const { return mValueFrom == mValueTo; }
    bool IsPunctual() const { return mFrom == mTo; }
    bool operator<(const MagneticZone& other) const
    {
        return mFrom < other.mFrom || (mFrom == other.mFrom && mTo < other.mTo);
    }
};

// Magnetic values: drags are computed in a position space where every zone
// has its own stretch, so a single-value zone holds its value while the
// pointer crosses it; the wheel steps from zone to zone, and a zone's tooltip
// may show the value through small expressions ({nval*100:1}, {zval}, {mval}).
class WithMagnetism : public SliderFeature
{
public:
    static constexpr std::uint32_t kHooks =
        kHookInit | kHookOnMouseAction | kHookOnMouseWheel | kHookComputeNewValue | kHookCollectParamNames;

    void Init(const SliderFeatureInit& init);
    void ParseZones(const XmlTools::Node* zone, const SliderFeatureInit& init);
    bool OnMouseAction(std::int32_t phase, const juce::MouseEvent& event, std::uint32_t& paramId);
    bool OnMouseWheel(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel, std::uint32_t& paramId);
    ComputedValue ComputeNewValue(float value, float delta, std::uint32_t paramId);
    void CollectParamNames(std::vector<DeclarativeUI::ParamTooltipInfo>& list);
    // The zone holding the value, else the nearest one (the lower on a tie); none without zones.
    const MagneticZone* FindZoneByValue(float value) const;
    // A zone tooltip with its expressions replaced; nothing when one fails.
    std::optional<std::string> SubstituteTooltip(const std::string& tooltip, float value);

    // Zones are sorted; a direct construction fills and sorts them itself.
    std::vector<MagneticZone> mZones;
    bool mAtDragStart = false;
    bool mLeftDragStart = false;
    float mStartValue = -1.0f;
};
} // namespace Veloran::JuceVeloranLib
