#pragma once

#include "juceveloranlib/src/widgets/shapes/GrainShapeScreen.h"

namespace Veloran::JuceVeloranLib::LumoraShared
{
// An envelope or window shape ("shapescreen"): the eight first grain shapes,
// chosen by "env-type" in item order, bent by "env-param" and drawn in the
// element's "bg-color"; a vertical drag edits "env-param-cont".
class ShapeScreen : public GrainShapeScreen
{
public:
    static constexpr int kShapeCount = 8;
    // A shape number no curve has: the flat line.
    static constexpr int kFlat = 99;
    // Item lists longer than this keep the last shape shown past it.
    static constexpr int kMaxItems = 1024;

    ShapeScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                const DeclarativeUI::ParamRoleSpecification& roles);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

protected:
    juce::Colour CurveColour() const override { return mBackgroundColour; }
};
} // namespace Veloran::JuceVeloranLib::LumoraShared
