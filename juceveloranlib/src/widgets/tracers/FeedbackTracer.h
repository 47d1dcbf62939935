#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The recent history of an engine feedback value as a scrolling trace
// ("feedbacktracer"). Each change of the data parameter appends its values to
// a history of fixed length, held as straight segments of up to 8 samples;
// the trace is drawn by the "common/FeedbackTracer" shader in batches of
// segments, the graduation lines are painted. Message thread, except
// RenderOpenGL, which draws a copy of the vertices taken under a lock.
class FeedbackTracer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr const char* kProgram = "common/FeedbackTracer";
    // Segments drawn at most, segments per batch, floats of the "segments" uniform.
    static constexpr std::size_t kMaxSegments = 1024;
    static constexpr std::size_t kBatchSegments = 128;
    static constexpr std::size_t kUniformFloats = 512;

    struct Segment
    {
        float mLength = 0.0f; // samples
        float mValue = 0.0f;  // end value
    };

    // The compressed history; the first segment is the starting point.
    class History
    {
    public:
        void SetSize(std::uint64_t size) { mSize = size; }
        std::uint64_t GetSize() const { return mSize; }
        std::uint64_t GetReceived() const { return mReceived; }
        const std::deque<Segment>& GetSegments() const { return mSegments; }
        // Appends the values; true when the trace must be drawn again.
        bool Append(const std::vector<float>& values);
        void Clear();

    private:
        VELORAN_TESTS_LOOK_INSIDE;
        void TrimFront(double excess);

        std::uint64_t mSize = 0;
        std::uint64_t mReceived = 0;
        std::deque<Segment> mSegments;
        float mFlatValue = -1.0f;
    };

    // Where one batch of the trace is drawn: its segments, its quad's edges.
    struct Batch
    {
        std::size_t mFirst = 0;
        std::size_t mCount = 0;
        float mLeft = 0.0f;
        float mRight = 0.0f;
    };

    // How the trace maps onto the component.
    struct Layout
    {
        float mWidth = 0.0f;
        float mHeight = 0.0f;
        float mThickness = 1.0f; // pixels
        bool mBipolar = false;
    };

    FeedbackTracer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<std::uint32_t>& ids);
    ~FeedbackTracer() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(std::uint32_t id) override;
    void OnParamIdForIndexChanged(std::int32_t index, std::uint32_t paramId) override;
    void PaintBackground(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    void RenderOpenGL() override;
    void PaintWithoutOpenGL(juce::Graphics& g) override;
    bool CreateSlot(const std::string& name) override;

    // The values of a data block: bytes / 255, or floor(size / 4) floats.
    static std::vector<float> DecodeBlock(const std::vector<std::uint8_t>& block, bool bytes);
    // The y (upwards) of a value.
    static float ValueToY(float value, const Layout& layout);
    // Four floats per segment (start x, start y, end x, end y), at most
    // kMaxSegments, padded with zeros to kUniformFloats; right-aligned while
    // the history fills. Empty for an empty history or a size of 0.
    static std::vector<float> BuildVertices(const History& history, const Layout& layout);
    // The batches of segmentCount segments of the vertices; a batch that is
    // followed by more ends at least height / 4 before its last segment's end
    // when it can, so that the next one overlaps it.
    static std::vector<Batch> SplitBatches(const std::vector<float>& vertices, std::size_t segmentCount, float height);
    // The thickness in pixels of the trace and lines.
    float GetThickness() const;


    juce::Colour mFeedbackColour{0xFFFF0000u};
    juce::Colour mCentreColour{0x00FFFFFFu};
    juce::Colour mGraduationColour{0x00FFFFFFu};
    float mLineThickness = 1.0f;
    bool mThicknessRelativeToWidth = true;
    bool mByteData = false;
    bool mPretty = true;
    bool mPrettyDoubleGradient = false;
    bool mBipolar = false;
    bool mShowFeedback = true;
    bool mWithAlpha = false;
    bool mWithAlphaDoubleGradient = false;
    bool mGraduationGradient = false;
    bool mPulse = false;
    float mGlowSize = 0.0f;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void RequestRedraw();
    void PublishRenderCopy();
    void ClearHistory();
    void SetShowFeedback(bool show);
    Layout CurrentLayout() const;

    History mHistory;
    std::int64_t mLastRenderTime = 0;
    float mAnimationTime = 0.0f;
    float mTimeOffset = 0.0f;
    // What the render pass draws, handed over as a copy.
    std::mutex mShared;
    std::vector<float> mRenderVertices;
    Layout mRenderLayout;
    std::size_t mRenderSegmentCount = 0;
};
} // namespace Veloran::JuceVeloranLib
