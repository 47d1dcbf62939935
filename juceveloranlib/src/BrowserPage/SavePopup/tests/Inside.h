/*
 * Specialises TestAccess for the combobox and the pop-up, so that a test reads their child widgets
 * through Inside(widget) while the classes keep these members to themselves.
 */
#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/BrowserPage/SavePopup/BrowserCombobox.h"
#include "juceveloranlib/src/BrowserPage/SavePopup/PresetSavePopup.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::BrowserCombobox>
{
    Veloran::JuceVeloranLib::BrowserCombobox& o;

    auto* GetButton() const { return o.mButton; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::PresetSavePopup>
{
    // Held by reference: the accessor must not outlive its pop-up.
    Veloran::JuceVeloranLib::PresetSavePopup& o;

    auto* GetNameEditor() const { return o.mNameEditor; }
    auto* GetAuthorEditor() const { return o.mAuthorEditor; }
    auto* GetCommentEditor() const { return o.mCommentEditor; }
    auto* GetBankSelector() const { return o.mBankSelector; }
    auto* GetTypeSelector() const { return o.mTypeSelector; }
    // The live identity, not a snapshot.
    const Veloran::JuceVeloranLib::PresetDataId& GetOpenedIdentity() const { return o.mOpened; }
};
