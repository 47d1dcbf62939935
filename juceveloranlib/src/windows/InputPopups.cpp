/*
 * Builds and runs three pop-ups on one shared frame: a progress display with Cancel, a text
 * question and an editable combobox question. Each Create goes through Make, while the parts are
 * looked up later in UpdateAfterChildrenLoading, where FindComponents must come before any
 * SetButton because it ends in a Reset. Button clicks pass from OnClick to OnComponentClicked,
 * which runs the button's callback and then decides about hiding; Return reaches the same
 * callbacks by a separate path. In the two pop-ups with an entry, Show starts a timer that hands
 * over the focus once, and Hide stops it.
 */
#include "juceveloranlib/src/windows/InputPopups.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"

#include <cctype>

namespace Veloran::JuceVeloranLib
{
using DeclarativeUI::SmartComponent;

namespace
{
constexpr int kFocusDelayMs = 500;
constexpr int kComboboxTextLength = 32;

// Moves two indices inwards over white space: " ab " gives begin 1 and end 3, so "ab". A text of
// white space alone ends with begin equal to end and gives an empty string. The casts are needed
// because std::isspace is undefined for negative char values, which UTF-8 bytes can be.
std::string Trimmed(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])) != 0)
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])) != 0)
        --end;
    return text.substr(begin, end - begin);
}

bool NoModifiers(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    return !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
}
} // namespace

// ---- The shared frame -------------------------------------------------------------------------------

InputPopupBase::InputPopupBase(const std::string& name, std::uint8_t flags) : ZTopLevelComponent(name, flags) {}

InputPopupBase::~InputPopupBase() = default;

void InputPopupBase::UpdateChildrenBounds()
{
    // ResizeToFitMessage changes the message before the pop-up, so a layout in between would mix
    // old and new heights. With a pop-up of 200 and a message going from 100 to 65, it would
    // record 135 instead of 100 as the height of everything else.
    if (mResizing)
        return;
    ZTopLevelComponent::UpdateChildrenBounds();
    mNonMessageHeight = getHeight() - (mMessageComponent != nullptr ? mMessageComponent->getHeight() : 0);
}

// Popup must be constructible from a name alone. The template body is visible only in this source
// file, so the Create functions that use it are defined here too.
template <class Popup>
std::unique_ptr<Popup> InputPopupBase::Make(const XmlTools::Node* node, const std::string& name,
                                            DeclarativeUI::UIBuilderContext& context)
{
    auto popup = std::make_unique<Popup>(name);
    // A popup follows the editor's scale unless its attributes say otherwise.
    popup->mResizeMode = kResizeModeScale;
    popup->ReadTopLevelAttributes(node, name, context);
    return popup;
}

// ---- ProgressBarPopup ------------------------------------------------------------------------------

ProgressBarPopup::ProgressBarPopup(const std::string& name) : InputPopupBase(name, kDarkeningParent) {}

std::unique_ptr<ProgressBarPopup> ProgressBarPopup::Create(const XmlTools::Node* node, const std::string& name,
                                                           DeclarativeUI::UIBuilderContext& context)
{
    return Make<ProgressBarPopup>(node, name, context);
}

void ProgressBarPopup::UpdateAfterChildrenLoading()
{
    ZTopLevelComponent::UpdateAfterChildrenLoading();
    // Fills mButtons and resets them. Before this call SetButton would find no button and return
    // without storing the callback.
    FindComponents();
    mProgressBar = dynamic_cast<IPopupProgressBar*>(FindChild(GetName() + " ProgressBar", true));
    if (mProgressBar == nullptr)
        VELORAN_THROW("Missing mandatory ProgressBar in ProgressBarPopup");
    // Replaces the "Ok" that Reset gave to the first button. With closesPopup false, the true
    // returned by the callback does not hide the pop-up. The flag is set before the callback runs,
    // so IsCancelled already answers true inside it.
    SetButton(
        0, "Cancel",
        [this] {
            mCancelled = true;
            if (mCancelCallback)
                mCancelCallback();
            return true;
        },
        true, false);
}

void ProgressBarPopup::OnClick(SmartComponent* component, const juce::MouseEvent&)
{
    OnComponentClicked(component);
}

// ---- TextInputPopup -----------------------------------------------------------------------------------

TextInputPopup::TextInputPopup(const std::string& name) : InputPopupBase(name, kDarkeningParent) {}

TextInputPopup::~TextInputPopup()
{
    // The pop-up can be destroyed within the half second in which the focus timer is still
    // pending.
    stopTimer();
}

std::unique_ptr<TextInputPopup> TextInputPopup::Create(const XmlTools::Node* node, const std::string& name,
                                                       DeclarativeUI::UIBuilderContext& context)
{
    return Make<TextInputPopup>(node, name, context);
}

void TextInputPopup::UpdateAfterChildrenLoading()
{
    ZTopLevelComponent::UpdateAfterChildrenLoading();
    FindComponents();
    // This child has a fixed name, unlike the title, message and buttons, whose names start with
    // the pop-up's own name.
    mTextBox = FindChild("TextInputPopup Text Entry", true);
    mEntry = dynamic_cast<IPopupTextEntry*>(mTextBox);
    if (mEntry == nullptr)
    {
        // Keeps the two pointers in step: a non-null mTextBox implies a non-null mEntry.
        // OnTextReturnKey relies on this, as it checks the first and uses the second.
        mTextBox = nullptr;
        VELORAN_THROW("Missing mandatory TextBox in TextInputPopup");
    }
    mTextBox->AddListener(this);
    // The callback is looked up at the click, so SetValidateCallback works later without setting
    // the button again. A false answer keeps the pop-up open for another try; without a callback
    // any text is accepted.
    SetButton(
        0, "Ok", [this] { return mValidateCallback ? mValidateCallback(Trimmed(mEntry->GetEntryText())) : true; }, true,
        true);
    SetButton(
        1, "Cancel", [] { return true; }, true, true);
}

// Reuses the loaded pop-up without calling Reset, which would replace the validating Ok callback
// with one that accepts everything. Show comes last, so the title, text, limits and callbacks are
// in place when the pop-up opens.
void TextInputPopup::AskName(const std::string& title, juce::juce_wchar glyph, const std::string& initial,
                             int maximumLength, ValidateCallback validate, std::function<void()> cancelled)
{
    SetTitle(title);
    // The opener's icon goes on the title, when the title is a button.
    if (mTitleButton != nullptr)
        mTitleButton->SetPopupIconText(glyph != 0 ? juce::String::charToString(glyph).toStdString() : std::string());
    if (mEntry != nullptr)
    {
        mEntry->SetEntryText(initial);
        mEntry->SetEntryRestrictions(maximumLength, kPopupNameCharacters);
    }
    SetValidateCallback(std::move(validate));
    // A cancel callback of an earlier use never runs for this one.
    SetCancelCallback(std::move(cancelled));
    Show();
}

void TextInputPopup::SetCancelCallback(std::function<void()> callback)
{
    mCancelCallback = std::move(callback);
    // The Cancel set at loading knows nothing of mCancelCallback, so the button is set again here.
    // The callback runs before the pop-up hides, and an empty one just closes it.
    SetButton(
        1, "Cancel",
        [this] {
            if (mCancelCallback)
                mCancelCallback();
            return true;
        },
        true, true);
}

void TextInputPopup::OnClick(SmartComponent* component, const juce::MouseEvent&)
{
    // OnComponentClicked treats whatever is not one of its buttons as an outside click, which by
    // default closes the pop-up. Without this return, clicking into the entry would do so.
    if (component != nullptr && component == mTextBox)
        return;
    OnComponentClicked(component);
}

void TextInputPopup::OnTextReturnKey(SmartComponent* component)
{
    if (component == nullptr || component != mTextBox)
        return;
    // The validate callback may delete the pop-up; the safe pointer then turns null and Hide is
    // not called on a dead object.
    const juce::Component::SafePointer<TextInputPopup> alive(this);
    const bool accepted = mValidateCallback ? mValidateCallback(mEntry->GetEntryText()) : true;
    if (alive != nullptr && accepted)
        Hide();
}

void TextInputPopup::Show()
{
    ZTopLevelComponent::Show();
    if (mTextBox != nullptr)
        startTimer(kFocusDelayMs);
}

void TextInputPopup::Hide()
{
    // A pop-up closed before the half second is over must not activate its entry afterwards.
    stopTimer();
    ZTopLevelComponent::Hide();
    if (mEntry != nullptr)
        mEntry->SetEntryActive(false);
}

void TextInputPopup::timerCallback()
{
    // A JUCE timer repeats until stopped; this makes it fire once per opening.
    stopTimer();
    if (mEntry == nullptr)
        return;
    mEntry->SetEntryActive(true);
    mEntry->MoveCaretToEnd();
}

// ---- BrowserComboboxMessagePopup ----------------------------------------------------------------------

BrowserComboboxMessagePopup::BrowserComboboxMessagePopup(const std::string& name)
    : InputPopupBase(name, kCloseOnEscape | kDarkeningParent | kCenterOnOpening)
{}

BrowserComboboxMessagePopup::~BrowserComboboxMessagePopup()
{
    stopTimer();
}

std::unique_ptr<BrowserComboboxMessagePopup> BrowserComboboxMessagePopup::Create(
    const XmlTools::Node* node, const std::string& name, DeclarativeUI::UIBuilderContext& context)
{
    return Make<BrowserComboboxMessagePopup>(node, name, context);
}

void BrowserComboboxMessagePopup::UpdateAfterChildrenLoading()
{
    ZTopLevelComponent::UpdateAfterChildrenLoading();
    FindComponents();
    mCombobox = FindChild("BrowserComboboxMessagePopup Save Pack Selector", true);
    auto* combobox = dynamic_cast<IPopupCombobox*>(mCombobox);
    if (combobox == nullptr)
    {
        mCombobox = nullptr;
        VELORAN_THROW("Missing mandatory BrowserCombobox in BrowserComboboxMessagePopup");
    }
    // May be null, unlike the combobox itself. CurrentText then gives an empty string, and Ok
    // hands over the default value.
    mComboTextBox = combobox->GetComboTextBox();
    mCombobox->AddListener(this);
    if (mComboTextBox != nullptr)
    {
        mComboTextBox->AddListener(this);
        if (auto* entry = dynamic_cast<IPopupTextEntry*>(mComboTextBox))
            entry->SetEntryRestrictions(kComboboxTextLength, kPopupNameCharacters);
    }
    SetButton(
        0, "Ok",
        [this] {
            const std::string text = CurrentText();
            if (mValueCallback)
                mValueCallback(text.empty() ? mDefaultValue : text);
            return true;
        },
        true, true);
    SetButton(
        1, "Cancel", [] { return true; }, true, true);
}

// The cast of a null pointer gives null, so a missing text box reads as empty. The text is not
// trimmed: a single blank counts as text and does not select the default value.
std::string BrowserComboboxMessagePopup::CurrentText() const
{
    const auto* entry = dynamic_cast<const IPopupTextEntry*>(mComboTextBox);
    return entry != nullptr ? entry->GetEntryText() : std::string();
}

void BrowserComboboxMessagePopup::OnClick(SmartComponent* component, const juce::MouseEvent&)
{
    // Only the two buttons close it: never the combobox, its list or the darkened background.
    if (component != nullptr && (component == GetButton(0) || component == GetButton(1)))
        OnComponentClicked(component);
}

// The Return counterpart of the Ok button. It does not pass through OnComponentClicked, so it
// hides the pop-up itself, unless the callback has deleted it.
void BrowserComboboxMessagePopup::Confirm()
{
    const std::string text = CurrentText();
    const juce::Component::SafePointer<BrowserComboboxMessagePopup> alive(this);
    if (mValueCallback)
        mValueCallback(text.empty() ? mDefaultValue : text);
    if (alive != nullptr)
        Hide();
}

void BrowserComboboxMessagePopup::OnTextReturnKey(SmartComponent* component)
{
    // The sender is matched by name rather than by pointer.
    if (component == nullptr || mComboTextBox == nullptr || component->GetName() != mComboTextBox->GetName())
        return;
    Confirm();
}

bool BrowserComboboxMessagePopup::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::returnKey && NoModifiers(key))
        Confirm();
    else if (key.getKeyCode() == juce::KeyPress::escapeKey && NoModifiers(key))
    {
        // The flag is read at the key press. When it is not set, Escape does nothing but is still
        // consumed.
        if ((mBehaviourFlags & kCloseOnEscape) != 0)
            Hide();
    }
    else
        SmartComponent::keyPressed(key);
    // Reports each key as handled, whatever the base class answered, so JUCE does not offer it to
    // the parent components.
    return true;
}

void BrowserComboboxMessagePopup::Show()
{
    ZTopLevelComponent::Show();
    if (mCombobox != nullptr)
        startTimer(kFocusDelayMs);
}

void BrowserComboboxMessagePopup::Hide()
{
    stopTimer();
    ZTopLevelComponent::Hide();
}

void BrowserComboboxMessagePopup::timerCallback()
{
    stopTimer();
    if (auto* entry = dynamic_cast<IPopupTextEntry*>(mComboTextBox))
        entry->SetEntryActive(true);
    // The pop-up takes the focus itself so that keyPressed receives Return and Escape. JUCE
    // expects a component to be showing when it grabs the focus, and the pop-up may be hidden
    // along with a parent by now.
    if (isShowing())
        grabKeyboardFocus();
}
} // namespace Veloran::JuceVeloranLib
