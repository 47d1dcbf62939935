#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/oscillators/HarmonicMath.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The spectrum of a harmonic oscillator: up to 512 partials as thin bars on
// a logarithmic frequency axis, above and below a centre line, with a band
// over the range the oscillator's effect works on. "harmviewer". The
// partials come from the engine's feedback data; silence fades the last
// spectrum out over 20 ticks of 33 ms. Drawn with OpenGL, or in software
// without it; the message thread and the OpenGL thread share the partials
// under mLock.
class HarmonicOscViewer : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::IViewControlled,
                          private juce::Timer
{
public:
    static constexpr int kFadeIntervalMs = 33;
    static constexpr float kFadeStep = 0.05f;
    enum Role
    {
        kFeedback,
        kStream,
        kEffectMode,
        kWindowPosition,
        kWindowSize,
        kClusterPosition,
        kClusterSize,
        kShepardPosition,
        kShepardSize,
        kPartialCount,
        kLimit,
        kRoleCount
    };
    static const std::array<const char*, kRoleCount>& RoleNames();

    HarmonicOscViewer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<std::uint32_t>& ids, const std::vector<std::string>& titles);
    ~HarmonicOscViewer() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);
    void ReadAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context);

    void RenderOpenGL() override;
    void PaintWithoutOpenGL(juce::Graphics& g) override;
    void PaintBackground(juce::Graphics&) override {}
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::uint32_t id) override;

    // The frame the next rendering draws (and the snapshot it takes).
    HarmonicMath::Frame BuildFrame();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void timerCallback() override;
    DeclarativeUI::IParameterController* Controller(Role role);
    float Mapped(Role role);
    Role RoleOf(std::uint32_t id) const;
    void UpdateAxis();
    void StartFade();
    void AskRepaint();

    std::array<std::uint32_t, kRoleCount> mRoleIds;
    bool mFading = false;
    float mProgress = 0.0f;
    HarmonicMath::Partials mSnapshot;
    // The last feedback block heard, of any size.
    std::vector<std::uint8_t> mFeedback;
    HarmonicMath::Axis mAxis;
    float mMinFrequency = 1.0f;
    float mMaxFrequency = 22050.0f;
    HarmonicMath::Window mWindow;
    int mShown = 0;
    int mWidth = 0;
    juce::Colour mBarColour{0xFFFFFFFFu};
    juce::Colour mSelectedColour{0xFFFFFFFFu};
    std::recursive_mutex mLock;
};
} // namespace Veloran::JuceVeloranLib
