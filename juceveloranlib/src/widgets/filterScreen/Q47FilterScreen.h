/*
 * Adds a curve and a creator to TypeFilterScreen. The inherited constructor finds the "Type"
 * parameter, and the inherited OnParameterChanged keeps mType current for ComputeResponse.
 */
#pragma once

#include "juceveloranlib/src/widgets/filterScreen/TypeFilterScreen.h"

namespace Veloran::JuceVeloranLib::LumoraShared
{
// The response of the Q47 filter of seven types ("filterscreen_q47").
class Q47FilterScreen : public TypeFilterScreen
{
public:
    using TypeFilterScreen::TypeFilterScreen;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out) override;
};
} // namespace Veloran::JuceVeloranLib::LumoraShared
