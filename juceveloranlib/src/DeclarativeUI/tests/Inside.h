#pragma once

// What the tests read inside the GUI XML reader.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/UIBuilderBase.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::DeclarativeUI::UIBuilderBase>
{
    Veloran::JuceVeloranLib::DeclarativeUI::UIBuilderBase& o;

    bool IsHosted() const { return o.mHosted; }
    Veloran::JuceVeloranLib::DeclarativeUI::IParameterController* GetSizeParamController() const
    {
        return o.mSizeParamController.get();
    }
    // Counts "VARIATIONS_NB" over another table (kept by the caller).
    void SetInstrumentVariations(const Veloran::JuceVeloranLib::VariationTable& table) const
    {
        o.mInstrumentVariations = &table;
    }
};
