#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/widgetbases/IScrollDraggedPoint.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

namespace Veloran::JuceVeloranLib
{
// A handle that an editor places on itself (an envelope breakpoint, an EQ
// band, a path point). It never changes a model value: it reports each of
// its gestures to its owner with its index, and the owner moves it. Message
// thread.
class DraggablePoint : public DeclarativeUI::SmartComponent, public IScrollDraggedPoint, private juce::Timer
{
public:
    enum Shape : std::int32_t
    {
        kCircle = 0,
        kSquare = 1,
    };

    // The look that all points of one owner share; each point copies it when
    // it is made.
    struct PointStyle
    {
        std::int32_t mShape = kCircle;
        bool mFilled = false;
        juce::Colour mColour{0xFFFFFFFFu};
        juce::Colour mFillColour{0x00FFFFFFu};
        juce::Colour mCircleColour{0x00FFFFFFu};
        bool mCircled = false;
        std::string mImageName;
        bool mDisplayImage = false;
        bool mDisplayOnHoverOnly = false;
        bool mDisplayShadow = false;
        juce::Colour mShadowColour{0xFF000000u};
        float mShadowSize = 0.0f;
        float mShadowX = 0.0f;
        float mShadowY = 0.0f;
        float mBorderThickness = 2.0f;
        juce::Colour mDotColour{0x00000000u};
        float mDotSize = 0.0f;
        bool mFlatDesign = false;
    };

    // What a component that places points on itself answers to their
    // gestures. The owner must be a juce::Component: positions are clamped
    // to its size (an owner that is none gets unclamped positions).
    class Owner
    {
    public:
        virtual ~Owner() = default;
        // Every drag event; centre is in the owner's pixels, clamped to its size.
        virtual void PointDragged(DraggablePoint& point, int index, juce::Point<int> centre,
                                  const juce::MouseEvent& event) = 0;
        virtual void PointReleased(DraggablePoint&, int, juce::Point<int>, const juce::MouseEvent&) {}
        virtual void PointPressed(DraggablePoint&, int, juce::Point<int>, const juce::MouseEvent&) {}
        virtual void PointDoubleClicked(DraggablePoint&, int, const juce::MouseEvent&) {}
        virtual void PointEntered(DraggablePoint&, int, const juce::MouseEvent&) {}
        virtual void PointExited(DraggablePoint&, int, const juce::MouseEvent&) {}
        // The share of the owner's width (0 left edge, 1 right edge) that its
        // content reaches; the multi-envelope zoom fits the ruler to the largest.
        virtual float GetAutoZoomExtent() const { return 0.0f; }

        PointStyle mPointStyle;
    };

    // Size of a new point, pixels.
    static constexpr int kInitialSize = 26;
    // Period of the hover animation, milliseconds.
    static constexpr int kAnimationPeriodMs = 20;

    DraggablePoint(const std::string& name, Owner* owner, int index, juce::Point<int> centre);
    ~DraggablePoint() override;

    // Fills a style from the point attributes of node or of its predefined style.
    static void ReadPointAttributes(PointStyle& style, const XmlTools::Node* node,
                                    DeclarativeUI::UIBuilderContext& context);
    // Copies every field of the style into the point's look and repaints it.
    static void ApplyPointStyle(DraggablePoint& point, const PointStyle& style);

    // Keeps (x, y) relative to the owner's size (when it has one) and puts the
    // point's centre there.
    void SetRelativePosition(int x, int y);
    // One axis of SetRelativePosition; the other coordinate stays.
    void SetRelativeX(int x);
    void SetRelativeY(int y);
    // The point's centre in its owner's pixels, integer halves of the size.
    juce::Point<int> GetCentre() const;

    void SetIndex(int index) { mIndex = index; }
    const PointStyle& GetStyle() const { return mStyle; }
    void SetSelected(bool selected);
    bool IsSelected() const { return mSelected; }
    void SetPointColour(juce::Colour colour);
    // Whether this point shows the style's point image (a sustain point does).
    void SetDisplayImage(bool display);
    juce::Colour GetPointColour() const { return mPointColour; }
    // The drawn diameter of the body: 0.4 of the height at rest, growing by a
    // pixel a step to 0.6 while hovered.
    float RestDiameter() const { return static_cast<float>(getHeight()) / 26.0f * 10.400001f; }
    float HoverDiameter() const { return static_cast<float>(getHeight()) / 26.0f * 15.6f; }
    // One step of the hover animation (the timer's work).
    void StepAnimation();

    // IScrollDraggedPoint: a scroll of the owner moves the drag's origin.
    float GetPointSize() const override { return static_cast<float>(getWidth()); }
    void ShiftDragStartX(int pixels) override { mDragOrigin.x -= pixels; }
    void Redrag(const juce::MouseEvent& event) override { mouseDrag(event); }

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    bool hitTest(int x, int y) override;
    void PaintBackground(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void timerCallback() override { StepAnimation(); }
    // The position clamped to 0 .. owner width and 0 .. owner height.
    juce::Point<int> Clamped(juce::Point<int> position) const;
    juce::Component* OwnerComponent() const;

    Owner* mOwner;
    int mIndex;
    PointStyle mStyle;
    juce::Colour mPointColour;
    // Kept as they are until an owner with a size places the point.
    juce::Point<double> mRelative{1.0, 1.0};
    juce::Point<int> mDragOrigin;
    bool mSelected = false;
    bool mGrowing = false;
    bool mShrinking = false;
    float mDiameter = 10.400001f;
};
} // namespace Veloran::JuceVeloranLib
