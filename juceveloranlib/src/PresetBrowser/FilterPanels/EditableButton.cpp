/*
 * Extends Button with in-place text editing, shortened display of long texts and a small delete
 * glyph. A mouse release on an editable button lays a text box over the label, created on first
 * use. Return and focus loss take the typed text and Escape drops it, all through FinishEdit,
 * which reads the editor before StopEditing empties and hides it. While shortening is on, the
 * whole text lives in mFullText and the base class holds only the shown form, so GetText must be
 * used to read the real value.
 */
#include "juceveloranlib/src/PresetBrowser/FilterPanels/EditableButton.h"

#include "basictools/CSingleton.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/graphics/ZFont.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
const char* const kNameAllowedCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

namespace
{
// The private-use cross of the icon font, drawn smaller than other glyphs.
const juce::juce_wchar kCrossGlyph = 0xE905;

// Decodes by byte count, so one multi-byte glyph becomes one character. SetText relies on this to
// count characters, and AddDeleteButton to recognise the cross.
juce::String Utf8(const std::string& text)
{
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}
} // namespace

EditableButton::EditableButton(const std::string& name, bool editable) : Button(name, true), mEditable(editable) {}

// The listener goes first, so that no editor callback reaches this object while its members are
// being torn down.
EditableButton::~EditableButton()
{
    mDeleteButton.reset();
    if (mTextEditor != nullptr)
    {
        mTextEditor->GetEditor().removeListener(this);
        removeChildComponent(mTextEditor.get());
        mTextEditor.reset();
    }
}

std::unique_ptr<EditableButton> EditableButton::Create(const XmlTools::Node* node, const std::string& name,
                                                       DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const std::string nodeName(DeclarativeUI::NameOf(node));
    // Looks the attribute up with both the node and its predefined style, and takes the fallback
    // only when neither lookup yields one.
    const auto flag = [&](std::string_view attribute, bool fallback) {
        const XmlTools::Attribute* a = DeclarativeUI::FindAttribute(attribute, node, style);
        return a != nullptr ? AttributeReading::Flag(a, nodeName, name) : fallback;
    };
    const ToggleAttributes toggles = GetToggleAttribute(node, context);
    const bool editable = flag("editable", false);
    auto button = std::make_unique<EditableButton>(name, editable);
    button->SetToggleAttributes(toggles);
    // Unset, the toggled-on border falls back to the plain border once loaded.
    button->mBorderColourActive = juce::Colour(0x00FFFFFFu);
    // No editor exists yet: the limits are stored and reach the text box when CreateEditor builds
    // it.
    button->SetInputRestrictions(32, kNameAllowedCharacters);
    // Presence is tested first, so a missing attribute leaves the member at its default instead of
    // forcing it to false.
    if (DeclarativeUI::FindAttribute("respect-text-display", node, style) != nullptr)
        button->mRespectTextDisplay = flag("respect-text-display", false);
    return button;
}

// ---- Text ----------------------------------------------------------------------------------------------------

void EditableButton::SetText(std::string_view text)
{
    // While this flag is set, GetText returns the base class's text, so a call made from within
    // Button::SetText sees the string being shown and not mFullText.
    mSettingText = true;
    const std::string whole(text);
    const std::int32_t n = mNbCharBeforeEllipsize;
    if (n <= 0)
        Button::SetText(whole);
    else
    {
        mFullText = whole;
        // Fewer than four kept characters cannot show both ends: 4 is the least.
        const int kept = std::max(n, 4);
        const juce::String full = Utf8(whole);
        // With a limit of 10, the 16 characters of "Deep Ambient Pad" keep their first 6 and last
        // 4 and show as "Deep A... Pad". A text of 10 characters or fewer is shown whole.
        if (full.length() > kept)
        {
            const juce::String shown = full.substring(0, kept - 4) + "..." + full.substring(full.length() - 4);
            Button::SetText(shown.toStdString());
        }
        else
            Button::SetText(whole);
    }
    mSettingText = false;
}

const std::string& EditableButton::GetText() const
{
    if (mNbCharBeforeEllipsize > 0 && !mSettingText)
        return mFullText;
    return mText;
}

void EditableButton::SetFont(const juce::Font& font)
{
    Button::SetFont(font);
    if (mTextEditor != nullptr)
        mTextEditor->SetFont(font);
}

void EditableButton::SetNbCharBeforeEllipsize(std::int32_t count)
{
    // The text must be read before the count changes, because GetText chooses its source by the
    // count. Going from 10 to 0 the other way round would return the shortened form and lose the
    // whole text.
    const std::string whole = GetText();
    mNbCharBeforeEllipsize = count;
    SetText(whole);
}

void EditableButton::SetInputRestrictions(std::int32_t maxLength, const std::string& allowed)
{
    mMaxLength = maxLength;
    mAllowedCharacters = allowed;
    if (mTextEditor != nullptr)
        mTextEditor->SetInputRestrictions(mMaxLength, mAllowedCharacters);
}

void EditableButton::SetEditable(bool editable)
{
    mEditable = editable;
    if (mTextEditor == nullptr)
        return;
    mTextEditor->SetEditing(editable);
    // Closes an open editor directly through StopEditing, which does not copy the typed text into
    // the button.
    if (!editable && mTextEditor->isVisible())
        StopEditing();
}

// ---- Editing ---------------------------------------------------------------------------------------------------

void EditableButton::CreateEditor()
{
    TextBox::TextBoxAttributes attributes;
    attributes.mEditable = mEditable;
    mTextEditor = std::make_unique<TextBox>(getName().toStdString() + "_textEditor", attributes);
    mTextEditor->setEnabled(false);
    mTextEditor->setVisible(false);
    mTextEditor->SetFont(mFont);
    juce::TextEditor& editor = mTextEditor->GetEditor();
    editor.setColour(juce::TextEditor::highlightColourId, mStateTextColours[0]);
    // The alpha is forced to 1 so that highlighted text stays opaque even when the background
    // colour is transparent.
    editor.setColour(juce::TextEditor::highlightedTextColourId,
                     mBackgroundColourInactive.contrasting(0.8f).withAlpha(1.0f));
    mTextEditor->mBackgroundColour = mBackgroundColourInactive;
    mTextEditor->SetTextColour(mTextColour);
    mTextEditor->SetInputRestrictions(mMaxLength, mAllowedCharacters);
    mTextEditor->SetEditing(mEditable);
    // Added without being shown: mouseUp makes the editor visible when editing starts.
    addChildComponent(mTextEditor.get());
    editor.addListener(this);
    UpdateChildrenBounds();
}

void EditableButton::mouseUp(const juce::MouseEvent& event)
{
    // Click handling in the base class may end in the destruction of this button, so no member may
    // be touched afterwards until the pointer has been checked.
    const juce::Component::SafePointer<EditableButton> alive(this);
    Button::mouseUp(event);
    if (alive == nullptr || !mEditable)
        return;
    if (!mRespectTextDisplay)
        mTextDisplay = false;
    if (mTextEditor == nullptr)
        CreateEditor();
    const juce::Rectangle<int> text = GetTextBox();
    mTextEditor->setBounds(std::max(0, text.getX()), 0, std::max(0, getWidth() - std::max(0, text.getX())),
                           getHeight());
    mTextEditor->setEnabled(true);
    mTextEditor->setVisible(true);
    mTextEditor->SetTextColour(mTextColour);
    // GetText gives the whole text, so editing a shortened label starts from the full string and
    // not from the one with dots.
    mTextEditor->SetText(GetText());
    mTextEditor->SetActive(true);
    // Focus comes last because JUCE gives keyboard focus only to a component that is showing and
    // enabled.
    mTextEditor->GrabFocusAndSelectAll();
}

// Restores the label and puts the editor away. It empties the editor, so a caller that wants the
// typed text must read it first.
void EditableButton::StopEditing()
{
    if (!mRespectTextDisplay)
        mTextDisplay = true;
    else if (!mTextDisplay)
        Button::SetText(std::string());
    if (mTextEditor != nullptr)
    {
        mTextEditor->setEnabled(false);
        mTextEditor->setVisible(false);
        mTextEditor->SetText(std::string());
        mTextEditor->SetActive(false);
    }
    UpdateChildrenBounds();
    repaint();
}

void EditableButton::FinishEdit(bool takeText)
{
    // Guards against re-entry: closing the editor can itself cause a focus loss, which would lead
    // back here.
    if (mFinishing || mTextEditor == nullptr)
        return;
    mFinishing = true;
    const juce::Component::SafePointer<EditableButton> alive(this);
    const std::string typed = mTextEditor->GetEditor().getText().toStdString();
    if (takeText)
        SetText(typed);
    StopEditing();
    SetToggleState(false);
    // If a handler run by the calls above destroyed the button, the flag is gone with it and must
    // not be written.
    if (alive != nullptr)
        mFinishing = false;
}

void EditableButton::textEditorReturnKeyPressed(juce::TextEditor&)
{
    FinishEdit(true);
}

void EditableButton::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    if (mTextEditor != nullptr && mTextEditor->isVisible())
        FinishEdit(false);
}

void EditableButton::textEditorFocusLost(juce::TextEditor&)
{
    // A focus loss can arrive after StopEditing has hidden and emptied the editor. Without the
    // visibility test, that empty string would replace the button's text.
    if (mTextEditor != nullptr && mTextEditor->isVisible())
        FinishEdit(true);
}

// ---- Delete button, layout, hover ---------------------------------------------------------------------------------

void EditableButton::AddDeleteButton(const std::string& glyph)
{
    // Repeated calls are harmless and keep the first glyph; ActiveFiltersComponent calls this on
    // every update of a chip.
    if (mDeleteButton != nullptr)
        return;
    mDeleteButton = std::make_unique<Button>(getName().toStdString() + " delete", false);
    mDeleteButton->SetIsToggle(false);
    // Clicks pass through the glyph to this button, so pressing the cross counts as a click on the
    // button itself.
    mDeleteButton->setInterceptsMouseClicks(false, false);
    const juce::String text = Utf8(glyph);
    const float factor = text.length() == 1 && text[0] == kCrossGlyph ? 0.6f : 1.0f;
    juce::Font icons = mFont;
    try
    {
        icons = CSingleton<ZFont>::GetInstance()->GetFont("Veloran.ttf");
    }
    catch (const std::exception&)
    {
        // Without the icon font the cross is drawn in the button's own font.
    }
    mDeleteButton->mFontSizeRatio = -1.0f;
    mDeleteButton->mResizeFont = false;
    // With a button font height of 20, the cross gets 12 and other glyphs 20; the height never
    // drops below 1.
    icons.setHeight(std::max(1.0f, mFont.getHeight() * factor));
    mDeleteButton->SetFont(icons);
    mDeleteButton->Button::SetText(glyph);
    mDeleteButton->mStateTextColours = {mStateTextColours[2], mStateTextColours[1], mStateTextColours[1]};
    mDeleteButton->mUseStateTextColours = true;
    mDeleteButton->ApplyStateColour(false);
    // Alpha 0 for both background and hover colour leaves just the glyph visible.
    mDeleteButton->mBackgroundColour = juce::Colour(0x00FFFFFFu);
    mDeleteButton->SetHoverColour(juce::Colour(0x00FFFFFFu));
    addAndMakeVisible(mDeleteButton.get());
    UpdateChildrenBounds();
}

void EditableButton::RemoveDeleteButton()
{
    if (mDeleteButton == nullptr)
        return;
    removeChildComponent(mDeleteButton.get());
    mDeleteButton.reset();
}

void EditableButton::UpdateChildrenBounds()
{
    Button::UpdateChildrenBounds();
    const int h = getHeight();
    // The glyph is a square of three quarters of the height, placed near the right edge. For a
    // button of 100 by 20, d is 15 and m is 2, so it sits at x = 100 - 18 - 2 = 80 and y = 3.
    const int d = 3 * h / 4;
    const int m = std::max((h - d) / 2, 0);
    if (mTextEditor != nullptr)
    {
        // The editor starts where the label's text starts and runs to the right edge; a negative
        // text position is clamped to 0.
        const int x = std::max(0, GetTextBox().getX());
        mTextEditor->setBounds(x, 0, std::max(0, getWidth() - x), h);
    }
    if (mDeleteButton != nullptr)
        mDeleteButton->setBounds(getWidth() - static_cast<int>(1.2 * d) - m, m + 1, d, d);
    repaint();
}

void EditableButton::OnGroupEnter(const juce::MouseEvent& event)
{
    if (mDeleteButton != nullptr)
        repaint();
    Button::mouseEnter(event);
}

void EditableButton::OnGroupExit(const juce::MouseEvent& event)
{
    // With a delete glyph present, the background is set back here to the colour that matches the
    // toggle state.
    if (mDeleteButton != nullptr)
        mBackgroundColour = mToggleState ? mBackgroundColourActive : mBackgroundColourInactive;
    ApplyStateColour(mToggleState);
    repaint();
    Button::mouseExit(event);
}

void EditableButton::mouseExit(const juce::MouseEvent& event)
{
    // While the group still counts as entered, the state colour is applied again before the base
    // class handles the exit.
    if (IsGroupEntered())
    {
        ApplyStateColour(mToggleState);
        repaint();
    }
    Button::mouseExit(event);
}
} // namespace Veloran::JuceVeloranLib
