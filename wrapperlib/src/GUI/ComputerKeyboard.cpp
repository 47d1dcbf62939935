#include "wrapperlib/src/GUI/ComputerKeyboard.h"

#include "wrapperlib/src/GUI/X11Window.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <algorithm>
#include <cctype>

namespace Veloran::WrapperLib
{
namespace
{
struct TableEntry
{
    int mScanCode;
    char mLetter; // on a US layout
    int mNote;
};
constexpr std::array<TableEntry, 15> kTable = {{{30, 'A', 48},
                                                {17, 'W', 49},
                                                {31, 'S', 50},
                                                {18, 'E', 51},
                                                {32, 'D', 52},
                                                {33, 'F', 53},
                                                {20, 'T', 54},
                                                {34, 'G', 55},
                                                {21, 'Y', 56},
                                                {35, 'H', 57},
                                                {22, 'U', 58},
                                                {36, 'J', 59},
                                                {37, 'K', 60},
                                                {24, 'O', 61},
                                                {38, 'L', 62}}};

char UsLetterOf(int scanCode)
{
    if (scanCode == ComputerKeyboard::kOctaveDownScanCode)
        return 'Z';
    if (scanCode == ComputerKeyboard::kOctaveUpScanCode)
        return 'X';
    for (const TableEntry& entry : kTable)
        if (entry.mScanCode == scanCode)
            return entry.mLetter;
    return 0;
}
} // namespace

void GlobalMouseHandler::globalFocusChanged(juce::Component* focused)
{
    // A pop-up menu (or anything else outside the editor) took the focus:
    // its key releases will not reach the editor.
    if (focused == nullptr || !mKeyboard.GetEditor().isParentOf(focused))
        mKeyboard.ReleaseAllNotes();
}

ComputerKeyboard::ComputerKeyboard(BaseController& controller, juce::Component& editor)
    : mController(controller), mEditor(editor), mEnabled(controller.IsStandaloneHost()), mFocusListener(*this)
{
    for (std::size_t i = 0; i < kTable.size(); ++i)
        mKeys[i] = Key{kTable[i].mScanCode, kTable[i].mNote, false, -1};
    mScanCodeDown = [](int scanCode) { return X11Window::IsScanCodeDown(scanCode); };
    mModifiers = [] { return juce::ModifierKeys::getCurrentModifiersRealtime(); };
    juce::Desktop::getInstance().addFocusChangeListener(&mFocusListener);
}

ComputerKeyboard::~ComputerKeyboard()
{
    juce::Desktop::getInstance().removeFocusChangeListener(&mFocusListener);
    stopTimer();
}

bool ComputerKeyboard::IsModifierHeld() const
{
    const juce::ModifierKeys modifiers = mModifiers();
    return modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown();
}

void ComputerKeyboard::Release(Key& key)
{
    key.mPressed = false;
    key.mKeyCode = -1;
    mController.PlayKeyboardNote(key.mNote + 12 * mOctave, false, true);
}

void ComputerKeyboard::ReleaseAllNotes()
{
    if (!mEnabled || IsModifierHeld())
        return;
    for (Key& key : mKeys)
        if (key.mPressed)
            Release(key);
}

void ComputerKeyboard::ReleaseKeysNoLongerDown()
{
    if (!mEnabled || IsModifierHeld())
        return;
    // The X server's key map, not the toolkit's record of the key events it
    // saw: a release it never saw still ends the note.
    for (Key& key : mKeys)
        if (key.mPressed && !mScanCodeDown(key.mScanCode))
            Release(key);
    for (int i = 0; i < 2; ++i)
        if (mOctaveKeyHeld[i] && !mScanCodeDown(i == 0 ? kOctaveDownScanCode : kOctaveUpScanCode))
        {
            mOctaveKeyHeld[i] = false;
            mOctaveKeyCode[i] = -1;
        }
}

void ComputerKeyboard::timerCallback()
{
    // Key releases do not reach the editor while a modal component runs, nor
    // when the host takes them: a held note is checked against the keys.
    // It runs only while a key is held: an idle editor wakes for nothing.
    ReleaseKeysNoLongerDown();
    if (!AnyKeyHeld())
        stopTimer();
}

bool ComputerKeyboard::AnyKeyHeld() const
{
    return mOctaveKeyHeld[0] || mOctaveKeyHeld[1] ||
           std::any_of(mKeys.begin(), mKeys.end(), [](const Key& key) { return key.mPressed; });
}

int ComputerKeyboard::FindScanCode(const juce::KeyPress& key) const
{
    // A held octave key's repeat steps the octave again, whatever else is
    // down (a note key still held after the step released its note).
    for (int i = 0; i < 2; ++i)
        if (mOctaveKeyHeld[i] && mOctaveKeyCode[i] == key.getKeyCode())
            return i == 0 ? kOctaveDownScanCode : kOctaveUpScanCode;
    // The toolkit's key press carries no scan code: the keys down now that
    // were not down before are the candidates; when several went down
    // together, the one whose letter the press names.
    int found = -1;
    int count = 0;
    const auto consider = [&](int scanCode, bool alreadyDown) {
        if (alreadyDown || !mScanCodeDown(scanCode))
            return;
        const int letter = std::toupper(key.getKeyCode() & 0xFF);
        if (count == 0 || UsLetterOf(scanCode) == letter)
            found = scanCode;
        ++count;
    };
    for (const Key& entry : mKeys)
        consider(entry.mScanCode, entry.mPressed);
    consider(kOctaveDownScanCode, mOctaveKeyHeld[0]);
    consider(kOctaveUpScanCode, mOctaveKeyHeld[1]);
    if (found < 0)
        for (const Key& entry : mKeys)
            if (entry.mPressed && entry.mKeyCode == key.getKeyCode())
                return entry.mScanCode; // the key's own repeat
    return found;
}

bool ComputerKeyboard::HandleKeyPress(const juce::KeyPress& key)
{
    if (!mEnabled || key.getModifiers().isAnyModifierKeyDown())
        return false;
    const int scanCode = FindScanCode(key);
    if (scanCode < 0)
        return false;
    if (scanCode == kOctaveDownScanCode || scanCode == kOctaveUpScanCode)
    {
        const bool down = scanCode == kOctaveDownScanCode;
        mOctaveKeyHeld[down ? 0 : 1] = true;
        mOctaveKeyCode[down ? 0 : 1] = key.getKeyCode();
        startTimer(kPollPeriodMs);
        if (down ? mOctave > kLowestOctave : mOctave < kHighestOctave)
        {
            ReleaseAllNotes();
            mOctave += down ? -1 : 1;
            return true;
        }
        // At the limit the key is not the keyboard's.
        return false;
    }
    for (Key& entry : mKeys)
        if (entry.mScanCode == scanCode)
        {
            if (!entry.mPressed)
            {
                entry.mPressed = true;
                entry.mKeyCode = key.getKeyCode();
                startTimer(kPollPeriodMs);
                mController.PlayKeyboardNote(entry.mNote + 12 * mOctave, true, false);
            }
            return true; // a repeat of a held key plays nothing more
        }
    return false;
}
} // namespace Veloran::WrapperLib
