#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/actions/MouseBoundsScroll.h"
#include "juceveloranlib/src/widgetbases/DraggablePoint.h"
#include "juceveloranlib/src/widgetbases/RandomnessMarker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The drawing area of a multi-segment envelope: a line through between
// "min-points" and "max-points" draggable points, a bend handle on every
// segment, optional randomness markers and a fill below the line. The base
// owns the envelope on screen (normalised x, levels, randomness, tensions),
// its children and the gestures; where the envelope is stored is the
// subclass's (the pure model operations). Message thread.
class IMultiPointEnvelopeEditor : public DeclarativeUI::SmartComponent,
                                  public DraggablePoint::Owner,
                                  public IMouseBoundsScrollComp
{
public:
    // Told of the points that the user adds, removes and moves.
    class EnvelopeListener
    {
    public:
        virtual ~EnvelopeListener() = default;
        virtual void PointAdded(int /*index*/) {}
        virtual bool CanRemovePoint(int /*index*/) { return true; }
        virtual void PointMoved(DraggablePoint& /*point*/, int /*index*/) {}
    };

    // The handle in the middle of a segment: a vertical drag bends it.
    class BendableSegment : public DeclarativeUI::SmartComponent
    {
    public:
        BendableSegment(const std::string& name, IMultiPointEnvelopeEditor& editor, int index);

        void mouseEnter(const juce::MouseEvent&) override { repaint(); }
        void mouseExit(const juce::MouseEvent&) override { repaint(); }
        void mouseDown(const juce::MouseEvent& event) override;
        void mouseDrag(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;
        void mouseDoubleClick(const juce::MouseEvent& event) override;
        void PaintBackground(juce::Graphics& g) override;

        // One drag step of a offset pixels (down positive) with the fine precision or not.
        void DragBy(int offset, bool fine);

        int mIndex;
        float mBend = 0.0f;
        float mLastDragOffset = 0.0f;

    protected:
        IMultiPointEnvelopeEditor& mEditor;
    };

    explicit IMultiPointEnvelopeEditor(const std::string& name);
    ~IMultiPointEnvelopeEditor() override;

    // ---- The model: the subclass's storage of the envelope --------------------
    virtual int GetNbPoints() = 0;
    virtual float GetPointX(int i) = 0;
    virtual float GetPointY(int i) = 0;
    virtual float GetSegmentTension(int i) = 0;
    virtual float GetPointRandomX(int i) = 0;
    virtual float GetPointRandomY(int i) = 0;
    virtual float PixelToX(int px, int previous) = 0;
    virtual float PixelToY(int py) = 0;
    virtual int XToPixel(int i) = 0;
    virtual int YToPixel(int i) = 0;
    virtual void SendPoint(int i) = 0;
    virtual void SendNbPoints() = 0;
    virtual void SendTension(int i) = 0;
    virtual void SendRandom(int /*i*/) {}
    virtual void SendAddedPoint(int /*i*/) {}
    virtual void SendRemovedPoint(int /*i*/) {}
    virtual void OnPointAdded(int i);
    virtual void OnPointRemoved(int i);
    virtual bool CanRemoveLastPoint() { return false; }

    // ---- Editing ---------------------------------------------------------------------
    // The new point's index, -1 at max-points.
    virtual int AddPoint(int px, int py, float tensionBefore, float tensionAfter, bool notify);
    virtual void RemovePoint(int i, bool notify);
    virtual void MovePoint(int px, int py, int i, bool sendNow, bool moveFollowing);
    virtual void BuildChildren(bool sendLastPoint);
    virtual void SetBipolar(bool bipolar);
    virtual void GetEditorAttribute(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context);
    virtual void SetNbPoints(int n);
    virtual void SelectPoint(int i, bool publish);
    virtual std::unique_ptr<BendableSegment> CreateSegment(const std::string& name, int i);
    virtual int ClampPointX(int i, int px, bool moveFollowing);
    virtual int ConstrainPointY(int /*i*/, int py) { return py; }
    virtual void StoreSegmentTension(int i);
    virtual void UpdatePoint(int i);
    virtual void UpdatePath();
    virtual void NotifyPointMoved(int i);
    virtual void SendPointsFrom(int a);
    // The start and end of a user's gesture on a point or handle: a subclass
    // brackets the writes between them (edit gestures, one undo step).
    virtual void BeginUserEdit() {}
    virtual void EndUserEdit() {}

    int FindSegmentAt(int px) const;
    void UpdatePointsFrom(int a);
    void LayoutSegmentsFrom(int a);
    void LayoutSegment(int i);
    // The outline cut to a clip rectangle, for painting only.
    juce::Path ClipPath(juce::Rectangle<int> clip, const juce::Path& outline) const;
    void PaintEnvelope(juce::Graphics& g);
    // A point centre in drawing coordinates (the vertical scale applied).
    juce::Point<float> DrawnCentre(int i) const;
    float DrawnY(float y) const;
    float BaseLine() const;

    // ---- Component ---------------------------------------------------------------------
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override { PaintEnvelope(g); }
    void UpdateChildrenBounds() override;

    // ---- Points --------------------------------------------------------------------------
    void PointDragged(DraggablePoint& point, int index, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;
    void PointReleased(DraggablePoint& point, int index, juce::Point<int> centre,
                       const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint& point, int index, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;
    void PointDoubleClicked(DraggablePoint& point, int index, const juce::MouseEvent& event) override;
    void PointEntered(DraggablePoint& point, int index, const juce::MouseEvent& event) override;
    void PointExited(DraggablePoint& point, int index, const juce::MouseEvent& event) override;
    IScrollDraggedPoint* GetDraggablePoint(int index) override;

    // ---- State (read by tests and subclasses) -----------------------------------
    int GetCount() const { return mCount; }
    float GetX(int i) const { return mX[static_cast<std::size_t>(i)]; }
    float GetY(int i) const { return mY[static_cast<std::size_t>(i)]; }
    float GetTension(int i) const { return mTension[static_cast<std::size_t>(i)]; }
    DraggablePoint* GetPoint(int i) const;
    BendableSegment* GetSegment(int i) const;
    RandomnessMarker* GetMarker(int i) const;
    float GetMaxTension() const { return mMaxTension; }
    bool SetsValueOnMouseUp() const { return mSetValueOnMouseUp; }
    float GetScale() const;
    int GetPointSizePixels() const;
    // The colour of the line and handles (the subclass's status colour).
    virtual juce::Colour GetLineColour() const { return mSegmentColour; }
    void AddEnvelopeListener(EnvelopeListener* listener) { mListeners.push_back(listener); }

    static const std::string kPointMoved;

protected:
    static int Centre(const juce::Component& c) { return c.getX() + c.getWidth() / 2; }
    int Last() const { return mCount - 1; }
    void PlaceMarker(int i, juce::Point<int> centre);

    int mCount = 0;
    std::vector<float> mX;
    std::vector<float> mY;
    std::vector<float> mRandomX;
    std::vector<float> mRandomY;
    std::vector<float> mTension;
    std::vector<std::unique_ptr<DraggablePoint>> mPoints;
    std::vector<std::unique_ptr<RandomnessMarker>> mMarkers;
    std::vector<std::unique_ptr<BendableSegment>> mSegments;
    int mSelected = 0;
    int mSavedSelected = 0;
    int mCreationIndex = -1;
    bool mPendingDelete = false;
    int mReferenceHeight = 0;
    float mVerticalScale = 1.0f;
    juce::Path mPath;
    std::vector<EnvelopeListener*> mListeners;
    float mFillOpacity = 0.3f;
    bool mEditable = true;
    bool mHasTension = true;
    bool mShowRandom = false;

    // Attributes.
    juce::Colour mSegmentColour;
    juce::Colour mBipolarLineColour;
    float mSegmentThickness = 3.0f;
    float mAlphaMultiplier = 1.0f;
    int mMaxPoints = 2;
    int mMinPoints = 2;
    float mMaxTension = 10.0f;
    bool mConstrainedLastPoint = true;
    bool mDrawAlpha = true;
    bool mPrettyAlpha = false;
    bool mDrawGlow = true;
    bool mFillBottom = true;
    bool mBipolar = false;
    float mWidgetsScale = 1.0f;
    bool mSetValueOnMouseUp = false;
    bool mWithoutLevel = false;
    bool mUsingRates = false;
    bool mInvertedRates = false;
    bool mXRelative = false;
    bool mForceRelativeMove = false;

    boost::signals2::signal<void(int)> mPointMovedSignal;
    // The name of the undo step that the next BeginUserEdit opens, after the component's name.
    std::string mUserEditName = kEditingEnvelope;
    static constexpr const char* kEditingEnvelope = " : Editing Envelope";

private:
    VELORAN_TESTS_LOOK_INSIDE;
};
} // namespace Veloran::JuceVeloranLib
