#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A modulation response as a quadratic Bezier curve over the unit square
// ("modulation-curve"): from (0, start level) towards the control point
// (x, y) to (1, end level), four parameters; the user drags the three
// handles, each drag one host gesture per parameter it moves.
class ModulationCurve : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr float kXMin = -0.055f;
    static constexpr float kXMax = 1.045f;
    static constexpr float kYMin = -0.1f;
    static constexpr float kYMax = 1.1f;

    ModulationCurve(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<std::uint32_t>& ids);
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    // The nearest handle within a squared distance of 0.02 (ties to the lower number) begins its gestures.
    bool HitPoint(float x, float y);
    juce::Point<float> ToCurve(juce::Point<float> pixel) const;
    juce::Point<int> ToPixel(float x, float y) const;
    juce::Point<int> HandlePixel(int handle) const;

    juce::Colour mLineColour{0x00000000u};
    juce::Colour mArrowColour{0x00000000u};
    juce::Colour mBackground{0x00000000u};

private:
    VELORAN_TESTS_LOOK_INSIDE;
    float Read(int index);
    void Write(int index, float value);
    void SetHandle(float x, float y);
    void ReadHandles();
    std::vector<int> ParamsOf(int handle) const;

    std::vector<std::uint32_t> mIds;
    float mStart = 0.0f;
    float mControlX = 0.0f;
    float mControlY = 0.0f;
    float mEnd = 0.0f;
    int mSelected = -1;
    juce::Point<float> mPress;
    juce::Point<float> mGrab;
};
} // namespace Veloran::JuceVeloranLib
