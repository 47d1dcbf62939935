/*
 * Draws the response of a comb filter whose frequency, gain and direction follow parameters. The
 * constructor sorts the ids by role and builds the mappings, OnParameterChanged turns normalised
 * values into the stored ones and reports changes through the dirty flag, and ComputeResponse
 * evaluates the formula from those stored values.
 */
#include "juceveloranlib/src/widgets/filterScreen/CombFilterScreen.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

CombFilterScreen::CombFilterScreen(const std::string& name, UI::IParameterControllerGenerator* generator,
                                   const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles,
                                   bool directGain)
    : IFilterScreen(name, generator, ids, roles), mDirectGain(directGain)
{
    // Ids and roles are paired by index and extra entries in the longer list are ignored. When a
    // role appears twice the last id wins.
    for (std::size_t i = 0; i < ids.size() && i < roles.size(); ++i)
    {
        const std::string& role = roles[i];
        if (role == "Freq")
            mFreqId = ids[i];
        else if (role == "Gain")
            mGainId = ids[i];
        else if (role == "Freq_Cont")
            mFreqControllerId = ids[i];
        else if (role == "Gain_Cont")
            mGainControllerId = ids[i];
        else if (role == "FeedFwd")
            mFeedForwardId = ids[i];
    }
    if (!ids.empty())
    {
        // Must follow the loop, which finds the ids these mappings are made from.
        mFreqMapping = MappingOf(mFreqControllerId, mFreqId);
        mGainMapping = MappingOf(mGainControllerId, mGainId);
    }
}

std::unique_ptr<UI::SmartComponent> CombFilterScreen::Create(const XmlTools::Node* node, const std::string& name,
                                                             UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const XmlTools::Attribute* withQ = node->first_attribute("with-q");
    // Without the attribute the gain goes through its mapping.
    const bool directGain = withQ != nullptr && XmlTools::ParseBool(UI::ValueOf(withQ), name, "with-q");
    auto screen =
        std::make_unique<CombFilterScreen>(name, context.mControllerGenerator, params.mIds, params.mTitles, directGain);
    InitMapping(*screen, node, context);
    // The curve shows the engine's values from the start.
    screen->RefreshFromModel();
    return screen;
}

float CombFilterScreen::Response(float f, float frequency, float gain, bool feedForward)
{
    // This is the cross term of |1 + g e^(-jθ)|² = 1 + g² + 2g cos θ, with θ = 2πf / F, so F must
    // not be zero. For g = 0.5 and f = F it is 1, and feed-forward gives 10 log10(2.25), about 3.5
    // dB.
    const float c = 2.0f * gain * std::cos(6.2831855f * f / frequency);
    if (feedForward)
        return 10.0f * std::log10(1.0f + gain * gain + c);
    // Feedback puts the term in the denominator with its sign turned: g = 0.5 at f = F gives 1 /
    // 0.25, about 6 dB.
    return 10.0f * std::log10(1.0f / (1.0f + gain * gain - c));
}

void CombFilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out)
{
    for (std::size_t i = 0; i < frequencies.size() && i < out.size(); ++i)
        out[i] = Response(frequencies[i], mFreqValue, mGainValue, mFeedForward);
}

// The flag is only ever set here, never cleared, so one flag can gather several changes.
void CombFilterScreen::OnParameterChanged(std::uint32_t id, bool& dirty)
{
    if (id == kNone)
        return;
    const float v = NormalizedValueOf(id);
    if (id == mFreqId)
    {
        const float value = mFreqMapping.NormalizedToMapped(v);
        if (value != mFreqValue)
        {
            mFreqValue = value;
            dirty = true;
        }
    }
    else if (id == mGainId)
    {
        // The factor keeps the direct gain below 1, where the feedback peak would divide by zero.
        // At 0.99 the peak is 1 / 0.01², or 40 dB.
        const float value = mDirectGain ? v * 0.99f : mGainMapping.NormalizedToMapped(v);
        if (value != mGainValue)
        {
            mGainValue = value;
            dirty = true;
        }
    }
    else if (id == mFeedForwardId)
    {
        UI::IParameterController* controller = FindController(id);
        // Only index 1 selects feed-forward; a missing controller counts as feedback.
        const bool value = controller != nullptr && controller->GetDiscreteValueIndex() == 1;
        if (value != mFeedForward)
        {
            mFeedForward = value;
            dirty = true;
        }
    }
}
} // namespace Veloran::JuceVeloranLib
