/*
 * Gives the tests a view of the private state of the five screen widgets. Each specialisation of
 * TestAccess wraps a reference to a live widget, and Inside(widget) in the tests reaches its
 * functions. They read the state as it is at the call, so nothing needs refreshing, but the widget
 * must outlive the wrapper. FireOffTimer is the one function that changes the widget.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/screens/DistortionScreen.h"
#include "juceveloranlib/src/widgets/screens/ModuleManager.h"
#include "juceveloranlib/src/widgets/screens/ReverbScreen.h"
#include "juceveloranlib/src/widgets/screens/Stomps.h"
#include "juceveloranlib/src/widgets/screens/VoiceModulator.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DistortionScreen>
{
    Veloran::JuceVeloranLib::DistortionScreen& o;

    float GetDrive() const { return o.mDrive; }
    float GetGap() const { return o.mGap; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ModuleManager>
{
    Veloran::JuceVeloranLib::ModuleManager& o;

    std::size_t GetModuleCount() const { return o.mModules.size(); }
    // An index past the end gives null here, whereas GetPanels below throws through at().
    JuceVeloranLib::DeclarativeUI::SmartComponent* GetModule(std::size_t index) const
    {
        return index < o.mModules.size() ? o.mModules[index] : nullptr;
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ReverbScreen>
{
    Veloran::JuceVeloranLib::ReverbScreen& o;

    float GetFill() const { return o.mFill; }
    float GetSize() const { return o.mSize; }
    juce::Colour GetColour() const { return o.mColour; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Stomps>
{
    Veloran::JuceVeloranLib::Stomps& o;

    std::size_t GetSlotCount() const { return o.mSlotIds.size(); }
    // Returns the widget's own list, not a copy, so a reference that is kept shows later changes.
    const std::vector<JuceVeloranLib::DeclarativeUI::SmartComponent*>& GetPanels(std::size_t slot) const
    {
        return o.mPanels.at(slot);
    }
    bool IsLoading() const { return o.mLoading; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::VoiceModulator>
{
    Veloran::JuceVeloranLib::VoiceModulator& o;

    bool IsMultiMode() const { return o.mMulti; }
    int GetCurrentVoice() const { return o.mCurrentVoice; }
    // Reachable only from inside, because VoiceModulator inherits juce::Timer privately.
    bool IsOffTimerRunning() const { return o.isTimerRunning(); }
    // The off timer's tick, without waiting.
    void FireOffTimer() { o.timerCallback(); }
};
