#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/SoundStore/Views/PackInfoViewer.h"
#include "juceveloranlib/src/SoundStore/Views/PurchasablePacksFilter.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PackInfoViewer>
{
    Veloran::JuceVeloranLib::PackInfoViewer& o;

    const auto& GetStoreFonts() const { return o.mStoreFonts; }
    const auto& GetStoreColours() const { return o.mStoreColours; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PurchasablePacksFilter>
{
    Veloran::JuceVeloranLib::PurchasablePacksFilter& o;

    // The item at that place of the list; null past the items.
    Veloran::JuceVeloranLib::EditableButton* GetItem(std::size_t index) const
    {
        return index < o.mElements.size() ? o.mElements[index].get() : nullptr;
    }
};
