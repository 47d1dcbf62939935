/*
 * Specialises TestAccess for PresetInfoViewer, so that tests read its selection record, edit flag
 * and child controls through a reference that must not outlive the viewer.
 */
#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/PresetBrowser/BrowserPage/PresetInfoViewer.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PresetInfoViewer>
{
    Veloran::JuceVeloranLib::PresetInfoViewer& o;

    // Refers into the live viewer: copy the record to keep it across a selection change.
    const auto& GetRecord() const { return o.mSelection.mRecord; }
    bool IsEditMode() const { return o.mEditMode; }
    auto* GetNameEditor() const { return o.mNameEditor; }
    auto* GetDesignerEditor() const { return o.mDesignerEditor; }
    auto* GetCommentEditor() const { return o.mCommentEditor; }
    auto* GetTypeSelector() const { return o.mTypeSelector; }
    auto* GetPackSelector() const { return o.mPackSelector; }
    auto* GetCharacteristicsView() const { return o.mCharacteristics; }
};
