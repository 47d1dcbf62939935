/*
 * Gives the tests a way to the internal state of a cable and of the patch bay through
 * specialisations of TestAccess. Each one wraps a reference to a live widget, so it must not be
 * used after that widget is gone. The readers show ropes, cables, drag state and menus, while the
 * setters replace the clock and the undo system.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/CableManager/Cable.h"
#include "juceveloranlib/src/widgets/CableManager/CableManager.h"

#include <utility>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Cable>
{
    Veloran::JuceVeloranLib::Cable& o;

    const std::vector<Veloran::JuceVeloranLib::CablePoint>& GetPoints() const { return o.mPoints; }
    // Every point starts without stiffness; a test gives one to see the bending step.
    void SetBendingStiffness(double stiffness) const
    {
        for (Veloran::JuceVeloranLib::CablePoint& p : o.mPoints)
            p.mBendingStiffness = stiffness;
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::CableManager>
{
    Veloran::JuceVeloranLib::CableManager& o;

    const std::vector<std::unique_ptr<Veloran::JuceVeloranLib::Cable>>& GetCables() const { return o.mCables; }
    // Dereferences the pointer, so the bay must already have its current cable.
    Veloran::JuceVeloranLib::Cable& GetCurrentCable() const { return *o.mCurrentCable; }
    Veloran::JuceVeloranLib::CableDragState GetDragState() const { return o.mDragState; }
    const std::vector<Veloran::JuceVeloranLib::CableSubMenu>& GetOutputSubMenus() const { return o.mOutputSubMenus; }
    const Veloran::JuceVeloranLib::CableParams& GetCableParams() const { return o.mCableParams; }
    void SetClock(Veloran::JuceVeloranLib::CableManager::Clock clock) { o.mClock = std::move(clock); }
    // Passes a plain pointer: the undo object stays owned by the test and must outlive its use by
    // the bay.
    void SetUndoSystem(Veloran::JuceVeloranLib::IUndoSystem* undo) { o.mUndo = undo; }
};
