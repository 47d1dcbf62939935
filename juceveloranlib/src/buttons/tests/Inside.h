/*
 * Lets tests ask about state that the button classes don't offer through their public methods.
 * Apart from the one for the mouse handler, each specialisation wraps a reference to a live
 * object, which must outlive it, and reads the current value at each call.
 */
#pragma once

// What the tests read inside the buttons.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/ButtonControlled.h"
#include "juceveloranlib/src/buttons/Combobox.h"
#include "juceveloranlib/src/buttons/ConfirmationButton.h"
#include "juceveloranlib/src/buttons/TextBox.h"

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Button>
{
    Veloran::JuceVeloranLib::Button& o;

    // A reference into the button, so later changes show through it.
    const Veloran::JuceVeloranLib::Button::IconAttributes& GetIcon() const { return o.mIcon; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ButtonControlled>
{
    Veloran::JuceVeloranLib::ButtonControlled& o;

    // Not const: a test can drive the timer as well as read it.
    Veloran::JuceVeloranLib::ButtonTimerReset& GetResetTimer() { return o.mResetTimer; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::Combobox>
{
    Veloran::JuceVeloranLib::Combobox& o;

    bool IsItemDisabled(int item) const
    {
        // An item outside the list counts as not disabled: with two flags, both -1 and 2 give
        // false.
        return item >= 0 && static_cast<std::size_t>(item) < o.mDisabledItems.size() &&
               o.mDisabledItems[static_cast<std::size_t>(item)];
    }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::ConfirmationButton>
{
    Veloran::JuceVeloranLib::ConfirmationButton& o;

    bool HasSavedPress() const { return o.mSavedPress != nullptr; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TextBox>
{
    Veloran::JuceVeloranLib::TextBox& o;

    // Reads a flag separate from the one behind IsOpen; true here doesn't mean that the editor is
    // open.
    bool IsEditing() const { return o.mEditable; }
    bool IsOpen() const { return o.mEditorOpen; }
};

template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::TextBoxControlled>
{
    Veloran::JuceVeloranLib::TextBoxControlled& o;

    // The base's flags need the TextBox specialisation on the same object.
    bool IsGestureOpen() const { return o.mGestureOpen; }
};

// Holds no object, since one handler serves the whole process: the answer covers every text box
// alive, not just the one under test.
template <>
struct Veloran::TestAccess<Veloran::JuceVeloranLib::GlobalMouseHandler>
{
    // Whether the process's handler listens to the desktop's mouse-downs.
    static bool IsListening() { return Veloran::JuceVeloranLib::GlobalMouseHandler::Shared().mListening; }
};
