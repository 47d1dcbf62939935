#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The legacy breakpoint curve editor: draggable points ordered by x, joined
// by a glowing line with a translucent fill. A click on empty space adds a
// point, a right click removes one (never the first or last), a drag moves a
// point between its neighbours. Coordinates are normalized, y 0 at the
// bottom. Its "bg-image" and "bg-image-hover" are the points' images. Message thread.
class DeprecatedBasicCurveEditor : public DeclarativeUI::SmartComponent
{
public:
    class DeprecatedBasicPoint : public DeclarativeUI::SmartComponent
    {
    public:
        DeprecatedBasicPoint(const std::string& name, DeprecatedBasicCurveEditor& owner, int index);

        void mouseEnter(const juce::MouseEvent&) override { repaint(); }
        void mouseExit(const juce::MouseEvent&) override { repaint(); }
        void mouseDown(const juce::MouseEvent& event) override;
        void mouseDrag(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;
        void PaintBackground(juce::Graphics& g) override;

        int mIndex;
        bool mPressed = false;

    private:
        juce::Point<int> mDownPosition;
        DeprecatedBasicCurveEditor& mOwner;
    };

    DeprecatedBasicCurveEditor(const std::string& name, bool seqXAxisConstraint, bool firstXAxisFixed,
                               bool lastXAxisFixed, int gapSize);
    ~DeprecatedBasicCurveEditor() override;

    virtual void MovePoint(int index, int x, int y);
    virtual void OnPointMouseDown(int index, const juce::MouseEvent& event);
    // Ends what the press on a point began.
    virtual void OnPointMouseUp(int, const juce::MouseEvent&) {}
    // ny 0 is the top of the area, 1 the bottom.
    virtual void AddPoint(float nx, float ny);
    virtual void RemovePoint(int index);
    virtual void UpdateCurve();
    virtual void Reset();
    // No point left: a load adds its own.
    void RemoveAllPoints();

    void ApplyConstraints();
    void MovePointConstrained(int index, int x, int y);
    std::vector<std::pair<float, float>> GetCurvePoints() const;

    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;

    int GetPointCount() const { return static_cast<int>(mPoints.size()); }
    DeprecatedBasicPoint& GetPoint(int index) { return *mPoints[static_cast<std::size_t>(index)]; }
    int GetPointSize() const;

    bool mSeqXAxisConstraint;
    bool mFirstXAxisFixed;
    bool mLastXAxisFixed;
    int mReferenceHeight = 0;
    int mPointImageSize = 0;
    juce::Rectangle<int> mLastBounds;
    int mGapSize;
    bool mModified = true;
    int mMaxPoints = 32;

protected:
    // Adds a point centred on a click, as a left click on the background does.
    void AddPointAt(juce::Point<int> click);

    std::deque<std::unique_ptr<DeprecatedBasicPoint>> mPoints;
    juce::Path mCurvePath;
    juce::Path mFillPath;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void Renumber();
};
} // namespace Veloran::JuceVeloranLib
