#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A five-point envelope over up to eleven parameters ("envelopeeditor"): four
// segment times, five levels, a second last time and the switch between the
// two last times. Straight through points 1 to 4, a fixed bend to point 5;
// a drag moves one point, one host gesture per parameter it moves.
class EnvelopeEditor : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr float kXMin = -0.05f;
    static constexpr float kXRange = 4.29f;
    static constexpr float kYMax = 1.03f;
    static constexpr float kYRange = 1.06f;
    static constexpr float kSustainWidth = 0.2f;

    struct Attributes
    {
        juce::Colour mLineColour{0x00000000u};
        int mMousePrecision = -1;
        int mFinePrecision = -5;
        bool mY5Locked = false;
    };

    EnvelopeEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<std::uint32_t>& ids, const Attributes& attributes);
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    void UpdateChildrenBounds() override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    // Point k (1 .. 5) in envelope space.
    juce::Point<float> GetPoint(int k) const { return mPoints[static_cast<std::size_t>(k - 1)]; }
    juce::Point<int> ToPixel(juce::Point<float> p) const;
    juce::Point<float> ToEnvelope(juce::Point<float> pixel) const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::uint32_t Entry(int entry) const;
    float Read(int entry);
    void Write(int entry, float value);
    void UpdatePoints();
    // The last time point 5 shows: entry 9 with the switch at 1, else entry 7.
    int LastTimeEntry();
    // The time and level entries of a point (-1 for none).
    std::array<int, 2> EntriesOf(int k) const;
    void BuildPaths(juce::Path& line, juce::Path& fill) const;

    std::vector<std::uint32_t> mIds;
    Attributes mAttributes;
    std::array<juce::Point<float>, 5> mPoints{};
    int mSelected = -1;
    int mDivisor = -1;
    juce::Point<float> mDown;
    float mDownTime = 0.0f;
    float mDownLevel = 0.0f;
    int mDiameter = 0;
};
} // namespace Veloran::JuceVeloranLib
