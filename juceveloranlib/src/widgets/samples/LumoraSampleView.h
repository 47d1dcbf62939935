#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/samples/MultiSampleMemory.h"
#include "juceveloranlib/src/widgets/samples/SampleSlotGeometry.h"

#include <boost/signals2.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::LumoraShared
{
// The waveform editor view of one slot of a sample memory ("sgsampleview"):
// the zoomed waveform normalised to the sample's peak, dimmed outside the
// trim range, with the loop and its crossfade, the start marker and the
// slot's grains; a horizontal drag moves the continuous start position.
// Outlines and regions are rebuilt lazily on the next paint; drawn with
// OpenGL under the message manager's lock, or in software. Message thread.
class LumoraSampleView : public DeclarativeUI::SmartComponent,
                         public MultiSampleMemory::Listener,
                         public DeclarativeUI::IViewControlledWithParamList,
                         private juce::AsyncUpdater
{
public:
    enum Role : std::size_t
    {
        kTrimStart,
        kTrimEnd,
        kLoopStart,
        kLoopEnd,
        kLoopOn,
        kLoopCrossfade,
        kLoopMode,
        kStartPos,
        kStartPosCont,
        kEditMode,
        kGrainsFeedback,
        kReverse,
        kGranularOn,
        kRoleCount
    };
    static const std::vector<std::string>& RoleNames();
    // Pixels of drag for the whole shown range.
    static constexpr float kDragRange = 600.0f;

    LumoraSampleView(const std::string& name, MultiSampleMemory* memory, std::int64_t slot,
                     DeclarativeUI::IParameterControllerGenerator* generator,
                     const DeclarativeUI::ParamRoleSpecification& roles);
    ~LumoraSampleView() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void OnSampleChanged(std::int64_t slot) override;
    void UpdateViewFromModel(std::uint32_t id) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateChildrenBounds() override;
    void PaintBackground(juce::Graphics& g) override;
    void RenderOpenGL() override;
    void PaintWithoutOpenGL(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    // The "NewZoom" slot.
    void NewZoom(double length, double start);

    juce::Colour mMarkerColour{juce::Colours::white};

    // ---- Read by tests (rebuilt first when due) ----
    const std::array<std::vector<juce::Point<float>>, 2>& GetOutlines();
    const SampleSlotGeometry::SampleViewGeometry& GetGeometry();
    // The loop's alpha byte as painted, 0 when no loop is drawn.
    juce::uint8 GetLoopAlpha() const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::uint32_t RoleId(Role role) const { return mParamIds[role]; }
    bool IsBound(Role role);
    void ResetZoomToTrim();
    void Refresh();
    void Invalidate();
    bool HasWaveform();
    void handleAsyncUpdate() override;

    SampleSlotGeometry::SampleViewState mState;
    SampleSlotGeometry::SampleViewGeometry mGeometry;
    float mGain = 1.0f;
    int mEditMode = 0;
    bool mGranularOn = false;
    std::array<std::vector<juce::Point<float>>, 2> mOutlines;
    bool mWaveformDirty = true;
    bool mGeometryDirty = true;
    bool mZoomAnnouncementPending = true;
    juce::Point<int> mLastMouse;
    juce::Point<int> mPressPosition;
    bool mDragging = false;

    boost::signals2::signal<void(double, double)> mZoomChanged;
    boost::signals2::signal<void(double)> mLengthChanged;
    boost::signals2::signal<void(int)> mSampleLength;
    boost::signals2::signal<void(double, double)> mSampleLengthAndSR;
    boost::signals2::signal<void()> mClickOnEmptyWaveform;
};
} // namespace Veloran::JuceVeloranLib::LumoraShared
