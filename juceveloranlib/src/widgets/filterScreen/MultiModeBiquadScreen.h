#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/filterScreen/IFilterScreen.h"

#include <map>

namespace Veloran::JuceVeloranLib
{
// The response of a multi-mode filter of one to three identical second-order
// sections (low-pass, high-pass, band-pass, notch) or a first-order low- or
// high-pass. "filterscreen_multimode".
class MultiModeBiquadScreen : public IFilterScreen
{
public:
    MultiModeBiquadScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                          const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles, bool directQ,
                          bool slotModeOnly);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    // False when mode is the current one.
    bool SetMode(int mode);
    // Throws for a name outside the mode table.
    void SetModeByName(const std::string& name);

    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out) override;
    void OnParameterChanged(std::uint32_t id, bool& dirty) override;

    // dB at w = f / fc for a mode, family, slope and Q.
    static float Response(float w, int mode, int family, int slope, float q);
    float GetQ() const;

    static const std::map<std::string, int>& ModeTable();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::uint32_t mTypeId = kNone;
    std::uint32_t mFamilyId = kNone;
    std::uint32_t mSlopeId = kNone;
    int mMode = 1;
    int mFamily = 0;
    int mSlope = 0;
    ParamMapping mQMapping;
    bool mDirectQ = false;
    bool mSlotModeOnly = false;
};
} // namespace Veloran::JuceVeloranLib
