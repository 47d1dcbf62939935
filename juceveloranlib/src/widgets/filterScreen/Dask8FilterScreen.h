/*
 * Declares a screen that inherits its construction and its type handling from TypeFilterScreen and
 * adds only the curve formula, so that CreateScreen can build it with the inherited constructor.
 */
#pragma once

#include "juceveloranlib/src/widgets/filterScreen/TypeFilterScreen.h"

namespace Veloran::JuceVeloranLib::LumoraShared
{
// The response of the Dask8 filter of two types ("filterscreen_dask8").
class Dask8FilterScreen : public TypeFilterScreen
{
public:
    using TypeFilterScreen::TypeFilterScreen;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out) override;
};
} // namespace Veloran::JuceVeloranLib::LumoraShared
