#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/filterScreen/IFilterScreen.h"

namespace Veloran::JuceVeloranLib::LumoraShared
{
// The response of a four-formant vowel filter ("filterscreen_formant"):
// "FreqShift" scales the formants, "Q" their quality, "Vowel" moves between
// five vowels. Its drags edit "FreqShift_Cont" and "Q_Cont".
class FormantFilterScreen : public IFilterScreen
{
public:
    FormantFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out) override;
    void OnParameterChanged(std::uint32_t id, bool& dirty) override;
    std::uint32_t GetCutoffParam() override { return mShiftControllerId; }
    std::uint32_t GetResonanceParam() override { return mQualityControllerId; }


private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::uint32_t mShiftId = kNone;
    std::uint32_t mShiftControllerId = kNone;
    std::uint32_t mQualityId = kNone;
    std::uint32_t mQualityControllerId = kNone;
    std::uint32_t mVowelId = kNone;
    float mShift = 0.0f;
    float mQuality = 0.0f;
    float mVowel = 0.0f;
};
} // namespace Veloran::JuceVeloranLib::LumoraShared
