#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/SampleStreamSource.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/spectrum/SpectrumAnalyser.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The real-time spectrum analyser ("spectrum"): the streams that its stream
// parameters name by id are pulled on a timer, analysed and drawn as curves,
// fills or gradient bars on one set of frequency and level axes, with
// OpenGL or in software. The timer builds what a frame draws and hands it
// to the render under a lock: the render never touches the analyser.
class Spectrum : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    // The first streamCount ids are the stream parameters; the others are
    // bound for a derived view.
    Spectrum(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
             const std::vector<std::uint32_t>& ids, std::size_t streamCount, float alphaOrder,
             DeclarativeUI::ISampleStreamSource* streams);
    ~Spectrum() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    virtual void ReadAttributes(const XmlTools::Node* node, const std::string& name,
                                DeclarativeUI::UIBuilderContext& context, std::size_t colourCount);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateViewFromModel(std::uint32_t id) override;
    void UpdateChildrenBounds() override;
    void OnVisibilityChanged(bool showing) override;
    void timerCallback() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void PaintBackground(juce::Graphics& g) override;
    void RenderOpenGL() override;
    void PaintWithoutOpenGL(juce::Graphics& g) override;

    // ---- State read by tests ----
    // The label column's font size.
    float GetLabelFontSize() const;
    // The plot position of a frequency (handles, columns).
    float FrequencyToPosition(float frequency) const { return mAnalyser.GetAxis().PositionOf(frequency); }
    // The dB range of the grid and labels: bottom and top.
    std::pair<float, float> GetGridRange() const;

protected:
    // What a frame draws, built on the message thread.
    struct Frame
    {
        int mWidth = 0;
        int mHeight = 0;
        float mScale = 1.0f;
        float mFontSize = 0.0f;
        std::size_t mPoints = 0;
        float mBottom = 0.0f;
        float mTop = 0.0f;
        std::vector<SpectrumGridLine> mGrid;
        std::vector<float> mLabelX;
        std::vector<SpectrumCurve> mCurves;
        std::vector<bool> mDrawn;
        std::vector<juce::Colour> mColours;
        std::vector<juce::Colour> mOutlines;
    };

    // Rebuilds the frame from the analyser's levels and hands it over. The
    // whole component repaints: drawn through the editor's OpenGL context,
    // the curves are the component's own image, which the context's picture
    // takes again only where the component asked for a repaint.
    void PublishFrame();
    void BuildFrame();
    // Draws the spectrum's part of a frame with OpenGL / in software.
    void RenderSpectrumFrame(const Frame& frame);
    template <typename Rect, typename Colour>
    void ForEachGridRect(const Frame& frame, Rect&& rect, Colour&& colour) const;
    void PaintSpectrumFrame(juce::Graphics& g, const Frame& frame);
    bool AllStreamsKnown() const;
    // Whether the timer runs while the view shows.
    virtual bool NeedsTimer() const { return AllStreamsKnown(); }
    void StartPulling();
    // Pulls and analyses every stream; true when a frame completed.
    bool PullStreams();
    void RegisterSpectrumSlots();

    std::size_t mStreamCount = 1;
    std::vector<std::uint32_t> mStreamParams;
    DeclarativeUI::ISampleStreamSource* mStreams = nullptr;
    std::vector<std::uint32_t> mStreamIds;
    std::vector<bool> mKnown;
    SpectrumAnalyser mAnalyser;
    SpectrumSettings mSettings;
    SpectrumDisplayMode mMode = SpectrumDisplayMode::kCurve;
    int mDbInterval = 12;
    float mPaddingRatio = 0.0f;
    int mPullPeriod = 10;
    float mMinDb = -160.0f;
    float mMaxDb = 0.0f;
    bool mAutoScale = false;
    float mThickness = 4.0f;
    bool mFlip = false;
    bool mClip = true;
    bool mFrequencyLabels = true;
    bool mVerticalLines = true;
    bool mAmplitudeLabels = true;
    bool mLabelsOnTop = true;
    bool mExpAlpha = false;
    float mAlphaOrder = 4.0f;
    juce::Colour mGridColour{0xFF4F4F4Fu};
    juce::Colour mGridHighlightColour{0xFF717171u};
    juce::Colour mBoldLinesColour{0xFF717171u};
    juce::Colour mAmplitudeLabelsColour{0xFF717171u};
    std::vector<juce::Colour> mSpectrumColours;
    std::vector<juce::Colour> mOutlineColours;
    std::vector<SpectrumCurve> mCurves;

    // Shared with the render: written on the message thread, read on the OpenGL thread.
    mutable std::mutex mFrameLock;
    Frame mFrame;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};
} // namespace Veloran::JuceVeloranLib
