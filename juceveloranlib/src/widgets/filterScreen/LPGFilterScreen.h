/*
 * Holds the state behind one gate curve: the parameter ids it listens to, the last mode and level
 * seen, and the corner and offset derived from them. OnParameterChanged keeps that state current
 * and ComputeResponse reads it.
 */
#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/filterScreen/IFilterScreen.h"

namespace Veloran::JuceVeloranLib::LumoraShared
{
// The response of a low-pass gate ("filterscreen_lpg"): "Mode" and "Level"
// set its corner and offset; a vertical drag edits "Level_Cont".
class LPGFilterScreen : public IFilterScreen
{
public:
    LPGFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out) override;
    void OnParameterChanged(std::uint32_t id, bool& dirty) override;
    std::uint32_t GetCutoffParam() override { return kNone; }
    // A resonance edit goes to Level_Cont while the curve follows Level, so a drag shows once
    // Level itself changes.
    std::uint32_t GetResonanceParam() override { return mLevelControllerId; }


private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::uint32_t mModeId = kNone;
    std::uint32_t mLevelId = kNone;
    std::uint32_t mLevelControllerId = kNone;
    int mMode = 0;
    float mLevel = 0.5f;
    // Starting values of the derived pair, kept until OnParameterChanged first recomputes it.
    float mCorner = 1.0f;
    float mOffset = 0.0f;
};
} // namespace Veloran::JuceVeloranLib::LumoraShared
