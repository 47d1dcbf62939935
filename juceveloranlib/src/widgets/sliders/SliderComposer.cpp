#include "juceveloranlib/src/widgets/sliders/SliderComposer.h"

#include "juceveloranlib/src/DeclarativeUI/Views/ParamTooltipManager.h"

namespace Veloran::JuceVeloranLib::SliderComposition
{
void PutMainParameterFirst(DeclarativeUI::ParametersAttributes& params)
{
    if (params.mTitles.size() < params.mIds.size())
        params.mTitles.resize(params.mIds.size());
    // Also a main parameter that names nothing takes the first place (left
    // unbound), so the first multiple parameter never becomes the main one.
    if (params.mIds.empty() || params.mIds.front() != params.mId)
    {
        params.mIds.insert(params.mIds.begin(), params.mId);
        params.mTitles.insert(params.mTitles.begin(), std::string());
    }
}

void CompleteBinding(const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager* midiManager,
                     DeclarativeUI::UIBuilderContext& context, const DeclarativeUI::ParametersAttributes& params,
                     ISlider& slider)
{
    // The list is already bound in the slider's order: no switch to a current parameter.
    DeclarativeUI::ApplyParameterAttributes(node, name, context, params, slider, false);
    slider.InitMidiAssignables(midiManager, &slider);
    DeclarativeUI::RegisterParamTooltip(&slider, slider, context.mTooltipManager, params);
}

void HighlightActive(std::vector<DeclarativeUI::ParamTooltipInfo>& list, std::uint32_t activeParamId)
{
    // No gesture edits a parameter: nothing is marked.
    if (activeParamId == DeclarativeUI::IViewControlled::kNoParam)
        return;
    for (auto& entry : list)
        if (entry.mParamId == activeParamId)
        {
            entry.mFlags |= kHighlightedFlag;
            return;
        }
}
} // namespace Veloran::JuceVeloranLib::SliderComposition
