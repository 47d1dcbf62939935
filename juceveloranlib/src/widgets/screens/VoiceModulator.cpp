/*
 * Lights child widgets as voice lamps and puts them out again with one timer shared by the whole
 * row. A parameter change enters through UpdateViewFromModel, which works out the lamp and calls
 * Light or TurnOff, or restarts the timer. mLit tells which lamps carry the active colour, and
 * mSavedColour holds the colour to put back.
 */
#include "juceveloranlib/src/widgets/screens/VoiceModulator.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/widgets/screens/ScreenGeometry.h"

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

VoiceModulator::VoiceModulator(const std::string& name, UI::IParameterControllerGenerator* generator,
                               const std::vector<std::uint32_t>& ids, bool multi, juce::Colour active)
    : SmartComponent(name), IViewControlled(generator, ids, this), mMulti(multi),
      mFirstParamId(multi && !ids.empty() ? ids.front() : 0), mActiveColour(active)
{}

std::unique_ptr<UI::SmartComponent> VoiceModulator::Create(const XmlTools::Node* node, const std::string& name,
                                                           UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    // A list of parameters selects multi mode, even a list of one; a lone param attribute selects
    // single mode.
    const bool multi = !params.mIds.empty();
    const std::vector<std::uint32_t> ids = multi ? params.mIds : std::vector<std::uint32_t>{params.mId};
    // Fully transparent unless active-color is given.
    juce::Colour active(0x00000000u);
    if (const XmlTools::Attribute* attribute = node->first_attribute("active-color"))
        active = ZColour::ColourFromAttribute(attribute, context);
    return std::make_unique<VoiceModulator>(name, context.mControllerGenerator, ids, multi, active);
}

void VoiceModulator::UpdateAfterChildrenLoading()
{
    // Sized only when the children exist. Until then mLit is empty and UpdateViewFromModel returns
    // at n == 0.
    mLit.assign(static_cast<std::size_t>(IndicatorCount()), false);
}

int VoiceModulator::IndicatorCount() const
{
    return static_cast<int>(GetSmartChildCount());
}

bool VoiceModulator::IsLit(int voice) const
{
    return voice >= 0 && static_cast<std::size_t>(voice) < mLit.size() && mLit[static_cast<std::size_t>(voice)];
}

void VoiceModulator::UpdateViewFromModel(std::uint32_t id)
{
    // The smaller count keeps a voice index valid for both the children and mLit.
    const int n = std::min(IndicatorCount(), static_cast<int>(mLit.size()));
    // Without lamps there is no voice to show.
    if (!isShowing() || n == 0)
        return;
    const float v = GetParameterController(mMulti ? id : GetParamIdFromIdx(0)).GetValue();
    if (!mMulti)
    {
        // Lamps go off before the next is lit, so that Light saves a resting colour and not the
        // active one.
        TurnAllOff();
        Light(ScreenGeometry::SingleModeVoice(n, v));
        return;
    }
    // The voice is the id's distance from the first, so ids must be consecutive: 32 after a first
    // id of 30 is voice 2. With four lamps, id 34 wraps to 0.
    const int d = static_cast<int>((id - mFirstParamId) % static_cast<std::uint32_t>(n));
    // Lighting a lit lamp again would save the active colour as its resting colour.
    if (v == 1.0f && !IsLit(d))
        Light(d);
    else if (d == mCurrentVoice)
    {
        // The current voice is not put out at its release; it gets another full delay.
        stopTimer();
        startTimer(kOffDelayMs);
    }
    else if (IsLit(d))
        TurnOff(d);
}

void VoiceModulator::Light(int voice)
{
    stopTimer();
    SmartComponent* indicator = GetSmartChild(static_cast<unsigned>(voice));
    mSavedColour = indicator->mForegroundColour;
    indicator->mForegroundColour = mActiveColour;
    indicator->repaint();
    repaint();
    mLit[static_cast<std::size_t>(voice)] = true;
    mCurrentVoice = voice;
    startTimer(kOffDelayMs);
}

void VoiceModulator::TurnOff(int voice)
{
    mLit[static_cast<std::size_t>(voice)] = false;
    SmartComponent* indicator = GetSmartChild(static_cast<unsigned>(voice));
    indicator->mForegroundColour = mSavedColour;
    indicator->repaint();
}

void VoiceModulator::TurnAllOff()
{
    // Unlit lamps are skipped, as TurnOff would paint the saved colour over their own.
    for (std::size_t i = 0; i < mLit.size(); ++i)
        if (mLit[i])
            TurnOff(static_cast<int>(i));
}

void VoiceModulator::timerCallback()
{
    // A JUCE timer repeats until stopped, and one tick is enough.
    stopTimer();
    TurnAllOff();
}
} // namespace Veloran::JuceVeloranLib
