/*
 * Lets the widget tests read fields of the widgets directly, through one specialisation of
 * TestAccess for each widget type. Each specialisation holds just a reference to the object under
 * test, so a getter shows the state at the moment of the call and the object must outlive it. Two
 * setters write as well: one swaps the clock of the flex animation, the other the display list of
 * the tooltip.
 */
#pragma once

// What the tests read inside the widgetbases.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgetbases/DraggablePoint.h"
#include "juceveloranlib/src/widgetbases/Flex.h"
#include "juceveloranlib/src/widgetbases/ParamChangedNotifier.h"
#include "juceveloranlib/src/widgetbases/ParameterTexts.h"
#include "juceveloranlib/src/widgetbases/Spinner.h"
#include "juceveloranlib/src/widgetbases/TooltipComponent.h"
#include "juceveloranlib/src/widgetbases/TooltipManagers.h"

#include <utility>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DraggablePoint>
{
    Veloran::JuceVeloranLib::DraggablePoint& o;

    float GetDiameter() const { return o.mDiameter; }
    // Fractions of the owner's size, not pixels: x 50 in an owner 200 wide reads as 0.25.
    juce::Point<double> GetRelativePosition() const { return o.mRelative; }
    bool DisplaysImage() const { return o.mStyle.mDisplayImage; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DeclarativeUI::Flex>
{
    Veloran::JuceVeloranLib::DeclarativeUI::Flex& o;

    bool IsAnimating() const { return o.mAnimationRunning; }
    bool IsAdaptedAxisVertical() const { return o.mAdaptedAxisVertical; }
    bool IsInitialised() const { return o.mInitialised; }
    // Replaces the steady clock of the animation.
    void SetClock(Veloran::JuceVeloranLib::DeclarativeUI::Flex::Clock clock) { o.mClock = std::move(clock); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ParamChangedNotifier>
{
    Veloran::JuceVeloranLib::ParamChangedNotifier& o;

    int GetInterval() const { return o.mInterval; }
    bool IsSent() const { return o.mSent; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::CpuMeter>
{
    Veloran::JuceVeloranLib::CpuMeter& o;

    int GetShownPercentage() const { return o.mShownPercentage; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Spinner>
{
    Veloran::JuceVeloranLib::Spinner& o;

    float GetStep() const { return o.mStep; }
    float GetAngle() const { return o.mTextRotation; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TooltipComponent>
{
    Veloran::JuceVeloranLib::TooltipComponent& o;

    // A reference into the tooltip: a test that keeps it sees later texts too, so copy it to
    // compare before and after.
    const std::string& GetShownText() const { return o.mShownText; }
    bool IsFlipped() const { return o.mFlipped; }
    bool IsDesignerMode() const { return o.mDesignerMode; }
    float GetArrowLength() const { return o.mArrowLength; }
    // Relayouts done since construction (a list whose text did not change makes none).
    void SetDisplayList(Veloran::JuceVeloranLib::TooltipComponent::DisplayList displays)
    {
        // Swaps the list and does nothing else: no relayout or repaint is asked for here.
        o.mDisplays = std::move(displays);
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TooltipManagerBase>
{
    Veloran::JuceVeloranLib::TooltipManagerBase& o;

    // The held pointer itself, for comparing identity; it stays the manager's.
    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetCurrent() const { return o.mCurrent; }
};
