/*
 * Together the two fakes surround a filter controller: the view takes what the controller
 * displays, the owner takes what it asks of the browser. Calls are recorded and not carried out,
 * so UpdatePresetList runs no search and a test checks only that one was requested. The exception
 * is the database, which the owner passes through as given. The view keeps no selection of its own
 * but reads the set behind mSelection at each question, so changes to that set show at once.
 */
#pragma once
// Recording fakes of a filter panel and of the browser that owns the filters.
#include "juceveloranlib/src/PresetBrowser/FilterControllers.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModel.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::Testing
{
class RecordingView : public ISmartFilledView
{
public:
    void FillWithNames(const std::vector<std::string>& names) override
    {
        mFilled = names;
        ++mFillCount;
    }
    void HighlightElement(std::int32_t index, std::int32_t) override { mHighlighted = index; }
    void ScrollToElement(std::int32_t index) override { mScrolled = index; }
    void UpdateElement(std::int32_t index) override { mUpdated.push_back(index); }
    std::string GetElementImagePath(const std::string& name, bool, bool) override
    {
        // Checked before the folder, so this pair wins for its name and its path need not exist on
        // disk.
        if (name == mImageName)
            return mImagePath;
        // A panel with an image folder finds the images copied there.
        if (!mImageFolder.empty() && std::filesystem::exists(mImageFolder + "/" + name + ".png"))
            return mImageFolder + "/" + name + ".png";
        // Reached when no image matches. The disk is checked at each call, so an image copied in
        // later is found: with the folder /img, "Bass" then gives /img/Bass.png.
        return {};
    }
    std::string GetImageFolder() const override { return mImageFolder; }
    std::string mImageFolder;
    bool IsEnabledInTree() const override { return mEnabledInTree; }
    void ShowIf(bool show) override { mShown = show; }
    void SetVisible(bool visible) override { mVisible = visible; }
    void SetShowSelectedOnly(bool selectedOnly) override { mSelectedOnly = selectedOnly; }
    void UpdateListenersColour() override { ++mColourCount; }
    void RemoveFromParent() override { ++mRemovedCount; }
    // An empty mShownNames counts as not set, and the names of the last fill are used.
    std::vector<std::string> GetNames() const override { return mShownNames.empty() ? mFilled : mShownNames; }
    std::vector<std::string> GetSelectedNames() const override
    {
        // Limited to names the panel shows, and sorted without duplicates whatever the panel's
        // order. Shown Pad, Bass, Lead with Pad, Bass, Keys selected gives Bass, Pad.
        std::set<std::string> selected;
        if (mSelection != nullptr)
            for (const std::string& name : GetNames())
                if (mSelection->count(name) != 0)
                    selected.insert(name);
        return {selected.begin(), selected.end()};
    }
    bool IsSelected(const std::string& name) const override
    {
        // Looks only at the selection, so it is true even for a selected name the panel does not
        // show, which GetSelectedNames leaves out.
        return mSelection != nullptr && mSelection->count(name) != 0;
    }
    bool IsNameDisabled(const std::string& name) const override { return mDisabled.count(name) != 0; }

    // The selection the panel mirrors (its controller's), and names it shows disabled.
    const std::set<std::string>* mSelection = nullptr;
    std::set<std::string> mDisabled;
    // When set, the names the panel shows whatever it was filled with.
    std::vector<std::string> mShownNames;

    std::vector<std::string> mFilled;
    int mFillCount = 0;
    // Starts at -2 so that a call with -1 can be told from no call; mScrolled does the same.
    std::int32_t mHighlighted = -2;
    std::int32_t mScrolled = -2;
    // Keeps each updated index in call order, repeats included, while highlight and scroll keep
    // only the last one.
    std::vector<std::int32_t> mUpdated;
    std::string mImageName;
    std::string mImagePath;
    bool mEnabledInTree = true;
    bool mShown = true;
    bool mVisible = true;
    bool mSelectedOnly = false;
    int mColourCount = 0;
    int mRemovedCount = 0;
};

class RecordingOwner : public ISmartFilterOwner
{
public:
    // Holds a reference, so the database must outlive this owner.
    explicit RecordingOwner(Database& database) : mDatabase(database) {}
    Database& GetDatabase() override { return mDatabase; }
    // Both flags are dropped; only the number of requested searches is kept.
    void UpdatePresetList(bool, bool) override { ++mSearchCount; }
    void SendStatsEvent(const std::string& category, const std::string& event, const std::string& content,
                        std::int32_t revision) override
    {
        mStats.push_back(category + "|" + event + "|" + content + "|" + std::to_string(revision));
    }
    void RebuildActiveFilters() override { ++mActiveRebuilds; }
    bool HasBrowserView() const override { return mHasBrowserView; }
    bool IsCtrlDown() const override { return mCtrlDown; }
    void ShowHideResultButton(bool show) override { mSignals.push_back(show ? "result+" : "result-"); }
    void CloseFilterPanels() override { mSignals.push_back("close"); }
    void FocusResultList() override { mSignals.push_back("focus results"); }
    void ShowDescription(SmartFilledController&, std::int32_t x, std::int32_t y, const std::string& name,
                         const std::string& text, const std::string& description, const std::string& image,
                         std::int32_t number, bool first, bool last) override
    {
        // The flags follow the number directly: position 10,20 with name Bass, text Low,
        // description Deep, no image, number 3 and only `first` set gives
        // "10,20|Bass|Low|Deep||3F". With both flags set it ends in 3FL.
        mDescriptions.push_back(std::to_string(x) + "," + std::to_string(y) + "|" + name + "|" + text + "|" +
                                description + "|" + image + "|" + std::to_string(number) + (first ? "F" : "") +
                                (last ? "L" : ""));
    }
    std::vector<std::string> mDescriptions;
    FilterTypesController* GetTypesController() override { return mTypes; }
    FilterSubtypesController* GetSubtypesController() override { return mSubtypes; }

    Database& mDatabase;
    int mSearchCount = 0;
    std::vector<std::string> mStats;
    int mActiveRebuilds = 0;
    bool mHasBrowserView = true;
    bool mCtrlDown = false;
    // Result button, close and focus requests share this list, so their order can be checked.
    std::vector<std::string> mSignals;
    // Null unless a test sets it, as is mSubtypes. A test of how the type and subtype filters work
    // together has to set the pointers itself and keep the controllers alive.
    FilterTypesController* mTypes = nullptr;
    FilterSubtypesController* mSubtypes = nullptr;
};
} // namespace Veloran::JuceVeloranLib::Testing
