#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/widgets/samples/MultiSampleMemory.h"
#include "juceveloranlib/src/widgets/samples/PendingZoom.h"

#include <boost/signals2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The sample of one slot of a sample memory as a filled outline per channel
// ("sampleviewer"), following a zoom window. The outlines are built once per
// sample, zoom and size; painting fills them. Message thread.
class SampleViewer : public DeclarativeUI::SmartComponent, public MultiSampleMemory::Listener
{
public:
    SampleViewer(const std::string& name, MultiSampleMemory* memory, std::int64_t slot);
    ~SampleViewer() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void OnSampleChanged(std::int64_t slot) override;
    void OnMemoryDeleted() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateChildrenBounds() override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    // The outlines with OpenGL (stencil fill); the message manager is locked
    // while the render pass runs.
    void RenderOpenGL() override;
    void PaintWithoutOpenGL(juce::Graphics& g) override;

    void NewZoom(double length, double start);
    void ListenSlot(int slot);
    void SetCurveColour(const juce::Colour& colour);

    // Drawn with OpenGL before and after the outlines; nothing here.
    virtual void DrawBeforeWaveform() {}
    virtual void DrawAfterWaveform() {}
    // Kept free around the outlines: none at the sides, 5 % of the height
    // above and below.
    virtual void GetMargins(int width, int height, float& horizontal, float& vertical);

    // The outlines, rebuilt now when due (y upwards from the bottom).
    const std::vector<std::vector<juce::Point<float>>>& GetOutlines();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void BuildWaveformPaths();

    float mHorizontalMargin = 0.0f;
    float mVerticalMargin = 0.0f;
    std::vector<std::vector<juce::Point<float>>> mOutlines{2};
    juce::Colour mCurveColour{juce::Colours::white};
    bool mRebuild = false;
    double mZoomStart = 0.0;
    double mZoomEnd = 1.0;
    PendingZoom mPendingZoom;

    boost::signals2::signal<void(double, double)> mZoomChanged;
    boost::signals2::signal<void(double)> mLengthChanged;
    boost::signals2::signal<void(int)> mSampleLength;
    boost::signals2::signal<void(double, double)> mSampleLengthAndSR;
    boost::signals2::signal<void()> mClickOnEmptyWaveform;
};
} // namespace Veloran::JuceVeloranLib
