#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/actions/MouseBoundsScroll.h"
#include "juceveloranlib/src/widgetbases/DraggablePoint.h"
#include "juceveloranlib/src/widgets/envelopes/EnvelopeEdit.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;
class IUndoSystem;

// One delay-attack-decay-sustain-release envelope ("adsrenvelope"): a line
// through five draggable points over a fill, bound by name to up to sixteen
// parameters, with a dot that follows the running envelope. Several
// envelopes stack on one spot; "adsrenvelope_status" chooses the active one.
// A drag of a point is one edit gesture per parameter it writes and one undo
// step. Message thread.
class ADSREnvelope : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::IViewControlledWithParamList,
                     public DraggablePoint::Owner,
                     public IMouseBoundsScrollComp
{
public:
    enum Entry
    {
        kAttack,
        kDecay,
        kSustain,
        kRelease,
        kDelay,
        kAttCurve,
        kDecCurve,
        kRelCurve,
        kPeak,
        kInitialPeak,
        kReleaseLevel,
        kFeedbackPhase,
        kFeedbackPosition,
        kEditedPoint,
        kAmplitudeStart,
        kFeedbackValue,
        kEntryCount
    };
    enum SustainStyle
    {
        kSustainNone = 0,
        kSustainImage = 1,
        kSustainLine = 2
    };
    static const std::vector<std::string>& EntryNames();

    ADSREnvelope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::string>& titles, const std::vector<std::uint32_t>& ids, bool shiftDragEnable,
                 IPresetManager* presets);
    ~ADSREnvelope() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context,
                                                                 IPresetManager* presets);

    // Recomputes an entry's pixel value; whether it changed.
    bool UpdatePointValue(int entry);
    void PlacePoints(int entry);
    int ClampDragX(int k, int x, bool shiftDrag, int& primary, int& secondary) const;
    void SetStatus(int status);
    void SendLastPointPosition();
    // Point 4's right edge over the parent's width while this envelope is in
    // front (status 2 or 3, visible), else 0; atLeftEdge when point 4's left
    // edge is at 0 or less.
    float LastPointRatio(float atLeftEdge) const;

    // SmartComponent's attributes and the envelope's, readable and settable by name.
    const AttributeDefinitions& GetAttributeDefinitions() const override;

    bool hitTest(int x, int y) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::uint32_t id) override;
    void PointDragged(DraggablePoint& point, int index, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;
    void PointReleased(DraggablePoint& point, int index, juce::Point<int> centre,
                       const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint& point, int index, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;
    float GetAutoZoomExtent() const override { return LastPointRatio(0.0f); }
    IScrollDraggedPoint* GetDraggablePoint(int index) override;

    // ---- State read by tests ----------------------------------------------------------
    int GetIndex() const { return mIndex; }
    void SetIndex(int index) { mIndex = index; }
    DraggablePoint& GetPoint(int i) const { return *mPoints[static_cast<std::size_t>(i)]; }
    std::uint32_t IdOf(int entry) const { return mParamIds[static_cast<std::size_t>(entry)]; }
    bool IsBound(int entry) const { return IdOf(entry) != kNoParam; }
    juce::Path BuildLinePath(float& dotX) const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    float Normalized(int entry);
    ParamMapping MappingOf(int entry);
    float SegmentLength() const;
    float BendEndingAt(int point) const;
    void Write(int entry, float value, bool notify);
    void SetCentreX(int point, float x);
    void SetCentreY(int point, float y);
    int CentreX(int point) const;
    int CentreY(int point) const;
    void ApplyPointVisibility();
    IUndoSystem* Undo() const;
    void EndUserEdit();

    IPresetManager* mPresets;
    bool mHasDelay = false;
    bool mHasAmplitudeStart = false;
    bool mShiftDragEnable = false;
    int mStatus = 3;
    int mReferenceHeight = 1;
    float mSustainWidth = 0.0f;
    std::array<float, kEntryCount> mCache{};
    std::array<std::unique_ptr<DraggablePoint>, 5> mPoints;
    int mAnchorX = 0;
    boost::signals2::signal<void(double)> mSendLastPtPosition;
    EnvelopeEdit mEdit;

public:
    // Attributes.
    int mIndex = -1;
    int mSustainStyle = kSustainNone;
    double mSustainSize = 1.0;
    bool mUsingRates = false;
    bool mLinearTime = true;
    bool mDrawGlow = true;
    bool mFillBelow = true;
    bool mPrettyAlpha = false;
    bool mBipolar = false;
    double mLineThickness = 4.0;
    double mPrettyAlphaAmount = 0.3;
    juce::Colour mDefaultColour{0x4C6551D0u};
    juce::Colour mHighlightColour{0x0000A8FFu};
    double mFakeDecayReleaseCurve = 0.0;
    double mFakeReleaseCurve = 0.0;
    float mWidgetsScale = 1.0f;
};
} // namespace Veloran::JuceVeloranLib
