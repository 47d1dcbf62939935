#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/SampleStreamSource.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The output waveform held still ("oscilloscope"): samples pulled from the
// engine's stream that parameter 0 names by id, a display period common to the
// sounding frequencies of parameter 1 (at most 0.08 s), a trigger on a level
// crossing and one resampled value per pixel column. Message thread (timers).
class Oscilloscope : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    using Clock = std::function<std::int64_t()>; // nanoseconds

    Oscilloscope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::uint32_t>& ids, DeclarativeUI::ISampleStreamSource* streams);
    ~Oscilloscope() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    void OnVisibilityChanged(bool showing) override;
    void UpdateViewFromModel(std::uint32_t id) override;
    void timerCallback() override;

    // The display period (s) of a list of frequencies (Hz); current without one above 0.
    static float ComputePeriodOf(const std::vector<float>& frequencies, float current);
    // The fractional index of the trigger crossing in history from start.
    static float FindTriggerIn(const std::vector<float>& history, std::uint64_t start);
    // One value per column from the trigger on, over periodSamples samples.
    static void Resample(const std::vector<float>& history, float trigger, int periodSamples,
                         std::vector<float>& values);
    // 4-point, 5th-order, 2nd-order-osculating interpolation at t (0..1) between y0 and y1.
    static float Interpolate(float ym1, float y0, float y1, float y2, float t);

    // The "zoom" text as the vertical gain (its leading number, 0 without one).
    static float ReadZoom(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context, float fallback);

protected:
    // Called with the new display values after each resampling.
    virtual void DisplayChanged() {}
    void PaintWave(juce::Graphics& g, juce::Colour colour);

    std::vector<float> mDisplayValues;
    float mVerticalGain = 1.0f;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    class InitTimer : public juce::Timer
    {
    public:
        explicit InitTimer(Oscilloscope& owner) : mOwner(owner) {}
        void timerCallback() override;

    private:
        Oscilloscope& mOwner;
    };

    std::int64_t Now() const;
    void ComputePeriod();
    void ReadStream();
    void StartReading();

    DeclarativeUI::ISampleStreamSource* mStreams = nullptr;
    std::vector<std::uint32_t> mIds;
    InitTimer mInitTimer{*this};
    Clock mClock;
    bool mStreamKnown = false;
    std::uint32_t mStreamId = 0;
    bool mLastFrameSilent = false;
    bool mForceRedraw = false;
    float mSampleRate = 44100.0f;
    float mPeriod = 0.0f;
    int mPeriodSamples = 0;
    std::vector<float> mFrequencies;
    bool mFrequenciesChanged = false;
    float mTriggerPosition = 0.0f;
    std::uint64_t mTriggerSearchStart = 0;
    bool mTrimPending = false;
    std::int64_t mLastReadTime = 0;
    int mSamplesReadLast = 0;
    std::vector<float> mHistory;
    std::size_t mMinimumHistorySize = 0;
    std::vector<float> mReadBuffer;
};

// The same scope drawn with OpenGL as glowing bands ("opengl_oscilloscope").
// The render pass draws a copy of the display values taken under a lock.
class OpenGLOscilloscope : public Oscilloscope
{
public:
    struct Vertex
    {
        float mX = 0.0f;
        float mY = 0.0f;
        juce::Colour mColour;
    };

    using Oscilloscope::Oscilloscope;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void PaintBackground(juce::Graphics& g) override;
    void RenderOpenGL() override;
    void PaintWithoutOpenGL(juce::Graphics& g) override;

    // The bands' quads, four vertices each, y upwards, for a width and height.
    static std::vector<Vertex> BuildBands(const std::vector<float>& values, int width, int height, float gain,
                                          float scale);

protected:
    void DisplayChanged() override;

private:
    // What the render pass draws, handed over as a copy.
    std::mutex mShared;
    std::vector<float> mRenderValues;
    int mRenderWidth = 0;
    int mRenderHeight = 0;
    float mRenderScale = 1.0f;
};
} // namespace Veloran::JuceVeloranLib
