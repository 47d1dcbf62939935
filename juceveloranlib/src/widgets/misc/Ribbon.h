#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
// A ribbon strip on a parameter that rests at 0.5 ("ribbon"): the parameter
// moves from 0.5 by how far the finger slid from where it pressed, and
// springs back on release; a marker image follows the finger and hides a
// second after the parameter came to rest. Message thread.
class Ribbon : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, private juce::Timer
{
public:
    Ribbon(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t id);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateViewFromModel(std::uint32_t id) override;
    void PaintBackground(juce::Graphics& g) override;

    // Where the marker's left edge is drawn now.
    int MarkerLeft();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void timerCallback() override;
    float Value();
    int ImageWidth() const;
    bool AtRest();

    bool mShown = false;
    int mPressX = -1;
    int mDragX = -1;
    bool mDragging = false;
    bool mPressed = false;
    bool mReleased = false;
    bool mEditing = false;
};
} // namespace Veloran::JuceVeloranLib
