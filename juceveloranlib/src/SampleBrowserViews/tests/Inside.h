/*
 * Lets the tests look at members of the sample browser classes through one TestAccess
 * specialization per class. Each keeps a reference to the object it is given, so it must not
 * outlive that object. Most getters hand out the live member by reference or pointer, so a test
 * that compares before and after has to copy the value first.
 */
#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/SampleBrowserViews/NewSampleBrowser.h"
#include "juceveloranlib/src/SampleBrowserViews/NewSampleBrowserItem.h"
#include "juceveloranlib/src/SampleBrowserViews/NewSampleList.h"
#include "juceveloranlib/src/SampleBrowserViews/SampleBrowser.h"
#include "juceveloranlib/src/SampleBrowserViews/SampleLoader.h"
#include "juceveloranlib/src/SampleBrowserViews/UserFolderIndex.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::NewSampleBrowserItem>
{
    Veloran::JuceVeloranLib::NewSampleBrowserItem& o;

    // Null for a row that can't be removed, such as a factory bank; the row keeps ownership.
    auto* GetRemoveButton() const { return o.mRemove.get(); }
    auto* GetLogo() const { return o.mLogo.get(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SampleFolderExplorer>
{
    Veloran::JuceVeloranLib::SampleFolderExplorer& o;

    // The open branch, folder names from the root down.
    const std::vector<std::string>& GetExpandedPaths() const { return o.mExpandedPaths; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ISampleLoader>
{
    Veloran::JuceVeloranLib::ISampleLoader& o;

    // The specialization matches the base class exactly, so a SampleLoader is cast to
    // ISampleLoader& first.
    const std::string& GetStatusText() const { return o.mStatusText; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::UserFolderIndex>
{
    Veloran::JuceVeloranLib::UserFolderIndex& o;

    const std::string& GetFilePath() const { return o.mFilePath; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::NewSampleBrowser>
{
    Veloran::JuceVeloranLib::NewSampleBrowser& o;

    const Veloran::JuceVeloranLib::NewSampleBrowser::Config& GetConfig() const { return o.mConfig; }
    // The current sample's bank, which can differ from the viewed bank whose samples are listed.
    const std::string& GetLoadedBank() const { return o.mLoadedBank; }
    const std::string& GetViewedKindPath() const { return o.mViewedKindPath; }
    // In the folder view this is the added folder's whole path, and empty when none is chosen.
    const std::string& GetViewedBank() const { return o.mViewedBank; }
    bool IsFolderView() const { return o.mFolderView; }
    auto* GetBankList() const { return o.mBankList; }
    // Holds the added folders in the newer browser, but the user banks in the older one.
    auto* GetFolderList() const { return o.mFolderList; }
    auto* GetSampleList() const { return o.mSampleList; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SampleBrowser>
{
    Veloran::JuceVeloranLib::SampleBrowser& o;

    // The shared browser the older element's panel holds.
    Veloran::JuceVeloranLib::NewSampleBrowser& GetBrowser() const { return *o.mBrowser; }
};
