#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/samples/PendingZoom.h"
#include "juceveloranlib/src/widgets/samples/SampleReading.h"
#include "juceveloranlib/src/widgets/samples/WaveformPeaks.h"

#include <boost/signals2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The waveform of the audio file that a data parameter names
// ("samplewaveformviewer"): a line with a soft glow that swells in when a
// new file arrives, following a zoom window. The file is read on the sample
// worker; the columns are computed once per file, zoom and width and every
// repaint draws from them, with OpenGL or in software. Message thread, and
// the OpenGL pass while it holds the message manager's lock.
class SampleWaveformViewer : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::IViewControlled,
                             private juce::MultiTimer
{
public:
    static constexpr int kLoadTimer = 0;
    static constexpr int kAnimationTimer = 1;

    SampleWaveformViewer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         std::uint32_t id);
    ~SampleWaveformViewer() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);
    void ReadAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context);

    void UpdateViewFromModel(std::uint32_t id) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateChildrenBounds() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void PaintBackground(juce::Graphics& g) override;
    // The waveform with OpenGL, drawn from the same cache; the message
    // manager is locked while the render pass runs.
    void RenderOpenGL() override;
    void PaintWithoutOpenGL(juce::Graphics& g) override;

    // The "NewZoom" slot.
    void NewZoom(double length, double start);
    // Draws the cached waveform (the centre line, the curve, its glow).
    void PaintWaveform(juce::Graphics& g);

    // ---- State read by tests and the benchmark ----
    const WaveformDisplayData& GetDisplayData();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void timerCallback(int timerId) override;
    bool LoadFile(const std::string& path);
    void OnRead(const std::string& path, SampleReadResult result);
    void ClearSamples();
    void EmitLengthSignals();
    void ComputeDisplayData();
    void DrawWaveform();

    SampleFileReader mReader;
    std::string mPendingPath;
    std::string mLoadedPath;
    std::vector<float> mSamples;
    double mFrames = 0.0;
    double mSampleRate = 0.0;
    double mZoomStart = 0.0;
    double mZoomEnd = 1.0;
    PendingZoom mPendingZoom;
    WaveformDisplayData mDisplay;
    bool mRecompute = true;
    float mAnimationProgress = 1.0f;
    float mAnimationFactor = 1.0f;
    juce::Colour mCurveColour{0x00000000u};
    juce::Colour mGlowColour{0x00000000u};

    boost::signals2::signal<void(double, double)> mZoomChanged;
    boost::signals2::signal<void(double)> mLengthChanged;
    boost::signals2::signal<void(int)> mSampleLength;
    boost::signals2::signal<void(double, double)> mSampleLengthAndSR;
    boost::signals2::signal<void(int)> mEmptySample;
    boost::signals2::signal<void()> mClickOnEmptyWaveform;
};
} // namespace Veloran::JuceVeloranLib
