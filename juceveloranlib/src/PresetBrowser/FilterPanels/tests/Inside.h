/*
 * Gives tests read access to private state of six classes of this folder by specialising
 * TestAccess for each. An accessor holds only a reference to the object under test, so the object
 * must outlive it, and what it returns is the live state rather than a snapshot. Accessors chain:
 * Inside(Inside(list).GetBankMenu()).GetPendingBankName() goes from a bank list to its menu and on
 * to the name waiting for an answer.
 */
#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/EditableButton.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SearchResultDialog.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SimpleFilledComponent.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledBank.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartSearchBarPresetBrowser.h"

#include <cstdint>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SimpleFilledComponent>
{
    Veloran::JuceVeloranLib::SimpleFilledComponent& o;

    std::int64_t GetRowCount() const { return o.mRowCount; }
    std::size_t GetElementCount() const { return o.mElements.size(); }
    std::size_t GetFocusedIndex() const { return o.mFocusedIndex; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::EditableButton>
{
    Veloran::JuceVeloranLib::EditableButton& o;

    auto* GetDeleteButton() const { return o.mDeleteButton.get(); }
    bool IsEditable() const { return o.mEditable; }
    // The editor may not exist yet, or may exist but be hidden; both count as not editing.
    bool IsEditing() const { return o.mTextEditor != nullptr && o.mTextEditor->isVisible(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SearchResultDialog>
{
    Veloran::JuceVeloranLib::SearchResultDialog& o;

    // The shown suggestions, in order; each is a registered child of its row, which owns it.
    const std::vector<Veloran::JuceVeloranLib::SearchResultComponent*>& GetItems() const { return o.mItems; }
    auto* GetZone(std::size_t category) const { return o.mZones[category]; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::BankMenu>
{
    Veloran::JuceVeloranLib::BankMenu& o;

    const std::string& GetPendingBankName() const { return o.mPendingBankName; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SmartFilledBankList>
{
    Veloran::JuceVeloranLib::SmartFilledBankList& o;

    // Not const, unlike the other accessors, so that a test can call OnMenuResult on the menu or
    // wrap it in Inside again.
    Veloran::JuceVeloranLib::BankMenu& GetBankMenu() { return o.mBankMenu; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SmartSearchBarPresetBrowser>
{
    Veloran::JuceVeloranLib::SmartSearchBarPresetBrowser& o;

    Veloran::JuceVeloranLib::SearchResultDialog* GetDialog() const { return o.mDialog; }
};
