/*
 * Lets the tests read and drive the window classes' own members without widening those classes'
 * interfaces. Each specialisation of TestAccess wraps a reference to one live object and hands out
 * its members. Tests reach them through Inside(object) and can nest the call, for example
 * Inside(Inside(*tab).GetFeatured()).GetItems(). Nothing here owns the wrapped object, so a
 * wrapper and the references taken from it are good only while that object lives. Getters that
 * return references show later changes, while those that return values are snapshots.
 */
#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/SoundDesignManager/Window/BottomInfoBar.h"
#include "juceveloranlib/src/SoundDesignManager/Window/DraggableListBox.h"
#include "juceveloranlib/src/SoundDesignManager/Window/SoundDesignerWindow.h"
#include "juceveloranlib/src/SoundDesignManager/Window/TabExport.h"
#include "juceveloranlib/src/SoundDesignManager/Window/TabOrganize.h"
#include "juceveloranlib/src/SoundDesignManager/Window/TabPresetValidator.h"
#include "juceveloranlib/src/SoundDesignManager/Window/TabUtils.h"
#include "juceveloranlib/src/SoundDesignManager/Window/TypeaheadEditor.h"
#include "juceveloranlib/src/SoundDesignManager/Window/ValidationGroups.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SoundDesignManager::BottomInfoBar>
{
    Veloran::JuceVeloranLib::SoundDesignManager::BottomInfoBar& o;

    // Colour and fade are copied out, so a test that waits for the flash to end must call again
    // after pumping the message loop.
    juce::Colour GetMessageColour() const { return o.mColour; }
    float GetFade() const { return o.mFade; }
    juce::TextButton& GetCancelButton() { return o.mCancel; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SoundDesignManager::InfoFeatured>
{
    Veloran::JuceVeloranLib::SoundDesignManager::InfoFeatured& o;

    // The live map, not a copy: a reference kept across Add or Remove shows the new counts. Copy
    // it to compare before with after.
    const std::map<std::string, int>& GetTypeCounts() const { return o.mTypes; }
    const std::map<std::string, int>& GetDesignerCounts() const { return o.mDesigners; }
    juce::String GetTypeText() const { return o.mTypeLabel.getText(); }
    juce::String GetDesignerText() const { return o.mDesignerLabel.getText(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SoundDesignManager::DraggableListBoxItem>
{
    Veloran::JuceVeloranLib::SoundDesignManager::DraggableListBoxItem& o;

    juce::TextButton& GetRemoveButton() { return o.mRemove; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SoundDesignManager::ToolbarSoundDesigner>
{
    Veloran::JuceVeloranLib::SoundDesignManager::ToolbarSoundDesigner& o;

    // Returned with the member's declared type, so Click can take it as a component.
    auto& GetPackSelector() { return o.mPackSelector; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SoundDesignManager::ContentWindow>
{
    Veloran::JuceVeloranLib::SoundDesignManager::ContentWindow& o;

    // Returned as a mutable reference because the fixture wraps it once more to install its spell
    // checker.
    auto& GetController() { return o.mController; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SoundDesignManager::SoundDesignerWindow>
{
    Veloran::JuceVeloranLib::SoundDesignManager::SoundDesignerWindow& o;

    auto& GetContent() { return o.mContent; }
    // Read through the content's display component rather than a stored name, so it gives the text
    // that component holds at the time of the call.
    std::string GetPartName() const { return o.mContent.GetPartNameDisplay().getText().toStdString(); }
    const std::map<std::int32_t, bool>& GetBuildRecord() const { return o.mBuildRecord; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SoundDesignManager::TabExport>
{
    Veloran::JuceVeloranLib::SoundDesignManager::TabExport& o;

    // Finds a button by its exact, case-sensitive caption; "Export to .CSV", for instance, is
    // compared with each button in turn until one matches. Renaming a caption therefore means
    // changing the tests that look it up.
    juce::TextButton& GetButton(const juce::String& text)
    {
        // The list holds pointers because an initializer list cannot hold references and the
        // buttons cannot be copied.
        for (juce::TextButton* button : {&o.mYaml, &o.mInApp, &o.mCsv, &o.mComments, &o.mSpell, &o.mImportFactory,
                                         &o.mImportDefault, &o.mSelectFolder})
            if (button->getButtonText() == text)
                return *button;
        // The return type is a reference and cannot express "not found", so an unmatched caption
        // yields mYaml.
        return o.mYaml;
    }
    juce::Label& GetFolderLabel() { return o.mFolder; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SoundDesignManager::FeaturedPresetList>
{
    Veloran::JuceVeloranLib::SoundDesignManager::FeaturedPresetList& o;

    auto& GetItems() { return o.mItems; }
    auto& GetList() { return o.mList; }
    juce::TextEditor& GetNameEditor() { return o.mName; }
    juce::TextButton& GetImportButton() { return o.mImport; }
    juce::TextButton& GetExportButton() { return o.mExport; }
    juce::TextButton& GetInfosButton() { return o.mInfos; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SoundDesignManager::TabOrganize>
{
    Veloran::JuceVeloranLib::SoundDesignManager::TabOrganize& o;

    auto& GetFeatured() { return o.mFeatured; }
    auto& GetCandidate() { return o.mCandidate; }
    auto& GetSource() { return o.mSource; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SoundDesignManager::TabPresetValidator>
{
    Veloran::JuceVeloranLib::SoundDesignManager::TabPresetValidator& o;

    // True from the moment a rebuild is requested until the message loop runs it. WaitForIdle
    // checks this together with the controller's idle state, since a task can be over while the
    // lists still show the old result.
    bool IsRebuildPending() const { return o.isUpdatePending(); }
    auto& GetErrors() { return o.mErrorsContainer; }
    auto& GetWarnings() { return o.mWarningsContainer; }
    juce::TextButton& GetExportButton() { return o.mExport; }
    juce::GroupComponent& GetErrorsFrame() { return o.mErrorsFrame; }
    juce::GroupComponent& GetWarningsFrame() { return o.mWarningsFrame; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SoundDesignManager::TabUtils>
{
    Veloran::JuceVeloranLib::SoundDesignManager::TabUtils& o;

    // These are the tab's own widgets, so text set or a click sent through them acts on the tab
    // itself.
    juce::TextEditor& GetAffixEditor() { return o.mAffix; }
    juce::ComboBox& GetAddCombo() { return o.mAdd; }
    juce::TextButton& GetAffixButton() { return o.mAffixOk; }
    juce::TextButton& GetCheckButton() { return o.mCheck; }
    auto& GetParameterField() { return o.mParameter; }
    juce::ComboBox& GetOperatorCombo() { return o.mOperator; }
    juce::TextEditor& GetValueEditor() { return o.mValue; }
    juce::TextButton& GetGetButton() { return o.mGet; }
    juce::TextButton& GetToVariationButton() { return o.mToVariation; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SoundDesignManager::TypeaheadEditor>
{
    Veloran::JuceVeloranLib::SoundDesignManager::TypeaheadEditor& o;

    // The editor keeps ownership. The pointer is null while no popup is held, and must not be kept
    // once the editor may have replaced or dropped its popup.
    auto* GetPopup() const { return o.mPopup.get(); }
    const std::vector<std::string>& GetCandidates() const { return o.mCandidates; }
    const std::vector<std::string>& GetSuggestions() const { return o.mSuggestions; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SoundDesignManager::LinePresetToValidate>
{
    Veloran::JuceVeloranLib::SoundDesignManager::LinePresetToValidate& o;

    juce::Label& GetLabel() { return o.mLabel; }
    juce::TextButton& GetFixButton() { return o.mFix; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SoundDesignManager::GroupPresetToValidate>
{
    Veloran::JuceVeloranLib::SoundDesignManager::GroupPresetToValidate& o;

    // Any nonzero value of mRepairable counts as repairable; the amount itself is not passed on.
    bool IsRepairable() const { return o.mRepairable != 0; }
    const std::string& GetHelpText() const { return o.mHelpText; }
    juce::String GetHeaderText() const { return o.mHeader.getText(); }
    juce::TextButton& GetFixAllButton() { return o.mFixAll; }
    juce::ToggleButton& GetToggle() { return o.mToggle; }
    juce::ListBox& GetList() { return o.mList; }
};
