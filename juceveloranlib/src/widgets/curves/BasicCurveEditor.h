#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/widgetbases/DraggablePoint.h"

#include <deque>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
// A breakpoint curve ("basiccurveeditor"): draggable points kept in x order,
// joined by straight segments with a glow and a fill under them. A left click
// on the empty area adds a point and drags it, a right click on an inner
// point removes it. Message thread.
class BasicCurveEditor : public DeclarativeUI::SmartComponent, public DraggablePoint::Owner
{
public:
    struct Attributes
    {
        bool mSeqXAxisConstraint = false;
        bool mFirstXAxisFixed = false;
        bool mLastXAxisFixed = false;
        int mGapSize = 0;
    };
    static constexpr int kDefaultPointSize = 50;
    static constexpr int kDefaultMaxPoints = 32;

    BasicCurveEditor(const std::string& name, const Attributes& attributes);
    ~BasicCurveEditor() override;
    // The element's own attributes; its predefined style does not count.
    static Attributes ReadAttributes(const XmlTools::Node* node);
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    // Adds a point centred at (x, y) pixels after the points with an equal x; returns its index.
    virtual int AddPoint(float x, float y);
    // The first and last points stay.
    virtual void RemovePoint(int index);
    virtual void UpdatePaths();
    // Back to two points, bottom left and top right.
    virtual void Reset();
    // Places a point inside its neighbours' x range and the editor's height.
    void MovePoint(int index, int x, int y);
    void ConstrainAllPoints();

    int GetPointCount() const { return static_cast<int>(mPoints.size()); }
    DraggablePoint& GetPoint(int index) const { return *mPoints[static_cast<std::size_t>(index)]; }
    int GetPointSize() const { return mPointSize; }
    int GetReferenceHeight() const { return mReferenceHeight; }

    void PointDragged(DraggablePoint& point, int index, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint& point, int index, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

protected:
    void RemoveAllPoints();
    // Height over the reference height: every size scales by it.
    float Scale() const;
    int mMaxPoints = kDefaultMaxPoints;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void Renumber();

    Attributes mAttributes;
    juce::Path mCurvePath;
    juce::Path mFillPath;
    int mReferenceHeight = 0;
    int mPointSize = 0;
    juce::Rectangle<int> mReferenceBounds;
    int mDragIndex = -1;
    std::deque<std::unique_ptr<DraggablePoint>> mPoints;
};
} // namespace Veloran::JuceVeloranLib
