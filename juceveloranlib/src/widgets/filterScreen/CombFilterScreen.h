#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/filterScreen/IFilterScreen.h"

namespace Veloran::JuceVeloranLib
{
// The response of a comb filter: feed-forward y[n] = x[n] + g x[n - D] or
// feedback y[n] = x[n] + g y[n - D], with D = 1 / F. "filterscreen_comb".
class CombFilterScreen : public IFilterScreen
{
public:
    CombFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles, bool directGain);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out) override;
    void OnParameterChanged(std::uint32_t id, bool& dirty) override;
    std::uint32_t GetCutoffParam() override { return mFreqControllerId; }
    std::uint32_t GetResonanceParam() override { return mGainControllerId; }

    // Power response in dB at frequency f of a comb of frequency F and gain g.
    static float Response(float f, float frequency, float gain, bool feedForward);


private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::uint32_t mFreqId = kNone;
    std::uint32_t mFreqControllerId = kNone;
    std::uint32_t mGainId = kNone;
    std::uint32_t mGainControllerId = kNone;
    std::uint32_t mFeedForwardId = kNone;
    ParamMapping mFreqMapping;
    ParamMapping mGainMapping;
    float mFreqValue = 0.0f;
    float mGainValue = 0.0f;
    bool mFeedForward = false;
    bool mDirectGain = false;
};
} // namespace Veloran::JuceVeloranLib
