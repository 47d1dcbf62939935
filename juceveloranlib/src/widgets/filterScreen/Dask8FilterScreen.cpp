/*
 * Evaluates the Dask8 curve for the cutoff, resonance and type held by the base screen. The
 * feedback depends on resonance alone, so it is looked up once before the loop, which stops at the
 * shorter of the two vectors.
 */
#include "juceveloranlib/src/widgets/filterScreen/Dask8FilterScreen.h"

#include "juceveloranlib/src/widgets/filterScreen/FilterResponses.h"

namespace Veloran::JuceVeloranLib::LumoraShared
{
namespace UI = DeclarativeUI;
namespace R = FilterResponses;

std::unique_ptr<UI::SmartComponent> Dask8FilterScreen::Create(const XmlTools::Node* node, const std::string& name,
                                                              UI::UIBuilderContext& context)
{
    return CreateScreen<Dask8FilterScreen>(node, name, context);
}

void Dask8FilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out)
{
    const float feedback = R::Dask8Feedback(mResonanceValue);
    for (std::size_t i = 0; i < frequencies.size() && i < out.size(); ++i)
        out[i] = R::Dask8(frequencies[i], mCutoffValue, feedback, mType);
}
} // namespace Veloran::JuceVeloranLib::LumoraShared
