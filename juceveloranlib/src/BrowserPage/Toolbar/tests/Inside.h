/*
 * Lets the tests read private members of the two toolbars through specialisations of TestAccess,
 * each wrapping a reference to a toolbar that must outlive it.
 */
#pragma once

// What the tests read inside this folder's toolbars.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/BrowserToolbarPreset.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/SimpleBrowserToolbarPreset.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::BrowserToolbarPreset>
{
    Veloran::JuceVeloranLib::BrowserToolbarPreset& o;

    // Null while no tutorial editor is open.
    auto* GetTutorialEditorWindow() const { return o.mTutoEditorWindow.get(); }
    const juce::File& GetLastFolder() const { return o.mLastFolder; }
    auto* GetPresetButton() const { return o.mPresetButton; }
    // The optional library button: only the editor's shortcuts press it.
    auto* GetLibButton() const { return o.mLibButton; }
    // The preset a step has chosen and that still waits for its delayed load; empty when no step
    // is pending.
    const std::string& GetPendingPresetPath() const { return o.mPendingPresetPath; }
    const Veloran::JuceVeloranLib::BrowserToolbarSettings& GetSettings() const { return o.mSettings; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SimpleBrowserToolbarPreset>
{
    Veloran::JuceVeloranLib::SimpleBrowserToolbarPreset& o;

    std::int32_t GetFilterMode() const { return o.mFilterMode; }
};
