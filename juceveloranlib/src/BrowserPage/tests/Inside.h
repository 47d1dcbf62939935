/*
 * Lets tests read members of three browser page classes through specialisations of one accessor
 * template. Each holds a plain reference to the object under test and hands out its live members,
 * so nothing is copied and the object must outlive the accessor.
 */
#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/BrowserPage/PresetBrowser.h"
#include "juceveloranlib/src/BrowserPage/PresetInfoViewer.h"
#include "juceveloranlib/src/BrowserPage/TagsListComponent.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PresetInfoViewer>
{
    Veloran::JuceVeloranLib::PresetInfoViewer& o;

    // Refers into the viewer's current selection: copy a key or path that has to be compared after
    // a later update.
    const auto& GetRecord() const { return o.mSelection.mRecord; }
    bool IsEditMode() const { return o.mEditMode; }
    auto* GetNameEditor() const { return o.mNameEditor; }
    auto* GetDesignerEditor() const { return o.mDesignerEditor; }
    auto* GetCommentEditor() const { return o.mCommentEditor; }
    auto* GetTypeSelector() const { return o.mTypeSelector; }
    auto* GetPackSelector() const { return o.mPackSelector; }
    auto* GetCharacteristicsView() const { return o.mCharacteristics; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TagsListComponent>
{
    Veloran::JuceVeloranLib::TagsListComponent& o;

    // The method is const, yet the result is modifiable, because constness does not pass through
    // the reference member.
    auto& GetTagsController() const { return o.mTags; }
    // Null once the button has been deleted, as the safe pointer clears itself.
    auto* GetLikedButton() const { return o.mLikedButton.getComponent(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PresetBrowser>
{
    Veloran::JuceVeloranLib::PresetBrowser& o;

    auto* GetSearchBar() const { return o.mSearchBar; }
    auto* GetTagsList() const { return o.mTagsList; }
};
