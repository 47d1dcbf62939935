#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/envelopes/EnvelopeEdit.h"
#include "juceveloranlib/src/widgets/envelopes/IMultiPointEnvelopeEditor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;
class IUndoSystem;

// The multi-segment envelope of "multisegment": every point coordinate and
// every segment tension is a parameter of the view's list (by position), and
// optional parameters found by name give the number of points, the edited
// point, randomness, bipolar display, the first/last link, snapping, the
// vertical scale and the playback phase. Several editors stack on one spot;
// the "Status" slot says which one is edited. A user's drag, bend, reset,
// addition or removal is one undo step and one edit gesture per parameter.
class BasicMultiPointEnvelopEditor : public IMultiPointEnvelopeEditor, public DeclarativeUI::IViewControlled
{
public:
    static constexpr std::uint32_t kNone = IParameterController::kNoParam;

    // What a segment without tension shows: nothing, and it takes no clicks.
    class NotBendableSegment : public BendableSegment
    {
    public:
        NotBendableSegment(const std::string& name, IMultiPointEnvelopeEditor& editor, int index);
        void mouseEnter(const juce::MouseEvent&) override {}
        void mouseExit(const juce::MouseEvent&) override {}
        void mouseDown(const juce::MouseEvent&) override {}
        void mouseDrag(const juce::MouseEvent&) override {}
        void mouseUp(const juce::MouseEvent&) override {}
        void mouseDoubleClick(const juce::MouseEvent&) override {}
        void PaintBackground(juce::Graphics&) override {}
    };

    BasicMultiPointEnvelopEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<std::uint32_t>& ids, const std::vector<std::string>& titles,
                                 IPresetManager* presets);
    ~BasicMultiPointEnvelopEditor() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context,
                                                                 IPresetManager* presets);

    // ---- Model ---------------------------------------------------------------------------
    int GetNbPoints() override;
    float GetPointX(int i) override;
    float GetPointY(int i) override;
    float GetSegmentTension(int i) override;
    float GetPointRandomX(int i) override;
    float GetPointRandomY(int i) override;
    float PixelToX(int px, int previous) override;
    float PixelToY(int py) override;
    int XToPixel(int i) override;
    int YToPixel(int i) override;
    void SendPoint(int i) override;
    void SendNbPoints() override;
    void SendTension(int i) override;
    void SendRandom(int i) override;
    void SendAddedPoint(int i) override;
    void SendRemovedPoint(int i) override;
    void OnPointAdded(int i) override;
    void OnPointRemoved(int i) override;
    bool CanRemoveLastPoint() override;
    void MovePoint(int px, int py, int i, bool sendNow, bool moveFollowing) override;
    void SetBipolar(bool bipolar) override;
    void GetEditorAttribute(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context) override;
    void SelectPoint(int i, bool publish) override;
    std::unique_ptr<BendableSegment> CreateSegment(const std::string& name, int i) override;
    int ClampPointX(int i, int px, bool moveFollowing) override;
    int ConstrainPointY(int i, int py) override;
    void StoreSegmentTension(int i) override;
    void UpdatePoint(int i) override;
    void NotifyPointMoved(int i) override;
    void BeginUserEdit() override;
    void EndUserEdit() override;

    virtual float GetEditedXValue(std::uint32_t id) { return ValueOf(id); }
    virtual float GetEditedYValue(std::uint32_t id) { return ValueOf(id); }
    virtual void InitParamPositions();
    void OnParamIdForIndexChanged(std::int32_t index, std::uint32_t paramId) override;
    virtual void SetStatus(int status);
    virtual void SendLastPointPosition();

    void PaintBackground(juce::Graphics& g) override;
    // The children, then the states the role parameters hold when the editor opens.
    void UpdateAfterChildrenLoading() override;
    void PointDoubleClicked(DraggablePoint& point, int index, const juce::MouseEvent& event) override;
    void UpdateViewFromModel(std::uint32_t id) override;
    juce::Colour GetLineColour() const override { return mLineColour; }

    void SetEditable(bool editable);
    void SendEditedPoint();
    void SendEditedX();
    void SendEditedY();
    juce::Rectangle<float> GetPhaseMarkerBounds() const;
    float Snap(float e) const;

    // ---- State read by tests --------------------------------------------------------
    int GetGridX() const { return mGridX; }
    bool IsLinkActive() const { return mLinkActive; }
    std::uint32_t XParam(int i) const { return At(mXPositions, i); }
    std::uint32_t YParam(int i) const { return At(mYPositions, i); }
    std::uint32_t TensionParam(int i) const { return At(mTensionPositions, i); }

protected:
    static std::uint32_t At(const std::vector<std::uint32_t>& ids, int i)
    {
        return i >= 0 && i < static_cast<int>(ids.size()) ? ids[static_cast<std::size_t>(i)] : kNone;
    }
    float ValueOf(std::uint32_t id);
    std::string RoleNameAt(std::size_t i);
    // The parameters found by name among the bound ones.
    virtual void ReadRoles();
    // The positional tables from the bound parameters.
    void AssignParamPositions();
    int StepOf(std::uint32_t id);
    int StepsOf(std::uint32_t id);
    // Writes without notification, inside the user's gesture when one is open.
    void Write(std::uint32_t id, float value);
    void FollowLink(int from, int to);
    IUndoSystem* Undo() const;
    // Runs the writes of an addition or removal inside a named undo step.
    template <class Writes>
    void InTransaction(const std::string& name, Writes&& writes);

    IPresetManager* mPresets;
    std::vector<std::uint32_t> mIds;
    std::vector<std::string> mTitles;
    // Roles by name.
    std::uint32_t mNbPointsParam = kNone;
    std::uint32_t mEditedPointParam = kNone;
    std::uint32_t mEditedXParam = kNone;
    std::uint32_t mEditedYParam = kNone;
    std::uint32_t mPhaseParam = kNone;
    std::uint32_t mPhasePositionParam = kNone;
    std::uint32_t mBipolarParam = kNone;
    std::uint32_t mAddedPointParam = kNone;
    std::uint32_t mRemovedPointParam = kNone;
    std::uint32_t mLinkParam = kNone;
    std::uint32_t mScaleParam = kNone;
    std::uint32_t mSnapParam = kNone;
    // x randomness of point k at 2k (or k without level), level randomness at 2k + 1.
    std::vector<std::uint32_t> mRandomPositions;
    // Positional tables.
    std::vector<std::uint32_t> mXPositions;
    std::vector<std::uint32_t> mYPositions;
    std::vector<std::uint32_t> mTensionPositions;

    float mMagnetism = 0.2f;
    int mStatus = 3;
    int mIndex = 1;
    int mGridX = -1;
    int mGridY = -1;
    bool mDisplayGrid = true;
    bool mSnapOn = false;
    bool mLinkActive = false;
    bool mZeroFirstLast = false;
    bool mZeroLastY = false;
    bool mInvertLinkParam = false;
    bool mUpdatingParamBlock = false;
    bool mDisplayFeedbackLine = false;
    int mPhaseIndex = 0;
    float mPhasePosition = 0.0f;
    juce::Colour mActiveColour{0x00FFFFFFu};
    juce::Colour mDisplayColour{0x00FFFFFFu};
    juce::Colour mHighlightColour{0x00FFFFFFu};
    juce::Colour mLineColour{0x00FFFFFFu};
    boost::signals2::signal<void(double)> mSendLastPtPosition;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // The parameters whose edit gesture the current user edit opened.
    EnvelopeEdit mEdit;
};
} // namespace Veloran::JuceVeloranLib
