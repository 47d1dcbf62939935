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
// Five (x, y) points in a diamond, the unit square turned by 45 degrees
// ("envelopemixer"), joined by four segments that slots highlight. A drag
// writes its point and, with compute-coeff, the four corner weights of it,
// one host gesture per parameter written.
class EnvelopeMixer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    struct Attributes
    {
        std::string mImagePath;
        int mMousePrecision = -1;
        int mFinePrecision = -5;
        bool mComputeCoefficients = false;
        juce::Colour mLineColour{0x00000000u};
        juce::Colour mHighlightColour{0x00000000u};
    };

    EnvelopeMixer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<std::uint32_t>& ids, const Attributes& attributes);
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    juce::Point<int> ValueToPixel(juce::Point<float> value) const;
    juce::Point<float> PixelToValue(juce::Point<float> pixel) const;
    juce::Point<float> GetPoint(int k) const { return mPoints[static_cast<std::size_t>(k - 1)]; }
    bool IsHighlighted(int segment) const { return mHighlights[static_cast<std::size_t>(segment - 1)]; }
    // The first highlighted segment, 0 for none: the one drawn in the highlight colour.
    int DrawnHighlight() const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::uint32_t Entry(int entry) const;
    float Read(int entry);
    void Write(int entry, float value);
    void UpdatePoints();

    std::vector<std::uint32_t> mIds;
    Attributes mAttributes;
    std::array<juce::Point<float>, 5> mPoints{};
    std::array<bool, 4> mHighlights{};
    int mSelected = -1;
    int mDivisor = -1;
    juce::Point<float> mDown;
    juce::Point<float> mDownValue;
    float mImageWidthRatio = 0.0f;
    float mImageHeightRatio = 0.0f;
};
} // namespace Veloran::JuceVeloranLib
