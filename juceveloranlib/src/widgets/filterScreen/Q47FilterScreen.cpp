/*
 * Evaluates the Q47 curve at the given frequencies for the cutoff, the resonance and the type
 * index kept by the base class.
 */
#include "juceveloranlib/src/widgets/filterScreen/Q47FilterScreen.h"

#include "juceveloranlib/src/widgets/filterScreen/FilterResponses.h"

namespace Veloran::JuceVeloranLib::LumoraShared
{
namespace UI = DeclarativeUI;
namespace R = FilterResponses;

std::unique_ptr<UI::SmartComponent> Q47FilterScreen::Create(const XmlTools::Node* node, const std::string& name,
                                                            UI::UIBuilderContext& context)
{
    return CreateScreen<Q47FilterScreen>(node, name, context);
}

void Q47FilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out)
{
    // The feedback depends on the resonance alone, so one value serves the whole curve and is
    // worked out before the loop.
    const float feedback = R::Q47Feedback(mResonanceValue);
    for (std::size_t i = 0; i < frequencies.size() && i < out.size(); ++i)
        out[i] = R::Q47(frequencies[i], mCutoffValue, feedback, mType);
}
} // namespace Veloran::JuceVeloranLib::LumoraShared
