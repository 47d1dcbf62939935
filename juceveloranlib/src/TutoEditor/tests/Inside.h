/*
 * Gives tests access to private widgets and state of the editor's classes through specialisations
 * of TestAccess. Each one wraps a reference to a live object, mostly handing out its members
 * themselves, so a test can press the real buttons and read the real labels. A specialisation has
 * to be visible before TestAccess is first used for its class, so tests include this header ahead
 * of such use.
 */
#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/TutoEditor/ContentWindow.h"
#include "juceveloranlib/src/TutoEditor/SubstepComponent.h"
#include "juceveloranlib/src/TutoEditor/TutoEditorController.h"
#include "juceveloranlib/src/TutoEditor/TutoEditorToolbar.h"
#include "juceveloranlib/src/TutoEditor/TutoStepEditor.h"
#include "juceveloranlib/src/TutoEditor/TutoStepItem.h"
#include "juceveloranlib/src/windows/Dialog.h"
#include "juceveloranlib/src/windows/tests/gui/Inside.h"

// An aggregate, made by bracing the object, which must outlive it. A click on the item or its
// "Remove" button rebuilds the step list and deletes the item, so references taken from here end
// with that click.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TutoEditor::TutoStepItem>
{
    Veloran::JuceVeloranLib::TutoEditor::TutoStepItem& o;

    juce::Label& GetStepLabel() { return o.mStep; }
    bool IsCurrent() const { return o.mCurrent; }
    juce::Label& GetTitleLabel() { return o.mTitle; }
    juce::TextButton& GetRemoveButton() { return o.mRemove; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TutoEditor::ContentWindow>
{
    Veloran::JuceVeloranLib::TutoEditor::ContentWindow& o;

    Veloran::JuceVeloranLib::TutoEditor::TutoEditorToolbar& GetToolbar() { return o.mToolbar; }
    // The vector may be kept as long as the window, but its items are replaced when the list
    // changes; fetch an item again after each such step.
    const std::vector<std::unique_ptr<Veloran::JuceVeloranLib::TutoEditor::TutoStepItem>>& GetStepItems() const
    {
        return o.mItems;
    }
    juce::TextButton& GetNewStepButton() { return o.mNewStep; }
    juce::TextButton& GetMoveUpButton() { return o.mMoveUp; }
    juce::TextButton& GetMoveDownButton() { return o.mMoveDown; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TutoEditor::SubstepComponent>
{
    Veloran::JuceVeloranLib::TutoEditor::SubstepComponent& o;

    juce::TextButton& GetRemoveButton() { return o.mRemove; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TutoEditor::TutoEditorController>
{
    Veloran::JuceVeloranLib::TutoEditor::TutoEditorController& o;

    const std::vector<Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent*>& GetHighlighted() const
    {
        return o.mHighlighted;
    }
    const std::string& GetPresetsFolder() const { return o.mPresetsFolder; }
    const std::string& GetTutoPath() const { return o.mTutoPath; }
    // Assigns the bare pointer, so the caller keeps the manager alive for as long as the
    // controller may use it.
    void SetPresetManager(Veloran::JuceVeloranLib::IPresetManager* presetManager) { o.mPresetManager = presetManager; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TutoEditor::TutoEditorToolbar>
{
    Veloran::JuceVeloranLib::TutoEditor::TutoEditorToolbar& o;

    juce::TextButton& GetMenuButton() { return o.mMenu; }
    juce::Label& GetTitleLabel() { return o.mTitle; }
    juce::TextButton& GetSaveButton() { return o.mSave; }
    juce::Label& GetPromptLabel() { return o.mPrompt; }
    juce::TextEditor& GetNameField() { return o.mName; }
    // Belongs to the name prompt; it reads "Save" just as the bar's own button does.
    juce::TextButton& GetConfirmButton() { return o.mConfirm; }
    juce::TextButton& GetCancelButton() { return o.mCancel; }
    juce::Label& GetNameExistsLabel() { return o.mNameExists; }
    juce::TextButton& GetYesButton() { return o.mYes; }
    juce::TextButton& GetNoButton() { return o.mNo; }
    juce::Label& GetDeleteLabel() { return o.mDeleteLabel; }
    // Null while there is no converter dialog. The toolbar keeps ownership.
    Veloran::JuceVeloranLib::VeloranDialog* GetConverterDialog() const { return o.mConverter.get(); }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TutoEditor::TutoStepEditor>
{
    Veloran::JuceVeloranLib::TutoEditor::TutoStepEditor& o;

    // This is the caption, such as "Step 3 title"; the title itself is in GetTitleEditor.
    juce::Label& GetTitleLabel() { return o.mTitleLabel; }
    juce::TextEditor& GetTitleEditor() { return o.mTitle; }
    juce::TextButton& GetAddTextButton() { return o.mAddText; }
    juce::TextButton& GetComponentSelectionButton() { return o.mComponentSelection; }
    juce::TextButton& GetZonesButton() { return o.mZones; }
    juce::TextButton& GetCheckSpellButton() { return o.mCheckSpell; }
    // Rows run from 0 to 5, and the index is not checked.
    juce::TextButton& GetRowButton(int row) { return o.mRowButtons[static_cast<std::size_t>(row)]; }
    juce::ComboBox& GetRowSlot(int row) { return o.mRowSlots[static_cast<std::size_t>(row)]; }
    // OnTutoChanged replaces the rows, so a row pointer taken before a press on "Add Text" is dead
    // after it.
    const std::vector<std::unique_ptr<Veloran::JuceVeloranLib::TutoEditor::SubstepComponent>>& GetTextRows() const
    {
        return o.mTextRows;
    }
    // Filled by a spell check, which deletes the labels of the previous one.
    const std::vector<std::unique_ptr<juce::Label>>& GetWarningLabels() const { return o.mWarnings; }
};
