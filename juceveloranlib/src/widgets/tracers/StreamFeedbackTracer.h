#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/GLDrawing.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/SampleStreamSource.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <boost/circular_buffer.hpp>
#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The last seconds of the engine's sample streams as a scrolling display
// ("streamfeedbacktracer"): "audio" streams as min/max envelopes per pixel
// column, "value" streams as curves. Each stream parameter names a stream of
// the editor's stream source by id; a timer pulls whole columns of samples
// from every stream into a history per stream, and only the columns that
// arrived are computed again. Message thread, except RenderOpenGL, which
// draws a copy of the geometry taken under a lock.
class StreamFeedbackTracer : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::IViewControlledWithParamList,
                             public juce::Timer
{
public:
    static constexpr int kPullMs = 20;
    static constexpr int kIdleMs = 100;

    struct Stream
    {
        bool mAudio = false;
        juce::Colour mColour;
        juce::Colour mLineColour{0x00FFFFFFu};
        float mLineThickness = 2.0f;
        float mDefault = 0.0f;
        bool mInvert = false;
        bool mGradient = false;
        // The stream of the source, once its parameter named a live one.
        bool mConnected = false;
        std::uint32_t mStreamId = 0;
        // Samples read from the source that wait for a whole column.
        std::vector<float> mPending;
        boost::circular_buffer<float> mHistory;
        // W points (value) or 2W (audio: the top left to right, then the bottom back).
        DeclarativeUI::Polyline mPoints;
        std::vector<float> mStrip;
        std::vector<float> mOutline;
        std::vector<float> mGradientPolygon;
    };

    // The mapping of values to heights (y upwards).
    struct Mapping
    {
        float mHeight = 0.0f;
        float mDrawingHeight = 0.0f; // E
        float mScale = 1.0f;         // s
        bool mBipolar = false;
    };

    StreamFeedbackTracer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         const DeclarativeUI::ParamRoleSpecification& roles, std::uint64_t audioCount,
                         std::uint64_t valueCount, float secondsShown, DeclarativeUI::ISampleStreamSource* source);
    ~StreamFeedbackTracer() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void PaintBackground(juce::Graphics& g) override;
    void RenderOpenGL() override;
    void PaintWithoutOpenGL(juce::Graphics& g) override;
    void OnVisibilityChanged(bool showing) override;
    void timerCallback() override;

    // "AudioStream0" .., then "ValStream0" ...
    static std::vector<std::string> StreamNames(std::uint64_t audioCount, std::uint64_t valueCount);
    // Samples per column: trunc(trunc(seconds * rate) / width), at least 1.
    static std::uint64_t SamplesPerColumn(float secondsShown, float rate, int width);
    // Column i of W over the history: (lo, hi) of an audio stream, the
    // value twice for a value stream.
    static std::pair<float, float> ColumnOf(const boost::circular_buffer<float>& history, std::size_t width,
                                            std::size_t column, bool audio);
    // Moves the points newColumns to the left and computes the last
    // newColumns columns again (all of them when newColumns >= W), then the strip.
    static void BuildCurve(Stream& stream, std::size_t width, std::size_t newColumns, const Mapping& mapping);

    void SetSampleRate(float rate);
    void PullStreams();
    // Builds every stream's geometry as a frame does.
    void BuildFrame();

    bool mBipolar = false;
    float mMargin = 0.05f;
    juce::Colour mGridColour{0xFFFFE4C4u};
    float mGridThickness = 1.0f;
    std::vector<float> mXGridLines;
    std::vector<float> mYGridLines;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // What a frame draws of a stream: its geometry and colours, never its
    // history, which would be copied under the render thread's lock each tick.
    struct DrawnStream
    {
        bool mAudio = false;
        juce::Colour mColour;
        juce::Colour mLineColour;
        std::vector<float> mStrip;
        std::vector<float> mOutline;
        std::vector<float> mGradientPolygon;
    };

    struct FrameCopy
    {
        std::vector<DrawnStream> mStreams;
        float mWidth = 0.0f;
        float mHeight = 0.0f;
        float mScale = 1.0f;
    };

    void ReadAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context);
    Mapping CurrentMapping() const;
    bool ConnectStream(std::size_t index);
    void DrainStream(Stream& stream, bool keep);
    void Restart(int milliseconds);

    DeclarativeUI::ISampleStreamSource* mSource = nullptr;
    std::uint64_t mAudioCount = 0;
    std::uint64_t mValueCount = 0;
    float mSecondsShown = 3.0f;
    float mSampleRate = 0.0f;
    float mDrawingHeight = 0.0f;
    std::uint64_t mNewColumns = 0;
    bool mDiscardPending = false;
    std::vector<Stream> mStreams;
    std::vector<float> mReadBuffer;
    std::mutex mShared;
    FrameCopy mFrame;
};
} // namespace Veloran::JuceVeloranLib
