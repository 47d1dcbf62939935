/*
 * Hands tests the private undo and redo buttons of UndoSystemDisplay through a TestAccess
 * specialisation that holds a reference to the widget, which must outlive it.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/widgets/undo/UndoSystemDisplay.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::UndoSystemDisplay>
{
    Veloran::JuceVeloranLib::UndoSystemDisplay& o;

    JuceVeloranLib::Button* GetUndoButton() const { return o.mUndo; }
    JuceVeloranLib::Button* GetRedoButton() const { return o.mRedo; }
};
