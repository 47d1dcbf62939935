/*
 * Turns a frequency shift, a quality and a vowel position into the dB curve of a four-formant
 * filter. Parameter changes land in OnParameterChanged, which converts them and flags the curve;
 * the next rebuild calls ComputeResponse, which reads the three stored values. Drags go to the
 * separate controller ids, so the curve moves only once the plain ids report a new value.
 */
#include "juceveloranlib/src/widgets/filterScreen/FormantFilterScreen.h"

#include "juceveloranlib/src/widgets/filterScreen/FilterResponses.h"

#include <cmath>

namespace Veloran::JuceVeloranLib::LumoraShared
{
namespace UI = DeclarativeUI;
namespace R = FilterResponses;

FormantFilterScreen::FormantFilterScreen(const std::string& name, UI::IParameterControllerGenerator* generator,
                                         const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles)
    : IFilterScreen(name, generator, ids, roles)
{
    mShiftId = RoleIdOf(ids, roles, "FreqShift");
    mShiftControllerId = RoleIdOf(ids, roles, "FreqShift_Cont");
    mQualityId = RoleIdOf(ids, roles, "Q");
    mQualityControllerId = RoleIdOf(ids, roles, "Q_Cont");
    mVowelId = RoleIdOf(ids, roles, "Vowel");
}

std::unique_ptr<UI::SmartComponent> FormantFilterScreen::Create(const XmlTools::Node* node, const std::string& name,
                                                                UI::UIBuilderContext& context)
{
    return CreateScreen<FormantFilterScreen>(node, name, context);
}

void FormantFilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out)
{
    const R::Formants formants = R::FormantsAt(mShift, mQuality, mVowel);
    for (std::size_t i = 0; i < frequencies.size() && i < out.size(); ++i)
        out[i] = R::Formant(frequencies[i], formants);
}

void FormantFilterScreen::OnParameterChanged(std::uint32_t id, bool& dirty)
{
    // A role the node lacks may leave its id at kNone, and without this exit kNone would match the
    // first such id.
    if (id == kNone)
        return;
    float* target = nullptr;
    float value = 0.0f;
    if (id == mShiftId)
    {
        target = &mShift;
        value = MappingOf(kNone, id).NormalizedToMapped(NormalizedValueOf(id));
    }
    else if (id == mQualityId)
    {
        target = &mQuality;
        value = MappingOf(kNone, id).NormalizedToMapped(NormalizedValueOf(id));
    }
    else if (id == mVowelId)
    {
        target = &mVowel;
        // The normalized 0..1 becomes a position over five vowels: 0.5 gives 2, and 0.625 gives
        // 2.5, halfway between two.
        value = 4.0f * NormalizedValueOf(id);
    }
    if (target != nullptr && *target != value)
    {
        *target = value;
        dirty = true;
    }
}
} // namespace Veloran::JuceVeloranLib::LumoraShared
