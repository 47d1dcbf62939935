/*
 * Gives the GUI tests access to private and protected state of the window classes through
 * specialisations of TestAccess, which the classes admit with VELORAN_TESTS_LOOK_INSIDE. Each one
 * wraps a reference to a live object, so the object has to outlive the wrapper, and what it
 * returns shows the current state, not a snapshot. Nearly everything here reads; SetCheckbox is
 * the part that changes an object.
 */
#pragma once

// What the tests read inside this folder's classes.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/windows/AccessibilityLayersManager.h"
#include "juceveloranlib/src/windows/Dialog.h"
#include "juceveloranlib/src/windows/MessagePopup.h"
#include "juceveloranlib/src/windows/SampleMissingPopup.h"
#include "juceveloranlib/src/windows/TopLevelComponent.h"
#include "juceveloranlib/src/windows/Window.h"

#include <string>
#include <utility>
#include <vector>

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::VeloranDialog>
{
    Veloran::JuceVeloranLib::VeloranDialog& o;

    juce::Label& GetDescription() const { return o.mDescription; }
    bool IsDialogOpen() const { return o.mWindow != nullptr; }
    // The dialog keeps the ownership, so the pointer is good only as long as mWindow holds that
    // object. It is null exactly when IsDialogOpen returns false.
    Veloran::JuceVeloranLib::VeloranDialog::TempDialog* GetWindow() const { return o.mWindow.get(); }
    int GetActionButtonCount() const { return static_cast<int>(o.mActionButtons.size()); }
    juce::Component& GetTransparentPanel() { return o.mTransparentPanel; }
    const std::string& GetTitle() const { return o.mTitle; }
    bool IsModal() const { return o.mModal; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TopLevelPanel>
{
    Veloran::JuceVeloranLib::TopLevelPanel& o;

    // TopLevelPanel declares no such field itself; this is the colour it inherits from its
    // SmartComponent base.
    const juce::Colour& GetOverlayColour() const { return o.mOpenGLOverlayColour; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::AccessibilityLayersManager>
{
    Veloran::JuceVeloranLib::AccessibilityLayersManager& o;

    Veloran::JuceVeloranLib::AccessibilityLayer* GetMainLayer() const { return o.mMainLayer; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::AccessibilityLayer>
{
    Veloran::JuceVeloranLib::AccessibilityLayer& o;

    // Starting from GetMainLayer, a test can walk the tree by wrapping each child in turn. This is
    // the live list, so copy it before doing something that adds or removes layers during a loop.
    const std::vector<Veloran::JuceVeloranLib::AccessibilityLayer*>& GetChildren() const { return o.mChildren; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::IMessagePopup>
{
    Veloran::JuceVeloranLib::IMessagePopup& o;

    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetCheckbox() const { return o.mCheckbox; }
    int GetNonMessageHeight() const { return o.mNonMessageHeight; }
    // Turns the checkbox on: its text, the callback run when the pop-up closes
    // through one of the listed buttons while the box is ticked.
    void SetCheckbox(const std::string& text, Veloran::JuceVeloranLib::IMessagePopup::Callback callback,
                     std::vector<int> buttonIndices)
    {
        // The state is stored first and without conditions, so it is set even in a pop-up that has
        // no checkbox or label; the two null checks below guard only the widgets.
        o.mCheckboxEnabled = true;
        o.mCheckboxCallback = std::move(callback);
        o.mCheckboxButtonIndices = std::move(buttonIndices);
        if (o.mCheckbox != nullptr)
        {
            // A checkbox component that is not an IPopupButton is just shown, without becoming
            // toggleable.
            if (auto* box = dynamic_cast<Veloran::JuceVeloranLib::IPopupButton*>(o.mCheckbox))
                box->SetPopupToggleable(true);
            o.mCheckbox->setVisible(true);
        }
        if (o.mCheckboxText != nullptr)
        {
            o.mCheckboxText->SetText(text);
            o.mCheckboxText->setVisible(true);
        }
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::SampleMissingPopup>
{
    Veloran::JuceVeloranLib::SampleMissingPopup& o;

    const std::vector<Veloran::JuceVeloranLib::SampleMissingPopup::MissingSampleRow>& GetRows() const
    {
        return o.mRows;
    }
    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetOkButton() const { return o.mOkButton; }
    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetRowButton(std::size_t index) const
    {
        // An index past the end gives null instead of undefined behaviour: with two buttons, index
        // 2 returns nullptr. Tests can therefore probe for a row that should not exist.
        return index < o.mRowButtons.size() ? o.mRowButtons[index].get() : nullptr;
    }
    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent* GetRowPathBox(std::size_t index) const
    {
        return index < o.mRowPathBoxes.size() ? o.mRowPathBoxes[index].get() : nullptr;
    }
};

// IsOpen needs both parts, since the component can be visible without its covering panel.
// isVisible looks at a component's own flag only, so a hidden parent does not make it false.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ZTopLevelComponent>
{
    Veloran::JuceVeloranLib::ZTopLevelComponent& o;

    // Open: visible and showing its panel.
    bool IsOpen() const { return o.isVisible() && o.mTransparentPanel.isVisible(); }
    // A combination of bits, to be tested with a mask: a ZWindow starts with 16 for
    // kCenterOnOpening, and adding kCloseOnClick makes 17.
    std::uint8_t GetBehaviourFlags() const { return o.mBehaviourFlags; }
    const juce::Colour& GetDarkeningColour() const { return o.mDarkeningColour; }
    Veloran::JuceVeloranLib::TopLevelPanel& GetTransparentPanel() { return o.mTransparentPanel; }
    const Veloran::JuceVeloranLib::ReferencePosition& GetConfiguredPosition() const { return o.mConfiguredPosition; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ZWindow>
{
    Veloran::JuceVeloranLib::ZWindow& o;

    // Works both before and after the button becomes a smart child, because the raw pointer is set
    // in the constructor and does not change when the ownership moves.
    Veloran::JuceVeloranLib::DeclarativeUI::SmartComponent& GetCloseButton() const { return *o.mCloseButton; }
};
