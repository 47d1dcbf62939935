#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/pedals/EffectPedals.h"
#include "juceveloranlib/src/widgets/pedals/ModulableButton.h"
#include "juceveloranlib/src/widgets/pedals/PartialSelector.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::EffectPedals>
{
    Veloran::JuceVeloranLib::EffectPedals& o;

    const std::vector<int>& GetActivePositions() const { return o.mActive; }
    const std::vector<JuceVeloranLib::DeclarativeUI::SmartComponent*>& GetPedals() const { return o.mPedals; }
    const std::vector<JuceVeloranLib::DeclarativeUI::SmartComponent*>& GetEffects() const { return o.mEffects; }
    // The cables the board made; missing pictures leave theirs unplaced.
    std::vector<JuceVeloranLib::DeclarativeUI::SmartComponent*> GetShownCables() const
    {
        std::vector<JuceVeloranLib::DeclarativeUI::SmartComponent*> shown;
        for (auto* cable : o.mAllCables)
            if (cable->isVisible())
                shown.push_back(cable);
        return shown;
    }
    std::size_t GetUnplacedCableCount() const { return o.mUnplaced.size(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ModulableButton>
{
    Veloran::JuceVeloranLib::ModulableButton& o;

    bool IsAssignMode() const { return o.mAssignMode; }
    std::int32_t GetFeedbackState() const { return o.mFeedback; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PartialSelector>
{
    Veloran::JuceVeloranLib::PartialSelector& o;

    // The last status reported for each item (-1 before the first report).
    const std::vector<int>& GetStatuses() const { return o.mStatuses; }
    bool IsBlinking() const { return o.isTimerRunning(); }
    int GetBlinkPeriod() const { return o.getTimerInterval(); }
    JuceVeloranLib::ComponentFlasher* GetFlasher() const { return o.mFlasher.get(); }
    // One blink step, without waiting for the timer.
    void StepBlink() { o.timerCallback(); }
};
