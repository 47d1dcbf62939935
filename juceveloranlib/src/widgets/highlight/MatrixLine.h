#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IMidiAssignmentManager;

// What a "matrixline" element says of its cells.
struct MatrixLineAttributes
{
    std::string mOnImage;
    std::string mOffImage;
    std::uint32_t mMask = 0;
    std::int32_t mColumnCount = 24;
    bool mMouseToParent = true;
};

// One row of a routing matrix ("matrixline"): the integer value of its
// parameter is a bit field, bit i the state of cell i; a click toggles the
// cell's bit. Only the cells of the mask exist. Message thread.
class MatrixLine : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int kMaxColumns = 24;
    static constexpr const char* kImageOn = "img-on";
    static constexpr const char* kImageOff = "img-off";

    MatrixLine(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId,
               const MatrixLineAttributes& attributes);

    static MatrixLineAttributes GetMatrixLineAttributes(const XmlTools::Node* node, const std::string& name,
                                                        DeclarativeUI::UIBuilderContext& context);
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 IMidiAssignmentManager* midiManager,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t) override { repaint(); }
    void resized() override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;

    // The column under x, -1 outside the row.
    int ColumnAt(int x) const;
    std::int32_t GetValue() const { return mValue; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::int32_t CurrentBits();

    std::uint32_t mParamId;
    std::uint32_t mMask;
    std::int32_t mColumnCount;
    std::int32_t mValue = 0;
    std::int32_t mRowHeight = 0;
    std::int32_t mHalfHeight = 0;
    float mColumnSpacing = 0.0f;
    bool mMouseToParent;
};

// The container of a matrix's rows ("matrixhighlight"): the grid lines, and
// while the mouse is over the matrix the column and row under it drawn
// again in the highlight colour. Message thread.
class MatrixHighlight : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    MatrixHighlight(const std::string& name, std::int32_t columns, juce::Colour lineColour,
                    juce::Colour highlightColour);

    static std::unique_ptr<MatrixHighlight> Create(const XmlTools::Node* node, const std::string& name,
                                                   DeclarativeUI::UIBuilderContext& context);

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;

    void OnClick(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void OnMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseMove(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    void Relayout();

    std::int32_t mColumns;
    juce::Colour mLineColour;
    juce::Colour mHighlightColour;
    bool mHovered = false;
    std::vector<std::int32_t> mColumnPositions;
    std::vector<std::int32_t> mRowPositions;
    std::int32_t mRowHeight = 0;
    float mColumnSpacing = 0.0f;
    std::int32_t mFirstRowX = 0;
    std::int32_t mDisplayedColumn = 0;
    std::int32_t mDisplayedRowY = 0;
};
} // namespace Veloran::JuceVeloranLib
