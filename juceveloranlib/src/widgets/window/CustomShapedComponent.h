#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A component whose outline is the polygon (or polyline) of its "point"
// children ("custom-shaped-component"). The shape keeps its place relative
// to the size at set-up and is what the drawable's shape queries answer.
// Message thread.
class CustomShapedComponent : public DeclarativeUI::SmartComponent
{
public:
    CustomShapedComponent(const std::string& name, std::vector<juce::Point<float>> points, bool closed);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    DrawableShape GetShape() const override;
    DrawableShape GetInnerShape() const override;
    void PaintBackground(juce::Graphics& g) override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    float BorderThickness() const;

    std::vector<juce::Point<float>> mPoints;
    juce::Path mShape;
    juce::Path mOutline;
    bool mClosed;
};
} // namespace Veloran::JuceVeloranLib
