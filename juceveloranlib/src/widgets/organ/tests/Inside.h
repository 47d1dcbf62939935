/*
 * Lets tests read the private state of a TremontWaveDrawer through a struct that holds a reference
 * to it, so the drawer must outlive the struct.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/organ/TremontWaveDrawer.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TremontWaveDrawer>
{
    Veloran::JuceVeloranLib::TremontWaveDrawer& o;

    bool IsDisabled() const { return o.mDisabled; }
    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetTab(int tab) const
    {
        // KeyOf indexes mKeys unchecked, so the range test comes first.
        if (tab < 0 || tab >= o.mTabCount)
            return nullptr;
        const auto found = o.mTabs.find(o.KeyOf(tab));
        return found != o.mTabs.end() ? found->second : nullptr;
    }
    int GetLockedTab() const { return o.mLockedTab; }
};
