/*
 * Exposes the binding and controller flags of a live view through read-only accessors; the view is
 * held by reference and must outlive this object.
 */
#pragma once

// What the tests read inside the parameter-bound views.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DeclarativeUI::IViewControlled>
{
    Veloran::JuceVeloranLib::DeclarativeUI::IViewControlled& o;

    bool GetBindingFlag() const { return o.mBindingFlag; }
    bool HasController() const { return o.mHasController; }
};
