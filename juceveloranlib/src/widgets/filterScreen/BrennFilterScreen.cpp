/*
 * Computes the Brenn curve from the cutoff and resonance values kept by the base screen and
 * watches the drive parameter beside them. The resonance is turned into a feedback amount first,
 * and the response is then evaluated for each frequency. A drive change asks for a repaint but
 * leaves the curve as it is.
 */
#include "juceveloranlib/src/widgets/filterScreen/BrennFilterScreen.h"

#include "juceveloranlib/src/widgets/filterScreen/FilterResponses.h"

#include <cmath>

namespace Veloran::JuceVeloranLib::LumoraShared
{
namespace UI = DeclarativeUI;
namespace R = FilterResponses;

BrennFilterScreen::BrennFilterScreen(const std::string& name, UI::IParameterControllerGenerator* generator,
                                     const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles)
    : IFilterScreen(name, generator, ids, roles)
{
    mDriveId = RoleIdOf(ids, roles, "Drive");
}

std::unique_ptr<UI::SmartComponent> BrennFilterScreen::Create(const XmlTools::Node* node, const std::string& name,
                                                              UI::UIBuilderContext& context)
{
    return CreateScreen<BrennFilterScreen>(node, name, context);
}

void BrennFilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out)
{
    const float feedback = R::BrennFeedback(mResonanceValue);
    for (std::size_t i = 0; i < frequencies.size() && i < out.size(); ++i)
        out[i] = R::Brenn(frequencies[i], mCutoffValue, feedback);
}

void BrennFilterScreen::OnParameterChanged(std::uint32_t id, bool& /*dirty*/)
{
    // mDriveId can itself be kNone, so comparing the ids alone would let kNone through as a match.
    if (id != mDriveId || id == kNone)
        return;
    const float drive = MappingOf(kNone, id).NormalizedToMapped(NormalizedValueOf(id));
    // The dirty flag stays untouched, since drive takes no part in ComputeResponse.
    if (drive != mDrive)
    {
        mDrive = drive;
        repaint();
    }
}
} // namespace Veloran::JuceVeloranLib::LumoraShared
