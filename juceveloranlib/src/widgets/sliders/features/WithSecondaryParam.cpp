/*
 * Lets one slider edit two parameters by rewriting the parameter id that the mouse hook receives
 * by reference. Init has to find the title "secondary" first, because SecondaryId turns the stored
 * index into an id at each call. OnMouseAction keeps mSecondaryActive from button down to button
 * up, and the tooltip line reads it for its highlight. With mShowBothParams the view stays on the
 * main value and Paint adds a marker; otherwise the painted parameter is swapped for the span of
 * the gesture.
 */
#include "juceveloranlib/src/widgets/sliders/features/WithSecondaryParam.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/widgets/sliders/FeatureSupport.h"
#include "juceveloranlib/src/widgets/sliders/SliderComposer.h"
#include "juceveloranlib/src/widgets/sliders/features/FeatureParams.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/sliders/features/WithSecondaryParam";
}

void WithSecondaryParam::AddAttributes(AttributeDefinitions& schema)
{
    AttributesHolder::DeclareMemberAttribute(schema, "show-both-params", &WithSecondaryParam::mShowBothParams,
                                             AttributeValue(false));
    AttributesHolder::DeclareMemberAttribute(schema, "secondary-color", &WithSecondaryParam::mSecondaryColour,
                                             AttributeValue(juce::Colour(0xFFFFFFFFu)));
    AttributesHolder::DeclareMemberAttribute(schema, "hide-secondary-tooltip",
                                             &WithSecondaryParam::mHideSecondaryTooltip, AttributeValue(false));
}

void WithSecondaryParam::Init(const SliderFeatureInit& init)
{
    mSecondaryIndex = FeatureSupport::TitleIndex(init, "secondary");
    // A missing title comes back as a negative index. Throwing here keeps SecondaryId from being
    // asked about an index that names no parameter.
    if (mSecondaryIndex < 0)
        throw CException(
            FeatureSupport::Message(init, "WithSecondaryParam", " requires a multiple-param with title \"secondary\" "),
            kSource, __LINE__);
    mHideSecondaryTooltip = FeatureSupport::Flag(init, "hide-secondary-tooltip", mHideSecondaryTooltip);
    mShowBothParams = FeatureSupport::Flag(init, "show-both-params", mShowBothParams);
    if (const XmlTools::Attribute* colour =
            DeclarativeUI::FindAttribute("secondary-color", init.mNode, FeatureSupport::StyleOf(init)))
        mSecondaryColour = ZColour::ColourFromAttribute(colour, init.mContext);
}

std::uint32_t WithSecondaryParam::SecondaryId()
{
    return GetSlider().GetParamIdFromIdx(mSecondaryIndex);
}

void WithSecondaryParam::UpdateViewFromModel(std::uint32_t paramId)
{
    // Without mShowBothParams no marker is drawn, so a change of the secondary value needs no
    // repaint from here.
    if (paramId != SecondaryId() || !mShowBothParams)
        return;
    ISlider& slider = GetSlider();
    const float v = slider.ViewValue(paramId);
    // The old and the new value are both passed on, so that the marker's former place is redrawn
    // too. The cache starts at -1: a first value of 0 therefore still counts as a change and is
    // stored.
    if (v != mLastSecondaryValue)
    {
        slider.RepaintRange(mLastSecondaryValue, v);
        mLastSecondaryValue = v;
    }
}

void WithSecondaryParam::Paint(juce::Graphics& g)
{
    if (!mShowBothParams)
        return;
    ISlider& slider = GetSlider();
    const std::uint32_t secondary = SecondaryId();
    slider.DrawMarker(g, slider.ViewValue(secondary), mSecondaryColour, FeatureParams::OverlayOf(slider, secondary));
}

bool WithSecondaryParam::OnMouseAction(std::int32_t phase, const juce::MouseEvent& event, std::uint32_t& paramId)
{
    ISlider& slider = GetSlider();
    // An id that is not the main parameter's passes through unchanged.
    if (paramId != slider.GetParamIdFromIdx(0))
        return false;
    const bool modified = event.mods.isShiftDown() || event.mods.isRightButtonDown();
    // A gesture begun on the secondary parameter ends on it even when Shift
    // was let go first: the host must hear the end of the edit it began.
    const bool endsSecondaryGesture = phase == kMouseUpPhase && mSecondaryActive;
    // During a drag the flag set here decides, not the modifiers: Shift pressed in mid-drag leaves
    // the drag on the main parameter.
    if (phase == kMouseDownPhase && modified)
    {
        mSecondaryActive = true;
        if (!mShowBothParams)
            slider.SetParamIdxToPaint(mSecondaryIndex);
    }
    else if (phase == kMouseUpPhase)
    {
        if (mSecondaryActive && !mShowBothParams)
            slider.SetParamIdxToPaint(0);
        // Cleared after endsSecondaryGesture was taken, so this last event is still redirected
        // below.
        mSecondaryActive = false;
    }
    if (mSecondaryActive || endsSecondaryGesture ||
        (modified && (phase == kMouseUpPhase || phase == kDoubleClickPhase)))
        paramId = SecondaryId();
    // False in every case: the effect of this hook is the rewritten paramId.
    return false;
}

float WithSecondaryParam::GetDragSensitivity(const juce::MouseEvent& event, std::uint32_t paramId)
{
    // With Ctrl held, or for another parameter, the sentinel says that this feature has no opinion
    // on the sensitivity.
    if (paramId == SecondaryId() && !event.mods.isCtrlDown())
        return GetSlider().mSensitivity;
    return ISlider::kNoSensitivity;
}

void WithSecondaryParam::CollectParamNames(std::vector<DeclarativeUI::ParamTooltipInfo>& list)
{
    if (mHideSecondaryTooltip)
        return;
    ISlider& slider = GetSlider();
    const std::uint32_t secondary = SecondaryId();
    DeclarativeUI::ParamTooltipInfo entry;
    entry.mParamId = secondary;
    entry.mName = slider.GetParamDisplayName(secondary);
    entry.mText = slider.GetParamValueText(secondary);
    entry.mFlags = mSecondaryActive ? SliderComposition::kHighlightedFlag : 0;
    list.push_back(std::move(entry));
}
} // namespace Veloran::JuceVeloranLib
