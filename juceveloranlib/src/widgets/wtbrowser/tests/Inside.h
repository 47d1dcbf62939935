/*
 * Gives tests read access to private members of the browser widgets through specialisations of
 * TestAccess. Each one holds a reference to the widget and returns its members as they are at the
 * time of the call. The two list types build on the accessor of their common base class and so
 * share its getters.
 */
#pragma once

// What the tests read inside this folder's widgets.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/widgets/wtbrowser/WTBrowserItem.h"
#include "juceveloranlib/src/widgets/wtbrowser/WTBrowserList.h"
#include "juceveloranlib/src/widgets/wtbrowser/WavetableBankList.h"
#include "juceveloranlib/src/widgets/wtbrowser/WavetableBrowser.h"
#include "juceveloranlib/src/widgets/wtbrowser/WavetableList.h"

#include <string>
#include <vector>

// Holds a reference, so it must not outlive the item. The pointers it returns stay owned by the
// item and die with it, for instance when a list is refilled.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LumoraShared::WTBrowserItem>
{
    Veloran::JuceVeloranLib::LumoraShared::WTBrowserItem& o;

    // Null for an item that cannot be removed.
    JuceVeloranLib::Button* GetRemoveButton() const { return o.mRemove.get(); }
    JuceVeloranLib::DeclarativeUI::SmartComponent* GetLogo() const { return o.mLogo.get(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LumoraShared::WTBrowserList>
{
    Veloran::JuceVeloranLib::LumoraShared::WTBrowserList& o;

    const std::string& GetSelectedName() const { return o.mSelectedName; }
    const JuceVeloranLib::LumoraShared::ItemStyle& GetStyle() const { return o.mStyle; }
};

// Each list reads as the browser list it is.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LumoraShared::WavetableList>
    : Veloran::TestAccess<Veloran::JuceVeloranLib::LumoraShared::WTBrowserList>
{
    // Binds the base accessor to the WTBrowserList part of the list. The private members are read
    // there, because friendship is not inherited.
    explicit TestAccess(JuceVeloranLib::LumoraShared::WavetableList& list)
        : TestAccess<JuceVeloranLib::LumoraShared::WTBrowserList>{list}
    {}
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LumoraShared::WavetableBankList>
    : Veloran::TestAccess<Veloran::JuceVeloranLib::LumoraShared::WTBrowserList>
{
    // The same list is bound twice: as its base class for the shared getters, and as itself for
    // the members that only the bank list has.
    explicit TestAccess(JuceVeloranLib::LumoraShared::WavetableBankList& list)
        : TestAccess<JuceVeloranLib::LumoraShared::WTBrowserList>{list}, banks(list)
    {}
    JuceVeloranLib::LumoraShared::WavetableBankList& banks;

    const std::vector<std::string>& GetIgnoredBanks() const { return banks.mIgnoredBanks; }
};

// The names are returned by reference and change with the browser. A test that compares before and
// after has to copy them.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::LumoraShared::WavetableBrowser>
{
    Veloran::JuceVeloranLib::LumoraShared::WavetableBrowser& o;

    const std::string& GetCurrentCategory() const { return o.mCurrentCategory; }
    const std::string& GetCurrentBank() const { return o.mCurrentBank; }
    const std::string& GetCurrentWavetable() const { return o.mCurrentWavetable; }
    const std::string& GetBrowsedBank() const { return o.mBrowsedBank; }
    JuceVeloranLib::LumoraShared::WavetableBankList* GetBankList() const { return o.mBankList; }
    JuceVeloranLib::LumoraShared::WavetableList* GetWavetableList() const { return o.mWavetableList; }
    JuceVeloranLib::DeclarativeUI::SmartComponent* GetImportFileButton() const { return o.mImportFile; }
};
