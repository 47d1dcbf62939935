#pragma once

// The computer keyboard played as notes in the standalone application: one
// row and a half of letter keys make a chromatic octave and a half, matched by
// the keys' hardware scan codes (the same notes whatever the keyboard layout),
// Z and X move the octave. Notes are released when the editor loses the focus,
// when the focus goes elsewhere (a pop-up menu), and, while a modal component
// runs (key releases do not reach the editor then), once their keys are up.
// Message thread only.

#include "basictools/TestAccess.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>

namespace Veloran::WrapperLib
{
class BaseController;
class ComputerKeyboard;

// Releases the notes when the focus moves out of the editor.
class GlobalMouseHandler final : public juce::FocusChangeListener
{
public:
    explicit GlobalMouseHandler(ComputerKeyboard& keyboard) : mKeyboard(keyboard) {}
    void globalFocusChanged(juce::Component* focused) override;

private:
    ComputerKeyboard& mKeyboard;
};

class ComputerKeyboard final : private juce::Timer
{
public:
    static constexpr int kPollPeriodMs = 50;
    static constexpr int kOctaveDownScanCode = 44;
    static constexpr int kOctaveUpScanCode = 45;
    static constexpr int kLowestOctave = -3;
    static constexpr int kHighestOctave = 2;

    struct Key
    {
        int mScanCode = -1;
        int mNote = 0;
        bool mPressed = false;
        int mKeyCode = -1;
    };
    // Whether the key of a scan code is down now (the X server's key map by default).
    using ScanCodeReader = std::function<bool(int scanCode)>;
    // The modifiers held now (the toolkit's state by default).
    using ModifierReader = std::function<juce::ModifierKeys()>;

    // editor: the component whose descendants keep the notes when they take
    // the focus.
    ComputerKeyboard(BaseController& controller, juce::Component& editor);
    ~ComputerKeyboard() override;

    juce::Component& GetEditor() const { return mEditor; }

    // The press of the editor's key handling: true when the keyboard used it
    // (a note, a repeat, an octave step).
    bool HandleKeyPress(const juce::KeyPress& key);
    void ReleaseAllNotes();
    void ReleaseKeysNoLongerDown();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void timerCallback() override;
    // The table key or octave key that went down with this press, or -1.
    int FindScanCode(const juce::KeyPress& key) const;
    bool IsModifierHeld() const;
    bool AnyKeyHeld() const;
    void Release(Key& key);

    BaseController& mController;
    juce::Component& mEditor;
    int mOctave = 0;
    std::array<Key, 15> mKeys;
    bool mEnabled = false;
    bool mOctaveKeyHeld[2] = {false, false};
    // The key codes of the presses that stepped the octave (-1: none).
    int mOctaveKeyCode[2] = {-1, -1};
    ScanCodeReader mScanCodeDown;
    ModifierReader mModifiers;
    GlobalMouseHandler mFocusListener;
};
} // namespace Veloran::WrapperLib
