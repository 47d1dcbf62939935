/*
 * Splits one "Mode" parameter into a band-pass flag and a morph position, which ComputeResponse
 * passes on with the cutoff and resonance.
 */
#include "juceveloranlib/src/widgets/filterScreen/TolkFilterScreen.h"

#include "juceveloranlib/src/widgets/filterScreen/FilterResponses.h"

#include <cmath>

namespace Veloran::JuceVeloranLib::LumoraShared
{
namespace UI = DeclarativeUI;
namespace R = FilterResponses;

TolkFilterScreen::TolkFilterScreen(const std::string& name, UI::IParameterControllerGenerator* generator,
                                   const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles)
    : IFilterScreen(name, generator, ids, roles)
{
    mModeId = RoleIdOf(ids, roles, "Mode");
}

std::unique_ptr<UI::SmartComponent> TolkFilterScreen::Create(const XmlTools::Node* node, const std::string& name,
                                                             UI::UIBuilderContext& context)
{
    return CreateScreen<TolkFilterScreen>(node, name, context);
}

void TolkFilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out)
{
    for (std::size_t i = 0; i < frequencies.size() && i < out.size(); ++i)
        out[i] = R::Tolk(frequencies[i], mCutoffValue, mResonanceValue, mBandPass, mMorph);
}

void TolkFilterScreen::OnParameterChanged(std::uint32_t id, bool& dirty)
{
    if (id != mModeId || id == kNone)
        return;
    const float x = NormalizedValueOf(id);
    const bool bandPass = x < 0.175f;
    // Stretches the range 0.175 .. 1 to 0 .. 1, as 1.2121212 is 1 / 0.825: 0.5 gives 0.325 *
    // 1.2121212, about 0.394, and 1 gives 1.
    const float morph = bandPass ? 0.0f : (x - 0.175f) * 1.2121212f;
    // In the band-pass range the morph stays 0, so a move from 0.05 to 0.1 changes neither value
    // and causes no redraw.
    if (bandPass != mBandPass || morph != mMorph)
    {
        mBandPass = bandPass;
        mMorph = morph;
        dirty = true;
    }
}
} // namespace Veloran::JuceVeloranLib::LumoraShared
