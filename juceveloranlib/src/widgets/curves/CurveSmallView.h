#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A curve held in a data parameter, n floats from -1 (bottom) to 1 (top)
// ("curve-small-view"), with where the engine reads it: fading trails of up
// to 32 moving positions and a playhead fading along the curve; optionally
// drawn in quantised steps. Parameters by role: "Curve" (required),
// "Remanence", "Tracking", "Active", "Quantization". Message thread.
class CurveSmallView : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int kTracks = 32;
    static constexpr int kMaxAge = 100;

    struct Roles
    {
        std::uint32_t mCurve = kNoParam;
        std::uint32_t mRemanence = kNoParam;
        std::uint32_t mTracking = kNoParam;
        std::uint32_t mActive = kNoParam;
        std::uint32_t mQuantization = kNoParam;
    };

    CurveSmallView(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles, juce::Colour colour);
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    // Quantisation value 1 .. 7 gives 16, 12, 8, 6, 4, 3, 2 steps; anything else none.
    static int StepsOf(int quantization);
    // The index whose value index i shows with that many steps.
    static int DrawnIndex(int index, int steps);
    // The playhead's direction and position (-1 .. 1) from a tracking value.
    static std::pair<int, float> DecodeTracking(float value);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(std::uint32_t id) override;
    void PaintBackground(juce::Graphics& g) override;

    bool IsCurveParamDataValid();
    void UpdateQuantization();
    void UpdateRemanence();
    void UpdateTrackingGradient();
    void UpdateTracking();

    // The curve data as the parameter holds it, or empty.
    std::vector<float> ReadCurve();

    juce::Colour mColour;
    juce::Colour mBrightColour;

protected:
    // y of a value, truncated, at least 0 and at most the height.
    float YOf(float value) const;
    // The value index i shows, quantised.
    float DrawnValue(const std::vector<float>& values, int index) const;
    void WriteCurve(const std::vector<float>& values);
    std::uint32_t CurveId() const { return mRoles.mCurve; }
    int mPointCount = 0;
    float mCentreIndex = 0.0f;
    int mReferenceHeight = 0;
    juce::Path mCurvePath;
    std::vector<juce::Path> mRemanencePaths;
    juce::Path mDotsPath;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    float ValueOf(std::uint32_t id);

    Roles mRoles;
    int mFrameCount = 0;
    int mSteps = 0;
    std::vector<int> mAges;
    int mLastTrackIndex = 0;
    int mDirection = 0;
    juce::ColourGradient mTrackingGradient;
    bool mActive = true;
};
} // namespace Veloran::JuceVeloranLib
