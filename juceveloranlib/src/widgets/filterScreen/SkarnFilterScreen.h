/*
 * Holds the mode and the mapped width behind the Skarn curve, and lets the mode decide whether a
 * drag can edit the width.
 */
#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/filterScreen/IFilterScreen.h"

namespace Veloran::JuceVeloranLib::LumoraShared
{
// The response of the Skarn four-pole filter ("filterscreen_skarn"): low-pass,
// high-pass, band reject or band pass by "Mode", the bands "Width" apart.
class SkarnFilterScreen : public IFilterScreen
{
public:
    SkarnFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out) override;
    void OnParameterChanged(std::uint32_t id, bool& dirty) override;
    // The width takes the place of the resonance in the band modes 2 and 3. In the others kNone
    // leaves the vertical drag nothing to edit.
    std::uint32_t GetResonanceParam() override { return mMode == 2 || mMode == 3 ? mWidthControllerId : kNone; }


private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::uint32_t mModeId = kNone;
    std::uint32_t mWidthId = kNone;
    // The parameter a drag edits, separate from mWidthId, whose value is drawn.
    std::uint32_t mWidthControllerId = kNone;
    int mMode = 0;
    float mWidth = 0.5f;
};
} // namespace Veloran::JuceVeloranLib::LumoraShared
