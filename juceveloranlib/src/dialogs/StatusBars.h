#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/windows/PopupButton.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The progress of a long operation (a download, an installation, a loading
// step) with an optional status text. Code drives it with SetProgress, or
// the parameter-bound form follows a progress and a status parameter.
// Message thread; the shown double must outlive the run.
class IStatusBar : public DeclarativeUI::SmartComponent, public juce::MultiTimer, public IPopupProgressBar
{
public:
    static constexpr int kHideTimer = 0;
    static constexpr int kPollTimer = 1;

    explicit IStatusBar(const std::string& name) : SmartComponent(name) {}
    ~IStatusBar() override;

    void SetProgress(double value, bool percent);
    virtual void Stop() { stopTimer(kHideTimer); }
    virtual bool IsRunning() const = 0;
    virtual void Start(const double* source, bool percent, const std::string& status) = 0;

    void PaintBackground(juce::Graphics& g) override;
    void timerCallback(int id) override;

    // The percentage text of a value: rounded half away from zero, then "%".
    static std::string PercentText(double value);

    double mProgress = 0.0;
    std::string mStatus;
};

// "statusbar": the toolkit's progress bar as a child while running.
class StatusBar : public IStatusBar
{
public:
    using IStatusBar::IStatusBar;
    ~StatusBar() override;
    void Stop() override;
    bool IsRunning() const override { return mBar != nullptr; }
    void Start(const double* source, bool percent, const std::string& status) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::unique_ptr<juce::ProgressBar> mBar;
};

// The bars that draw themselves and follow their value by polling it every 100 ms.
class IPollingStatusBar : public IStatusBar
{
public:
    static constexpr int kPollPeriodMs = 100;

    using IStatusBar::IStatusBar;
    void Stop() override;
    bool IsRunning() const override { return mRunning; }
    void Start(const double* source, bool percent, const std::string& status) override;
    void visibilityChanged() override;
    void timerCallback(int id) override;
    // One poll (the poll timer's work).
    void Poll();

    bool mConcatenate = false;

protected:
    static bool InRange(double v) { return v >= 0.0 && v <= 1.0; }

    const double* mSource = nullptr;
    double mLastValue = 0.0;
    bool mRunning = false;
    bool mPercentMode = false;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};

// "progressbar": a horizontal bar in the foreground colour with the
// percentage or status as its text, an endless sweep when the progress is
// outside 0..1.
class ProgressBar : public IPollingStatusBar
{
public:
    // Milliseconds of the system clock (the sweep's phase).
    using Clock = std::function<std::int64_t()>;

    using IPollingStatusBar::IPollingStatusBar;
    void PaintBackground(juce::Graphics& g) override;
    // The filled span from x = start to x = end for a value.
    juce::Range<float> FilledSpan(double value) const;

    bool mFullHide = false;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    Clock mClock;
};

// "circularstatusbar": an arc growing clockwise from 12 o'clock, or the
// text while the progress is outside 0..1.
class CircularStatusBar : public IPollingStatusBar
{
public:
    CircularStatusBar(const std::string& name, float radius, float thickness)
        : IPollingStatusBar(name), mRadius(radius), mThickness(thickness)
    {}
    void PaintBackground(juce::Graphics& g) override;
    // The arc of a value, in the component's coordinates.
    juce::Path ArcPath(double value) const;

    float mRadius;
    float mThickness;
};

// A bar bound to a progress parameter (a float) and an optional status
// parameter (a data parameter, its text); a finished progress hides it
// "time-to-hide" milliseconds later.
template <class Bar>
class StatusBarControlled : public Bar, public DeclarativeUI::IViewControlled
{
public:
    template <class... BarArgs>
    StatusBarControlled(DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids,
                        int timeToHide, BarArgs&&... args)
        : Bar(std::forward<BarArgs>(args)...), IViewControlled(generator, ids, this), mTimeToHide(timeToHide)
    {
        mProgressParamId = ids.empty() ? kNoParam : ids.front();
        mStatusParamId = ids.size() == 2 ? ids[1] : kNoParam;
    }

    void UpdateViewFromModel(std::uint32_t paramId) override;

private:
    std::uint32_t mProgressParamId = kNoParam;
    std::uint32_t mStatusParamId = kNoParam;
    int mTimeToHide;
};

// The creators of the three elements (plain, or bound when the element names parameters).
std::unique_ptr<DeclarativeUI::SmartComponent> CreateStatusBar(const XmlTools::Node* node, const std::string& name,
                                                               DeclarativeUI::UIBuilderContext& context);
std::unique_ptr<DeclarativeUI::SmartComponent> CreateProgressBar(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);
std::unique_ptr<DeclarativeUI::SmartComponent> CreateCircularStatusBar(const XmlTools::Node* node,
                                                                       const std::string& name,
                                                                       DeclarativeUI::UIBuilderContext& context);

extern template class StatusBarControlled<StatusBar>;
extern template class StatusBarControlled<ProgressBar>;
extern template class StatusBarControlled<CircularStatusBar>;
} // namespace Veloran::JuceVeloranLib
