#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/oscillators/WaveTableMath.h"

#include <boost/signals2.hpp>

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// One cycle of a wavetable oscillator as it sounds: the current wave, or a
// blend of two neighbours, bent by the modulator's phase and frequency
// modulation, phase distortion and folding. "wtviewer". Rebuilt from the
// oscillator's parameters, not from audio; a vertical drag moves the
// wavetable position. Drawn with OpenGL, or in software without it; the
// message thread and the OpenGL thread share the curve's state under mLock.
class WaveTableViewer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr std::uint32_t kNone = IParameterController::kNoParam;
    static constexpr std::size_t kPathSize = 256;
    // Normalised units per pixel of a drag.
    static constexpr float kDragStep = 1.0f / 600.0f;
    enum Role
    {
        kPath,
        kModShape,
        kModTuning,
        kModCoarse,
        kModFreq,
        kModFine,
        kPosition,
        kShownPosition,
        kMorph,
        kCoarse,
        kFine,
        kFreqMod,
        kFmType,
        kPhaseMod,
        kPhaseDist,
        kPhaseDistMod,
        kPhaseDistTarget,
        kFoldAmount,
        kFoldMod,
        kFoldShape,
        kRoleCount
    };
    static const std::array<const char*, kRoleCount>& RoleNames();

    WaveTableViewer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<std::uint32_t>& ids, const std::vector<std::string>& titles);
    ~WaveTableViewer() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void RenderOpenGL() override;
    void PaintWithoutOpenGL(juce::Graphics& g) override;
    // The colour draws the curve, not a background.
    void PaintBackground(juce::Graphics&) override {}
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::uint32_t id) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    DeclarativeUI::IParameterController* Controller(Role role);
    float Normalised(Role role);
    float Mapped(Role role);
    int ItemIndex(Role role);
    Role RoleOf(std::uint32_t id) const;
    void Load();
    void UpdateTuning();
    // Rebuilds what the flags ask for (under mLock).
    void Prepare();
    void AskRepaint();

    std::array<std::uint32_t, kRoleCount> mRoleIds;
    std::array<char, kPathSize> mPathBytes{};
    std::array<char, kPathSize> mPreviousPath{};
    std::vector<std::vector<float>> mWaves;
    std::size_t mWidth = 1;
    std::size_t mWaveCount = 1;
    bool mWaveDirty = true;
    bool mPhaseDirty = true;
    bool mModulatorDirty = true;
    int mModulatorShape = 0;
    int mTuningMode = 1;
    float mModulatorRatio = 1.0f;
    float mRelativeRatio = 1.0f;
    std::vector<float> mModulator;
    float mNoiseCoefficient = 1.0f;
    float mCarrierRatio = 1.0f;
    WaveTableMath::PhaseSettings mPhase;
    WaveTableMath::FoldSettings mFold;
    std::vector<float> mPositions;
    float mPosition = 0.0f;
    bool mMorph = false;
    float mTopMargin = 0.0f;
    float mBottomMargin = 0.0f;
    float mWaveArea = 0.0f;
    std::vector<float> mValues;
    WaveTableMath::CurveGeometry mGeometry;
    juce::Point<int> mLastMouse;
    std::vector<std::uint32_t> mEditing;
    boost::signals2::signal<void()> mLoadingFailed;
    std::recursive_mutex mLock;
};
} // namespace Veloran::JuceVeloranLib
