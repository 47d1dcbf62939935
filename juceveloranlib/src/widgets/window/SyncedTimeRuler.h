#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/visualisers/TimeRuler.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A time ruler in bars, beats and sub-steps of a note grid of R steps per
// 4-beat bar ("syncedtimeruler"): labels bar, bar.beat or bar.beat.step,
// grid lines of decreasing strength, only as many levels as fit. Zoom,
// scroll and gestures are the time ruler's. Message thread.
class SyncedTimeRuler : public TimeRuler
{
public:
    static constexpr int kLevels = 5;
    // Steps per bar by the value index of a bound parameter.
    static constexpr std::array<int, 7> kStepsTable = {32, 24, 16, 12, 8, 6, 4};
    // Grid-line alpha bytes per level.
    static constexpr std::array<std::uint8_t, kLevels> kGridAlpha = {128, 102, 76, 64, 51};

    SyncedTimeRuler(const std::string& name, int rulerHeight, float defaultZoom, int stepsPerBar, int length);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    // Whether R is one of the grids the ruler draws.
    static bool IsSupported(int stepsPerBar);
    // 0 bar, 1 beat, 2..4 finer steps; R must be supported.
    static int StepLevel(int step, int stepsPerBar);
    static std::string StepLabel(int step, int stepsPerBar);
    // Which levels get labels and ticks for T steps in width pixels, with
    // the widths of "XX.X" and "X.X.X".
    static std::array<bool, kLevels> LabelLevels(int stepsPerBar, int steps, double width, double shortLabel,
                                                 double longLabel);
    static std::array<bool, kLevels> TickLevels(int stepsPerBar, int steps, double width);

    void UpdateChildrenBounds() override;
    void PaintBackground(juce::Graphics& g) override;


protected:
    void ChooseLevels();
    void PaintMusical(juce::Graphics& g);
    void SetStepsFromIndex(int index);

    int mStepsPerBar;
    int mLength;
    std::array<bool, kLevels> mLabelLevels{};
    std::array<bool, kLevels> mTickLevels{};

private:
    VELORAN_TESTS_LOOK_INSIDE;
    static void ReadCommon(SyncedTimeRuler& ruler, const XmlTools::Node* node, const XmlTools::Node* style,
                           DeclarativeUI::UIBuilderContext& context);
};

// The steps per bar follow one bound parameter ("syncedtimeruler" with "params").
class SyncedTimeRulerControlled : public SyncedTimeRuler, public DeclarativeUI::IViewControlled
{
public:
    SyncedTimeRulerControlled(const std::string& name, int rulerHeight, float defaultZoom, int length,
                              DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t id);
    void UpdateViewFromModel(std::uint32_t id) override;
};

// Bound to a list ("multiple_params"): the first parameter switches between
// the musical display and the plain time display.
class SyncableTimeRuler : public SyncedTimeRuler, public DeclarativeUI::IViewControlled
{
public:
    SyncableTimeRuler(const std::string& name, int rulerHeight, float defaultZoom, int stepsPerBar, int length,
                      DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids);
    void UpdateViewFromModel(std::uint32_t id) override;
    void PaintBackground(juce::Graphics& g) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::vector<std::uint32_t> mIds;
    bool mSynced = false;
};
} // namespace Veloran::JuceVeloranLib
