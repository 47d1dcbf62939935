/*
 * Puts a JUCE text editor inside a component that keeps its own committed text, and can tie that
 * text to a parameter. Typed text becomes mText through CommitEditorText and SetTextInternal,
 * which filter it, update the editor and tell listeners; TextBoxControlled adds the write to its
 * controller there and reads back through UpdateViewFromModel. A shared global mouse handler ends
 * open edits when the user clicks elsewhere. mEditorOpen, mEditClosed and the editor's keyboard
 * focus together say whether an edit is running. Callbacks may delete the box, which is why
 * several methods hold a SafePointer across them.
 */
#include "juceveloranlib/src/buttons/TextBox.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/ModuleLifetimeStatic.h"
#include "basictools/StringUtils.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/buttons/ParameterClicks.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/TextBox";
// Transparent white marks a colour that nobody has set; Unset tests for it before a fallback is
// chosen.
const juce::Colour kUnset(0x00FFFFFFu);
const char* const kFilenameForbidden = "\\/:*?\"<>|";

bool Unset(const juce::Colour& colour)
{
    return colour.getARGB() == kUnset.getARGB();
}

juce::String FromUtf8(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size()));
}

std::string ToUtf8(const juce::String& text)
{
    return text.toStdString();
}

// The caller takes over the new filter. kFilename names characters to remove, the limited and
// number types name characters to keep, and the default has just the length limit.
TextInputFilter* MakeFilter(std::int32_t dataType, int maxLength)
{
    switch (dataType)
    {
    case TextBox::kFilename:
        return new TextInputFilter({}, kFilenameForbidden, maxLength);
    case TextBox::kLimitedString:
        return new TextInputFilter(TextBox::kLimitedCharacters, {}, maxLength);
    case TextBox::kDec:
        return new TextInputFilter("0123456789", {}, maxLength);
    case TextBox::kHex:
        // The x lets a 0x prefix be typed.
        return new TextInputFilter("0123456789ABCDEFabcdefx", {}, maxLength);
    default:
        return new TextInputFilter({}, {}, maxLength);
    }
}

std::string WriteUnsigned(std::uint32_t value, bool hex)
{
    // The longest results are 4294967295 and 0xffffffff, ten characters and the closing zero, so
    // 16 bytes hold any value. Hex is written in lower case with its prefix: 255 becomes 0xff.
    char text[16];
    std::snprintf(text, sizeof text, hex ? "0x%x" : "%u", value);
    return text;
}

// The number of a committed text, or nothing, with the log lines of a bad one
// (its location the caller's line and function).
bool ReadNumber(const std::string& text, bool hex, std::uint32_t& value, const char* function, int line)
{
    bool tooBig = false;
    if (!ParseUnsigned32(text, hex ? 16 : 10, value, tooBig))
    {
        VLOG("gui", kLogError, kSource, ":", line, " [ ", function, " ] the text entered in textbox is non ",
             hex ? "hexa" : "", "decimal : ", text);
        return false;
    }
    // A number past 32 bits is logged but still accepted; value is then 0xFFFFFFFF.
    if (tooBig)
        VLOG("gui", kLogWarning, "the integer entered in textbox is too big : ", text, ".");
    return true;
}
} // namespace

const char* const TextBox::kLimitedCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

// Reads a leading number much as strtoul does: blanks, a sign, digits, and a stop at the first
// other character, so "12ab" in base 10 gives 12. Without any digit it returns false and leaves
// value alone. A negative number wraps round: "-1" gives 0xFFFFFFFF.
bool ParseUnsigned32(const std::string& text, int base, std::uint32_t& value, bool& tooBig)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    // The prefix is skipped only when a hex digit follows it. In "0xg" the 0 itself is the number
    // and the x ends it, so the result is 0 and not a failure.
    if (base == 16 && i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 2])))
        i += 2;
    std::uint64_t magnitude = 0;
    bool any = false;
    tooBig = false;
    for (; i < text.size(); ++i)
    {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0 || digit >= base)
            break;
        any = true;
        // Past 32 bits the sum stops growing, so the 64-bit magnitude can't overflow however many
        // digits follow.
        if (!tooBig)
        {
            magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
            if (magnitude > 0xFFFFFFFFull)
                tooBig = true;
        }
    }
    if (!any)
        return false;
    if (tooBig)
        value = 0xFFFFFFFFu;
    else
        value = negative ? static_cast<std::uint32_t>(0u - static_cast<std::uint32_t>(magnitude))
                         : static_cast<std::uint32_t>(magnitude);
    return true;
}

// ---- Filters and the global mouse ------------------------------------------------------------------------------

juce::String TextInputFilter::filterNewText(juce::TextEditor& editor, const juce::String& newText)
{
    // The selected text is about to be replaced, so it doesn't count against the limit. With a
    // limit of 10, 8 characters in the editor and 3 of them selected, 5 more may go in.
    return Filter(newText, mMaxLength - (editor.getTotalNumChars() - editor.getHighlightedRegion().getLength()));
}

// An empty mAllowed lets every character pass. Unwanted characters go before the length is cut, so
// they use up no room.
juce::String TextInputFilter::Filter(const juce::String& newText, int room) const
{
    juce::String text = mAllowed.isEmpty() ? newText : newText.retainCharacters(mAllowed);
    if (mRemoved.isNotEmpty())
        text = text.removeCharacters(mRemoved);
    // A limit of 0 or less means none. room is negative when the editor already holds more than
    // the limit, and then nothing is let in.
    if (mMaxLength > 0)
        text = text.substring(0, std::max(0, room));
    return text;
}

GlobalMouseHandler& GlobalMouseHandler::Shared()
{
    VELORAN_PROCESS_LIFETIME_STATIC(GlobalMouseHandler, handler);
    return handler;
}

// The list holds plain pointers. The constructor adds the box and the destructor must take it out
// again, or Update and mouseDown would touch a deleted one.
void GlobalMouseHandler::Add(TextBox& box)
{
    Shared().mBoxes.push_back(&box);
}

void GlobalMouseHandler::Remove(TextBox& box)
{
    GlobalMouseHandler& handler = Shared();
    const auto found = std::find(handler.mBoxes.begin(), handler.mBoxes.end(), &box);
    if (found == handler.mBoxes.end())
        return;
    handler.mBoxes.erase(found);
    // Drops the desktop listener when the box that goes was the last one with an edit running.
    Update();
}

void GlobalMouseHandler::mouseDown(const juce::MouseEvent&)
{
    // Ending an edit can delete other boxes, or this list's own.
    std::vector<juce::Component::SafePointer<TextBox>> boxes(mBoxes.begin(), mBoxes.end());
    for (const auto& box : boxes)
        if (box != nullptr)
            EndEditOf(*box.getComponent());
    Update();
}

// Keeps the desktop listener installed just while some box has the focus or an open editor. It
// works from the boxes' present state, so callers change mEditorOpen first. mListening makes
// repeated calls without a change do nothing.
void GlobalMouseHandler::Update()
{
    GlobalMouseHandler& handler = Shared();
    const bool wanted = std::any_of(handler.mBoxes.begin(), handler.mBoxes.end(),
                                    [](const TextBox* box) { return box->EditorHasFocus() || box->mEditorOpen; });
    if (wanted == handler.mListening)
        return;
    handler.mListening = wanted;
    if (wanted)
        juce::Desktop::getInstance().addGlobalMouseListener(&handler);
    else
        juce::Desktop::getInstance().removeGlobalMouseListener(&handler);
}

void GlobalMouseHandler::EndEditOf(TextBox& box)
{
    // The editor lets clicks through to the box, so a pointer on the text is over the box itself
    // and children need no look.
    if (box.isMouseOver(false))
        return;
    // There is nothing to end if the editor isn't open and either the last edit was already
    // closed, as after Return, or the focus is elsewhere. An editor typed in again after Return
    // goes on from here, since textEditorTextChanged clears mEditClosed.
    if (!box.mEditorOpen && (box.mEditClosed || !box.EditorHasFocus()))
        return;
    // Set before the focus goes: textEditorFocusLost reads this flag to tell a click elsewhere,
    // which validates the text, from other losses of focus.
    box.SetValidateOnFocusLoss(true);
    box.mEditorOpen = false;
    box.SetHighlighted(false);
    box.ApplyClosedVisibility();
    // A click on a component that takes no keyboard focus leaves the focus in
    // the editor: the edit must still end, through the editor's focus loss.
    if (box.EditorHasFocus())
        box.GetEditor().giveAwayKeyboardFocus();
}

// ---- Construction ---------------------------------------------------------------------------------------------------

TextBox::TextBox(const std::string& name, const TextBoxAttributes& a)
    : SmartComponent(name), mDataType(a.mDataType), mEmptyText(a.mEmptyText),
      mDontEditOnSimpleClick(a.mDontEditOnSimpleClick), mEditor(FromUtf8(name + " TextEditor"))
{
    GlobalMouseHandler::Add(*this);
    // The editor shows the text for now; this is switched on when ApplyClosedVisibility or
    // SetActive hides the editor.
    mTextDisplay = false;
    // SetEditing ends in enablementChanged, which may pick mBackgroundColour from this saved
    // value, so the save comes first.
    mNormalBackgroundColour = mBackgroundColour;
    SetEditing(a.mEditable);
    mEditor.setVisible(true);
    addChildComponent(mEditor);
    mEditor.setPopupMenuEnabled(false);
    mEditor.addListener(this);
    // Clicks go to the box, which decides whether they start an edit and then hands them on. The
    // editor also refuses the focus, except while GrabFocusAndSelectAll lifts that for the moment
    // of its grab.
    mEditor.setInterceptsMouseClicks(false, false);
    mEditor.setWantsKeyboardFocus(false);
    // The editor owns the filter and deletes it; mFilter is a second pointer to the same object,
    // kept for FilterInputText.
    mFilter = MakeFilter(mDataType, a.mMaxLength);
    mEditor.setInputFilter(mFilter, true);
    if (a.mPasswordChar != 0 && static_cast<juce::juce_wchar>(a.mPasswordChar) != mEditor.getPasswordCharacter())
        mEditor.setPasswordCharacter(static_cast<juce::juce_wchar>(a.mPasswordChar));
    // Made transparent so that the box's own background and border show through.
    for (const int id : {juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                         juce::TextEditor::focusedOutlineColourId, juce::TextEditor::shadowColourId})
        mEditor.setColour(id, juce::Colour(0x00000000u));
    mShowScrollbar = a.mShowScrollbar;
    mEditor.setScrollbarsShown(mShowScrollbar);
    mBackgroundColour = juce::Colour(0xFF000000u);
    // Other colours are worked out from this one, so it is set first: the disabled colour falls
    // back to it, and the prompt and the editor's text take it over.
    mEnabledTextColour = juce::Colour(0xFFFFFFFFu);
    if (Unset(mTextDisableColour))
        mTextDisableColour = mEnabledTextColour;
    RefreshTextColour();
    if (!mEmptyText.empty())
        SetEmptyText(mEmptyText);
    RefreshEditorColours();
    mBorderColour = juce::Colour(0xFFFFFFFFu);
    if (!Unset(a.mHighlightColour))
        mEditor.setColour(juce::TextEditor::highlightColourId, a.mHighlightColour);
    if (!Unset(a.mHighlightedTextColour))
        mEditor.setColour(juce::TextEditor::highlightedTextColourId, a.mHighlightedTextColour);
    if (!Unset(a.mFocusedBorderColour))
        mFocusedBorderColour = a.mFocusedBorderColour;
    // ApplyClosedVisibility reads this, so it must be known before the box is put in its closed
    // state below.
    mHideEditorIfNotFocused = a.mHideEditorIfNotFocused;
    mEditor.setMultiLine(a.mMultiline);
    mEditor.setReturnKeyStartsNewLine(a.mReturnStartsNewLine);
    mEditorOpen = false;
    SetHighlighted(false);
    ApplyClosedVisibility();
    mFitToText = a.mFitToText;
    mImmediateTextUpdate = a.mImmediateTextUpdate;
    mDiscreteOffset = a.mDiscreteOffset;
    mEllipsizeText = a.mEllipsize;
    // Lets Return and Escape travel on to the parents, so that a surrounding dialog can react to
    // them too.
    mEditor.setEscapeAndReturnKeysConsumed(false);
    // This signal exists from the start, unlike the two key signals, which CreateSignal makes when
    // they are asked for by name.
    mTextValidatedSuccessfully = std::make_unique<StringSignal>();
    RegisterSignal("TextValidatedSuccessfully", mTextValidatedSuccessfully.get());
}

TextBox::~TextBox()
{
    GlobalMouseHandler::Remove(*this);
    // The editor is a member and outlives this body, so its callbacks are cut off before the
    // signals they emit are deleted.
    mEditor.removeListener(this);
    mReturnKeyPressed.reset();
    mEscapeKeyPressed.reset();
}

// Gathers the XML attributes into a record before any box exists. An attribute found in neither
// node nor style leaves its field at the default. An unknown data type, a mask of more than one
// character or a transparent white colour throws.
TextBox::TextBoxAttributes TextBox::GetTextBoxAttribute(const XmlTools::Node* node,
                                                        DeclarativeUI::UIBuilderContext& context,
                                                        const std::string& owner)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const std::string nodeName(DeclarativeUI::NameOf(node));
    const DeclarativeUI::AttributeLookup lookup(node, style);
    const auto find = [&](std::string_view name) { return lookup.Find(name); };
    const auto flag = [&](std::string_view name, bool& field) {
        if (const XmlTools::Attribute* a = find(name))
            field = XmlTools::GetBoolAttribute(a, nodeName);
    };
    TextBoxAttributes record;
    if (const XmlTools::Attribute* a = find("data-type"))
    {
        const std::string type = DeclarativeUI::ValueOf(a);
        if (type == "dec")
            record.mDataType = kDec;
        else if (type == "string")
            record.mDataType = kString;
        else if (type == "filename")
            record.mDataType = kFilename;
        else if (type == "limited-string")
            record.mDataType = kLimitedString;
        else if (type == "hex")
            record.mDataType = kHex;
        else
            throw CException(nodeName + ": unknown data type '" + type + "'", kSource, 851);
    }
    if (const XmlTools::Attribute* a = find("password-char"))
    {
        // Constants are replaced before the check, so the mask may come from a string constant. An
        // empty result leaves the box unmasked.
        const std::string text =
            DeclarativeUI::SubstituteConstants(DeclarativeUI::ValueOf(a), context.mStringConstants);
        if (!text.empty())
        {
            const juce::String wide = FromUtf8(text);
            const juce::juce_wchar c = wide.isEmpty() ? 0 : wide[0];
            // Characters above 0xFFFF are refused although they count as one.
            if (wide.length() != 1 || c > 0xFFFF)
                throw CException(nodeName + ": password-char: must be only one unicode character.", kSource, 869);
            record.mPasswordChar = static_cast<std::int32_t>(c);
        }
    }
    flag("editable", record.mEditable);
    flag("fit-to-text", record.mFitToText);
    flag("show-scrollbar", record.mShowScrollbar);
    if (const XmlTools::Attribute* a = find("max-length"))
        record.mMaxLength = static_cast<std::int32_t>(
            ArithmeticExpression::evaluate(DeclarativeUI::ValueOf(a), context.mNumericConstants));
    // return-starts-new-line is read only if multiline is given as well, whatever its value.
    if (find("multiline") != nullptr)
    {
        flag("multiline", record.mMultiline);
        flag("return-starts-new-line", record.mReturnStartsNewLine);
    }
    flag("immediate-text-update", record.mImmediateTextUpdate);
    const auto colour = [&](const char* name, juce::Colour& field, int line) {
        if (const XmlTools::Attribute* a = find(name))
        {
            field = ZColour::ColourFromAttribute(a, context);
            // To the constructor this colour means "not given", so a request for it would be
            // dropped without a word. It is refused here instead.
            if (Unset(field))
                throw CException(std::string("Cannot use transparentwhite colour for attribute ") + name +
                                     " on component " + nodeName + " as it is the default value",
                                 "Veloran::JuceVeloranLib::TextBox::GetTextBoxAttribute", line);
        }
    };
    colour("highlight-color", record.mHighlightColour, 901);
    colour("highlighted-text-color", record.mHighlightedTextColour, 910);
    colour("focused-border-color", record.mFocusedBorderColour, 919);
    if (const XmlTools::Attribute* a = find("empty-text"))
        record.mEmptyText = DeclarativeUI::SubstituteConstants(DeclarativeUI::ValueOf(a), context.mStringConstants);
    flag("dont-edit-on-simple-click", record.mDontEditOnSimpleClick);
    record.mDiscreteOffset =
        DeclarativeUI::GetOwnedAttributeOrDefault(owner, "discrete-offset", node, style, 0, context.mNumericConstants);
    flag("ellipsize", record.mEllipsize);
    flag("hide-editor-if-not-focused", record.mHideEditorIfNotFocused);
    return record;
}

// ---- Text ------------------------------------------------------------------------------------------------------------

std::string TextBox::FilterInputText(const std::string& text, std::int32_t dataType)
{
    // An empty entry stays empty; it isn't a bad number and logs nothing.
    if (text.empty())
        return std::string();
    if (dataType == kDec || dataType == kHex)
    {
        std::uint32_t value = 0;
        // Numbers are rewritten in one form, so equal numbers compare equal as text: "0012"
        // becomes "12", and "FF" in a hex box becomes "0xff". An unreadable number becomes the
        // empty string.
        if (!ReadNumber(text, dataType == kHex, value, "Veloran::JuceVeloranLib::TextBox::FilterInputText", 611))
            return std::string();
        return WriteUnsigned(value, dataType == kHex);
    }
    // Known without a toolkit editor: each one made asks the X server where
    // the mouse is, once made and once gone.
    return mFilter == nullptr ? text : ToUtf8(mFilter->Filter(FromUtf8(text)));
}

void TextBox::SetInputRestrictions(int maxLength, const std::string& allowed)
{
    // setInputFilter makes the editor delete the old filter, so mFilter has to move to the new one
    // in the same step. Text already in the box isn't filtered by this call.
    mFilter = new TextInputFilter(FromUtf8(allowed), {}, maxLength);
    mEditor.setInputFilter(mFilter, true);
}

std::string TextBox::GetEntryText() const
{
    // While an edit is open the typed text may not be committed yet.
    return mEditorOpen ? mEditor.getText().toStdString() : mText;
}

bool TextBox::EditorHasFocus() const
{
    return mEditor.hasKeyboardFocus(true);
}

// Shortens the text from its end until it fits the editor, then adds dots. Font and width are
// those of the editor, so the result holds for the layout at the time of the call. Empty text
// counts as fitting, which ends the loop even at width 0.
std::string TextBox::Ellipsized(const std::string& text)
{
    mIsEllipsized = false;
    const juce::Font font = mEditor.getFont();
    const auto fits = [&](const std::string& t) {
        return t.empty() || static_cast<int>(std::ceil(font.getStringWidthFloat(FromUtf8(t)))) <= mEditor.getWidth();
    };
    std::string shortened = text;
    bool dropped = false;
    // Bytes are dropped; a character cut by that goes whole, so the text stays UTF-8.
    while (!fits(shortened))
    {
        shortened = CutUtf8(shortened, shortened.size() - 1);
        dropped = true;
    }
    if (!dropped)
        return text;
    // Three more bytes make way for the dots: if "Hello Wo" is what fits, the result is
    // "Hello...".
    if (shortened.size() >= 3)
        shortened = CutUtf8(shortened, shortened.size() - 3);
    mIsEllipsized = true;
    return shortened + "...";
}

void TextBox::SetTextInternal(const std::string& text)
{
    // Kept for the comparison below, because filtering can give the old text back. In a decimal
    // box holding "12", an entry of "012" differs but is stored as "12" again, and nobody is
    // notified.
    const std::string previous = mText;
    if (text != mText)
        ZDrawable::SetText(FilterInputText(text, mDataType));
    std::string shown;
    // An editable box with the focus keeps the raw entry on screen, so a half-typed number isn't
    // rewritten under the user's hands. Otherwise the stored text is shown, shortened if need be.
    if (mEditable && EditorHasFocus())
        shown = text;
    else
    {
        mIsEllipsized = false;
        shown = mEllipsizeText ? Ellipsized(mText) : mText;
    }
    // The false keeps the editor from calling textEditorTextChanged, which could commit and lead
    // back here.
    mEditor.setText(FromUtf8(shown), false);
    // Comes after setText, because the visibility depends on whether the editor is empty.
    if (mHideEditorIfNotFocused && !mEditorOpen)
        ApplyClosedVisibility();
    if (mText != previous)
    {
        repaint();
        // Listeners and signal handlers may delete the box, so this is tested after each of them.
        // In a bound box NotifyTextChanged can also put the model's text back, and the signal then
        // carries that text.
        const juce::Component::SafePointer<TextBox> alive(this);
        NotifyTextChanged();
        if (alive == nullptr)
            return;
        DeclarativeUI::EmitSignal(mTextChangedSignal, mText);
        if (alive == nullptr)
            return;
    }
    if (mFitToText)
        FitHeightToText(ToUtf8(mEditor.getText()), 30);
}

void TextBox::CommitEditorText()
{
    SetTextInternal(ToUtf8(mEditor.getText()));
}

void TextBox::SetText(const std::string& text)
{
    SetTextInternal(text);
    // The unshortened text; mouseDown brings it back into the editor when the user clicks to edit.
    if (mEllipsizeText)
        mFullText = text;
    // The start of the caret's line: a single-line box shows its beginning.
    mEditor.moveCaretToStartOfLine(false);
    mTooltipText = mText;
}

// ---- Editing ---------------------------------------------------------------------------------------------------------

void TextBox::ApplyClosedVisibility()
{
    if (!mHideEditorIfNotFocused || mEditorOpen)
        return;
    // An empty editor stays visible because it draws the prompt set by SetEmptyText. mTextDisplay
    // is kept the opposite of the editor's visibility, so the text isn't shown twice.
    const bool showEditor = mEditor.isEmpty();
    mEditor.setVisible(showEditor);
    mTextDisplay = !showEditor;
}

void TextBox::CloseAfterEdit()
{
    mEditorOpen = false;
    // After Return or Escape the editor may still have the focus. This flag records that the edit
    // is over all the same, so the next click elsewhere doesn't validate it a second time.
    mEditClosed = true;
    SetHighlighted(false);
    ApplyClosedVisibility();
    GlobalMouseHandler::Update();
}

void TextBox::SetEditing(bool editable)
{
    // The commit below can reach TextBoxControlled::NotifyTextChanged. With gestures off, that
    // writes the value without BeginEdit, since no NotifyEditing follows here to end one.
    mGestureAllowed = false;
    if (!editable)
    {
        CommitEditorText();
        CloseAfterEdit();
    }
    mGestureAllowed = true;
    mEditor.setEnabled(editable);
    mEditable = editable;
    // JUCE calls this when the enabled state changes. The background depends on mEditable as well,
    // so it is called by hand here.
    enablementChanged();
}

// Opens or closes the editor without committing text; closing this way doesn't report the end of
// an edit either. Opening clears mEditClosed, while closing leaves it as it was.
void TextBox::SetActive(bool open)
{
    mEditorOpen = open;
    mEditClosed = mEditClosed && !open;
    GlobalMouseHandler::Update();
    SetHighlighted(open);
    if (mHideEditorIfNotFocused)
    {
        const bool showEditor = open || mEditor.isEmpty();
        mEditor.setVisible(showEditor);
        mTextDisplay = !showEditor;
    }
    if (open && mSelectAllOnOpen)
        GrabFocusAndSelectAll();
}

void TextBox::SetHighlighted(bool highlighted)
{
    if (highlighted)
    {
        mBorderColour = mFocusedBorderColour;
        mEditor.setColour(juce::TextEditor::textColourId, EffectiveTextColour());
        // A caret in the unset colour would be invisible, so without a focused border colour it
        // takes the text colour.
        mEditor.setColour(juce::CaretComponent::caretColourId,
                          Unset(mFocusedBorderColour) ? EffectiveTextColour() : mFocusedBorderColour);
    }
    else
        mBorderColour = mNormalBorderColour;
    repaint();
}

void TextBox::GrabFocusAndSelectAll()
{
    // Calls the base version directly: TextBox::focusGained can itself call this method, and the
    // two would recurse.
    SmartComponent::focusGained(juce::Component::focusChangedDirectly);
    UpdateEditorTitle();
    // The editor refuses the focus at other times, so it is allowed for the grab and the old
    // setting is put back. That doesn't take away a focus already gained.
    const bool wanted = mEditor.getWantsKeyboardFocus();
    mEditor.setWantsKeyboardFocus(true);
    mEditor.grabKeyboardFocus();
    mEditor.setWantsKeyboardFocus(wanted);
    mEditor.selectAll();
}

// Ends an edit from the program's side: the text is committed and the editor closed, but
// NotifyEditing isn't called. Without the focus nothing happens.
void TextBox::CloseEditor()
{
    if (!EditorHasFocus())
        return;
    CommitEditorText();
    CloseAfterEdit();
}

void TextBox::MoveCaretToEnd()
{
    if (!mEditable || !isEnabled())
        return;
    mEditor.moveCaretToEnd(false);
    repaint();
}

juce::Colour TextBox::EffectiveTextColour() const
{
    return isEnabled() ? mEnabledTextColour : mTextDisableColour;
}

void TextBox::SetEmptyText(const std::string& text)
{
    mEmptyText = text;
    // The prompt uses the text colour at an alpha of 178 out of 255, about 70 percent. The editor
    // is given the finished colour, so this has to run again whenever the text colour changes, as
    // SetTextColour does.
    const juce::Colour colour = EffectiveTextColour().withAlpha(static_cast<std::uint8_t>(178));
    mEditor.setTextToShowWhenEmpty(FromUtf8(text), colour);
}

void TextBox::RefreshEditorColours()
{
    mEditor.setColour(juce::TextEditor::textColourId, EffectiveTextColour());
    // Text already in the editor keeps the colour it was typed in: set it again.
    const juce::String text = mEditor.getText();
    mEditor.setText(juce::String(), false);
    mEditor.setText(text, false);
    repaint();
}

// Reports the end of an edit, by validation or by Escape. The signal goes out for validated text
// alone. A bound box extends this to close its edit gesture.
void TextBox::NotifyEditing(bool validated)
{
    const juce::Component::SafePointer<TextBox> alive(this);
    NotifyListeners([&](DeclarativeUI::ISmartComponentListener* l) { l->OnTextEditEnded(this, validated); });
    if (alive != nullptr && validated)
        DeclarativeUI::EmitSignal(mTextValidatedSuccessfully, mText);
}

void TextBox::UpdateEditorTitle()
{
    // A box named for screen readers keeps its name while it is edited (the
    // editor's text is read as its value); only an unnamed box is named by its text.
    if (getTitle().isNotEmpty())
    {
        mEditor.setTitle(getTitle());
        return;
    }
    mEditor.setTitle(FromUtf8(mText));
}

void TextBox::NotifyTextChanged()
{
    NotifyListeners([this](DeclarativeUI::ISmartComponentListener* l) { l->OnTextChanged(this); });
}

// ---- Mouse and focus --------------------------------------------------------------------------------------------------

void TextBox::mouseDown(const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<TextBox> alive(this);
    SmartComponent::mouseDown(event);
    if (alive == nullptr || !mEditable || !isEnabled())
        return;
    // The focus comes before the full text, because SetTextInternal would shorten that text again
    // for an editor without focus. JUCE can grab the focus only for a component on screen, hence
    // the test.
    if (isShowing())
        GrabFocusAndSelectAll();
    if (mEllipsizeText)
        SetTextInternal(mFullText);
    // With mDontEditOnSimpleClick a single click leaves a closed editor closed, and
    // mouseDoubleClick opens it. An editor already open stays open.
    SetActive(!mDontEditOnSimpleClick || mEditorOpen);
    // The editor gets no clicks by itself, so the event is handed over in the editor's own
    // coordinates, which puts the caret under the pointer.
    mEditor.mouseDown(event.getEventRelativeTo(&mEditor));
    repaint();
}

void TextBox::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    // Handed on like the click, so that dragging selects text.
    if (mEditable && isEnabled() && mEditor.isCaretVisible() && !mEditor.isReadOnly() && mEditor.isEnabled())
        mEditor.mouseDrag(event.getEventRelativeTo(&mEditor));
}

void TextBox::mouseDoubleClick(const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<TextBox> alive(this);
    SmartComponent::mouseDoubleClick(event);
    if (alive == nullptr || !mEditable || !isEnabled())
        return;
    // Opens the editor whatever mDontEditOnSimpleClick says, clearing mEditClosed before the edit
    // is taken up again.
    mEditorOpen = true;
    mEditClosed = false;
    GlobalMouseHandler::Update();
    SetHighlighted(true);
    if (mHideEditorIfNotFocused)
    {
        mEditor.setVisible(true);
        mTextDisplay = false;
    }
    if (mSelectAllOnOpen)
        GrabFocusAndSelectAll();
    // Selects from the start of the caret's line to the end of the text; in a single-line box that
    // is everything.
    mEditor.moveCaretToStartOfLine(false);
    mEditor.moveCaretToEnd(true);
    repaint();
}

void TextBox::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // An editor that can't scroll passes the wheel event up to its parent, which is this box. The
    // flag breaks that circle; without it the two would call each other endlessly.
    if (mInWheelForward)
        return;
    juce::Component::mouseWheelMove(event, wheel);
    if (mShowScrollbar)
    {
        mInWheelForward = true;
        mEditor.mouseWheelMove(event.getEventRelativeTo(&mEditor), wheel);
        mInWheelForward = false;
    }
}

void TextBox::focusGained(juce::Component::FocusChangeType cause)
{
    if (mSelectAllOnFocusGained)
        GrabFocusAndSelectAll();
    SmartComponent::focusGained(cause);
}

void TextBox::focusOfChildComponentChanged(juce::Component::FocusChangeType)
{
    GlobalMouseHandler::Update();
    if (mEditable && isEnabled() && EditorHasFocus())
        SetHighlighted(true);
    else
    {
        SetHighlighted(false);
        // Clears the selection, so that a box without the focus shows none.
        mEditor.setHighlightedRegion(juce::Range<int>());
    }
}

void TextBox::enablementChanged()
{
    const bool enabled = isEnabled();
    // An enabled box that isn't editable gets the disabled background too, but keeps its enabled
    // text colour, since EffectiveTextColour looks at isEnabled alone.
    mBackgroundColour = mEditable && enabled ? mNormalBackgroundColour : mDisableColour;
    RefreshTextColour();
    mEditor.setColour(juce::TextEditor::textColourId, EffectiveTextColour());
    DeclarativeUI::EmitSignal(mEnablementChangedSignal, enabled ? 1 : 0);
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> TextBox::createAccessibilityHandler()
{
    return std::make_unique<TextBoxAH>(*this);
}

// ---- The editor's callbacks -------------------------------------------------------------------------------------------

void TextBox::textEditorTextChanged(juce::TextEditor&)
{
    // Typing after Return starts a new edit, which a later click elsewhere must end and validate
    // again.
    mEditClosed = false;
    // A box that shortens its text commits at each change as well, which keeps mFullText in step
    // with the typing. Other boxes wait for an event such as Return or the loss of focus.
    if (mImmediateTextUpdate || mEllipsizeText)
    {
        mFullText = ToUtf8(mEditor.getText());
        CommitEditorText();
    }
}

void TextBox::textEditorReturnKeyPressed(juce::TextEditor&)
{
    if (!isEnabled())
        return;
    const juce::Component::SafePointer<TextBox> alive(this);
    // Handlers depend on this order: the text is committed and the editor closed before
    // ReturnKeyPressed goes out, then comes the end of the edit, and OnTextReturnKey last. Each
    // step can delete the box, hence the tests between them.
    CommitEditorText();
    if (alive == nullptr)
        return;
    CloseAfterEdit();
    DeclarativeUI::EmitSignal(mReturnKeyPressed);
    if (alive == nullptr)
        return;
    NotifyEditing(true);
    if (alive != nullptr)
        NotifyListeners([this](DeclarativeUI::ISmartComponentListener* l) { l->OnTextReturnKey(this); });
}

void TextBox::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    if (!isEnabled())
        return;
    const juce::Component::SafePointer<TextBox> alive(this);
    // Puts the last committed text back without a change callback. Listeners are told although
    // mText is the same, and a bound box thereby sends that text to its parameter once more before
    // NotifyEditing(false) ends the gesture.
    mEditor.setText(FromUtf8(mText), false);
    NotifyTextChanged();
    if (alive == nullptr)
        return;
    CloseAfterEdit();
    DeclarativeUI::EmitSignal(mEscapeKeyPressed);
    if (alive != nullptr)
        NotifyEditing(false);
}

void TextBox::textEditorFocusLost(juce::TextEditor&)
{
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // Focus that went to the box itself or back to the editor leaves the edit open; focus anywhere
    // else, or nowhere, closes it.
    if (focused != this && focused != &mEditor)
        mEditorOpen = false;
    GlobalMouseHandler::Update();
    const juce::Component::SafePointer<TextBox> alive(this);
    CommitEditorText();
    if (alive != nullptr && mValidateOnFocusLoss)
    {
        // Cleared before the call, so one click elsewhere validates once. When the flag isn't set,
        // losing the focus commits the text but doesn't report the edit as ended.
        mValidateOnFocusLoss = false;
        NotifyEditing(true);
    }
}

// ---- Layout, colours, fonts ---------------------------------------------------------------------------------------------

void TextBox::UpdateAfterChildrenLoading()
{
    mEditor.setBounds(GetTextBox());
    mEditor.setColour(juce::TextEditor::textColourId, EffectiveTextColour());
    if (!mEmptyText.empty())
        SetEmptyText(mEmptyText);
    // A box without a border gets a fully transparent one as its normal colour. mBorder is then
    // true in both cases, and SetHighlighted has only the colour to swap.
    if (!mBorder)
        mBorderColour = kUnset;
    mNormalBorderColour = mBorderColour;
    mBorder = true;
    // Saved before enablementChanged, which may replace mBackgroundColour with the disabled one.
    mNormalBackgroundColour = mBackgroundColour;
    enablementChanged();
}

void TextBox::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    mEditor.setBounds(GetTextBox());
    const juce::Font font = GetScaledFont();
    if (!mEditor.isMultiLine())
    {
        mEditor.setBorder(juce::BorderSize<int>(0));
        // Centres the single line through its top indent: an editor 30 high with a font 14 high
        // gives (30 - 14) / 2 = 8. The height must be the new one, so setBounds comes first.
        // Unchanged indents cause no repaint.
        const int top = (mEditor.getHeight() - static_cast<int>(font.getHeight())) / 2;
        if (mEditor.getLeftIndent() != 4 || mEditor.getTopIndent() != top)
        {
            mEditor.setIndents(4, top);
            mEditor.repaint();
        }
    }
    mEditor.applyFontToAllText(font, true);
}

void TextBox::SetAccessibilityTexts(const std::string& title, const std::string& description, const std::string& help,
                                    bool notify)
{
    // During an edit the editor has the keyboard focus, not the box, so a screen reader needs the
    // texts there too.
    mEditor.setTitle(FromUtf8(title));
    mEditor.setDescription(FromUtf8(description));
    mEditor.setHelpText(FromUtf8(help));
    if (notify)
        if (juce::AccessibilityHandler* handler = mEditor.getAccessibilityHandler())
            handler->notifyAccessibilityEvent(juce::AccessibilityEvent::titleChanged);
    SmartComponent::SetAccessibilityTexts(title, description, help, notify);
}

void TextBox::SetTextColour(const juce::Colour& colour)
{
    mEnabledTextColour = colour;
    if (Unset(mTextDisableColour))
        mTextDisableColour = colour;
    RefreshTextColour();
    if (!mEmptyText.empty())
        SetEmptyText(mEmptyText);
    RefreshEditorColours();
}

void TextBox::SetFont(const juce::Font& font)
{
    SmartComponent::SetFont(font);
    mEditor.applyFontToAllText(GetScaledFont(), true);
}

// ---- Signals, slots, attributes -----------------------------------------------------------------------------------------

bool TextBox::CreateSignal(const std::string& name)
{
    if (name == "ReturnKeyPressed")
    {
        mReturnKeyPressed = std::make_unique<VoidSignal>();
        // The member owns the signal and the registration gets a plain pointer to it.
        RegisterSignal(name, mReturnKeyPressed.get());
        return true;
    }
    if (name == "EscapeKeyPressed")
    {
        mEscapeKeyPressed = std::make_unique<VoidSignal>();
        RegisterSignal(name, mEscapeKeyPressed.get());
        return true;
    }
    return SmartComponent::CreateSignal(name);
}

bool TextBox::CreateSlot(const std::string& name)
{
    // The two int slots take any nonzero value as on.
    if (name == "SetTextBoxText")
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) { SetText(text); });
    else if (name == "SetEditable")
        RegisterSlot<void(int)>(name, [this](int on) { SetEditing(on != 0); });
    else if (name == "OpenEditor")
        RegisterSlot<void(int)>(name, [this](int on) { SetActive(on != 0); });
    else
        return SmartComponent::CreateSlot(name);
    return true;
}

const AttributeDefinitions& TextBox::GetAttributeDefinitions() const
{
    // Built once, by the first box that asks, and shared by all later ones. Getters and setters
    // must therefore work on the object passed to them; one that captured this would act on the
    // first box, even after its deletion.
    static const AttributeDefinitions kTable = [this] {
        AttributeDefinitions table = SmartComponent::GetAttributeDefinitions();
        table.mKindName = "textbox";
        using Get = std::function<AttributeValue(const TextBox&)>;
        using Set = std::function<void(TextBox&, const AttributeValue&)>;
        const auto declare = [&](std::string_view name, AttributeType type, const AttributeValue& def, Get get,
                                 Set set) {
            AttributeDefinition d;
            d.mType = type;
            d.mDefault = def;
            // The cast is to a reference, so a holder that isn't a TextBox throws std::bad_cast.
            d.mGetter = [get](const AttributesHolder& h) { return get(dynamic_cast<const TextBox&>(h)); };
            d.mSetter = [set](AttributesHolder& h, const AttributeValue& v) { set(dynamic_cast<TextBox&>(h), v); };
            AttributesHolder::Declare(table, name, std::move(d));
        };
        // Can read false after true was set, because a disabled box doesn't count as editable.
        declare(
            "editable", kBool, AttributeValue(false),
            [](const TextBox& b) { return AttributeValue(b.mEditable && b.isEnabled()); },
            [](TextBox& b, const AttributeValue& v) { b.SetEditing(v.ToBool()); });
        AttributesHolder::DeclareMemberAttribute(table, "show-scrollbar", &TextBox::mShowScrollbar,
                                                 AttributeValue(false));
        // The two highlight colours live in the editor with no member beside them, so reading and
        // writing both go through it.
        declare(
            "highlight-color", kColour, AttributeValue(kUnset),
            [](const TextBox& b) { return AttributeValue(b.mEditor.findColour(juce::TextEditor::highlightColourId)); },
            [](TextBox& b, const AttributeValue& v) {
                b.mEditor.setColour(juce::TextEditor::highlightColourId, v.ToColour());
            });
        declare(
            "highlighted-text-color", kColour, AttributeValue(kUnset),
            [](const TextBox& b) {
                return AttributeValue(b.mEditor.findColour(juce::TextEditor::highlightedTextColourId));
            },
            [](TextBox& b, const AttributeValue& v) {
                b.mEditor.setColour(juce::TextEditor::highlightedTextColourId, v.ToColour());
            });
        AttributesHolder::DeclareMemberAttribute(table, "focused-border-color", &TextBox::mFocusedBorderColour,
                                                 AttributeValue(kUnset));
        declare(
            "multiline", kBool, AttributeValue(false),
            [](const TextBox& b) { return AttributeValue(b.mEditor.isMultiLine()); },
            [](TextBox& b, const AttributeValue& v) { b.mEditor.setMultiLine(v.ToBool()); });
        declare(
            "return-starts-new-line", kBool, AttributeValue(false),
            [](const TextBox& b) { return AttributeValue(b.mEditor.getReturnKeyStartsNewLine()); },
            [](TextBox& b, const AttributeValue& v) { b.mEditor.setReturnKeyStartsNewLine(v.ToBool()); });
        AttributesHolder::DeclareMemberAttribute(table, "immediate-text-update", &TextBox::mImmediateTextUpdate,
                                                 AttributeValue(true));
        declare(
            "empty-text", kText, AttributeValue(std::string()),
            [](const TextBox& b) { return AttributeValue(b.mEmptyText); },
            [](TextBox& b, const AttributeValue& v) { b.SetEmptyText(v.ToString()); });
        // Treats the integer offset as a flag: any nonzero offset reads as true, and true stores
        // 1.
        declare(
            "discrete-offset", kBool, AttributeValue(false),
            [](const TextBox& b) { return AttributeValue(b.mDiscreteOffset != 0); },
            [](TextBox& b, const AttributeValue& v) { b.mDiscreteOffset = v.ToBool() ? 1 : 0; });
        AttributesHolder::DeclareMemberAttribute(table, "ellipsize", &TextBox::mEllipsizeText, AttributeValue(false));
        return table;
    }();
    return kTable;
}

// ---- Bound text box ---------------------------------------------------------------------------------------------------------

TextBoxControlled::TextBoxControlled(const std::string& name, const TextBoxAttributes& attributes,
                                     DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId)
    : TextBox(name, attributes), IViewControlled(generator, paramId, this)
{}

TextBoxControlled::~TextBoxControlled()
{
    mTextUpdated.reset();
}

// A size above 0 marks a parameter that carries a block of bytes; otherwise the box works with
// item numbers.
bool TextBoxControlled::IsData()
{
    return HasMainController(*this) && GetParameterController(kNoParam).GetDataSize() > 0;
}

// Without a param attribute a plain TextBox is made. Otherwise the box is built first, because the
// checks ask its controller; if one of them throws, the unique_ptr deletes the box.
std::unique_ptr<DeclarativeUI::SmartComponent> TextBoxControlled::Create(const XmlTools::Node* node,
                                                                         const std::string& name,
                                                                         DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const TextBoxAttributes attributes = GetTextBoxAttribute(node, context, name);
    if (DeclarativeUI::FindAttribute("param", node, style) == nullptr)
        return std::make_unique<TextBox>(name, attributes);
    const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
    const std::uint32_t id = params.mIds.empty() ? params.mId : params.mIds.front();
    auto box = std::make_unique<TextBoxControlled>(name, attributes, context.mControllerGenerator, id);
    if (!box->IsData())
    {
        // A parameter without a controller or without items fails here. A discrete one is shown as
        // an item number, which is why the next check asks for a number type.
        const bool discrete = HasMainController(*box) && ItemCount(box->GetParameterController(kNoParam)) > 0;
        if (!discrete)
            throw CException(name + ": TextBox parameter must be data or discrete.", kSource, 632);
        if (attributes.mDataType != kDec && attributes.mDataType != kHex)
            throw CException(name + ": TextBox with discrete param must have data-type=\"dec\" or data-type=\"hex\".",
                             kSource, 634);
    }
    box->UpdateViewFromModel(kNoParam);
    return box;
}

// The bytes of kString and kFilename go unchanged, with no closing zero. A number becomes four
// bytes, lowest first: "258" gives 02 01 00 00. An unreadable number gives an empty vector, which
// NotifyTextChanged fills up with zeros.
std::vector<std::uint8_t> TextBoxControlled::EncodeText(const std::string& text, std::int32_t dataType)
{
    if (dataType == kString || dataType == kFilename)
        return std::vector<std::uint8_t>(text.begin(), text.end());
    std::uint32_t value = 0;
    if (!ReadNumber(text, dataType == kHex, value, "Veloran::JuceVeloranLib::TextBoxControlled::EncodeText", 758))
        return {};
    return {static_cast<std::uint8_t>(value & 0xFFu), static_cast<std::uint8_t>((value >> 8) & 0xFFu),
            static_cast<std::uint8_t>((value >> 16) & 0xFFu), static_cast<std::uint8_t>((value >> 24) & 0xFFu)};
}

void TextBoxControlled::UpdateViewFromModel(std::uint32_t)
{
    if (!HasMainController(*this))
        return;
    IParameterController& controller = GetParameterController(kNoParam);
    std::string t;
    if (controller.GetDataSize() > 0)
    {
        const std::vector<std::uint8_t> data = controller.GetData();
        if (mDataType == kString || mDataType == kFilename)
        {
            // A block without a zero byte ends at its size.
            const auto end = std::find(data.begin(), data.end(), std::uint8_t(0));
            t.assign(data.begin(), end);
        }
        else
        {
            std::uint32_t value = 0;
            // Reverses EncodeText, lowest byte first. A block shorter than four bytes leaves the
            // high bits 0, and bytes after the fourth are ignored.
            for (std::size_t i = 0; i < std::min<std::size_t>(data.size(), 4); ++i)
                value |= static_cast<std::uint32_t>(data[i]) << (8 * i);
            t = WriteUnsigned(value, mDataType == kHex);
        }
    }
    else
    {
        // With 4 items and a value of 0.5, ItemIndex gives 2; an mDiscreteOffset of 1 then makes
        // the box show 3.
        const std::int32_t index = ItemIndex(ItemCount(controller), ClampedValue(controller));
        t = WriteUnsigned(static_cast<std::uint32_t>(index + mDiscreteOffset), mDataType == kHex);
    }
    if (t != mText)
    {
        const juce::Component::SafePointer<TextBox> alive(this);
        // Goes to the base class and not through SetTextInternal, whose call to NotifyTextChanged
        // would write the model's own value back to it as if the user had typed it.
        SmartComponent::SetText(t);
        if (alive == nullptr)
            return;
        if (mEllipsizeText)
            mFullText = t;
        mEditor.setText(juce::String::fromUTF8(t.c_str()), false);
        if (mHideEditorIfNotFocused && !mEditorOpen)
            ApplyClosedVisibility();
        repaint();
    }
    // Sent even when the text was already the same.
    DeclarativeUI::EmitSignal(mTextUpdated, mText);
}

void TextBoxControlled::NotifyTextChanged()
{
    TextBox::NotifyTextChanged();
    if (!HasMainController(*this))
        return;
    IParameterController& controller = GetParameterController(kNoParam);
    // Opens one gesture per edit, before the first write. Further changes find mGestureOpen set,
    // until NotifyEditing ends the gesture.
    if (!mGestureOpen && mGestureAllowed)
    {
        controller.BeginEdit();
        mGestureOpen = true;
    }
    if (controller.GetDataSize() > 0)
    {
        std::vector<std::uint8_t> bytes = EncodeText(mText, mDataType);
        // The controller's size decides: with 16 bytes, "abc" is followed by 13 zeros, and a
        // longer text is cut at 16. The first zero also ends the text when UpdateViewFromModel
        // reads it back.
        bytes.resize(static_cast<std::size_t>(controller.GetDataSize()), 0);
        SetNotifiedParamsData(bytes.data(), static_cast<std::int32_t>(bytes.size()), true);
        return;
    }
    const std::int32_t n = ItemCount(controller);
    // Nine characters at most keep strtol within a 32-bit long: 999999999, or 0x and seven hex
    // digits. For empty or longer text the box goes back to the model's value.
    if (mText.empty() || mText.size() > 9)
    {
        UpdateViewFromModel(kNoParam);
        return;
    }
    std::int64_t v = std::strtol(mText.c_str(), nullptr, mDataType == kHex ? 16 : 10);
    v -= mDiscreteOffset;
    bool forced = false;
    // Limits the number to the items. With 4 items and an offset of 1, "9" becomes 8 and then 3,
    // while "0" becomes -1 and then 0; forced records that the entry was changed. With no items v
    // becomes -1, and ItemValue gives 0.
    if (v >= n)
    {
        v = n - 1;
        forced = true;
    }
    if (v < 0)
        forced = true;
    const float value = ItemValue(static_cast<std::int32_t>(std::max<std::int64_t>(v, 0)), n);
    SetNotifiedParamsValue(value, forced);
}

void TextBoxControlled::NotifyEditing(bool validated)
{
    TextBox::NotifyEditing(validated);
    // Listeners hear of the end first, then BeginEdit gets its EndEdit, after Escape as well as
    // after validation. An edit that changed nothing opened no gesture, so there is none to end.
    if (mGestureOpen && HasMainController(*this))
    {
        GetParameterController(kNoParam).EndEdit();
        mGestureOpen = false;
    }
}

bool TextBoxControlled::CreateSignal(const std::string& name)
{
    if (name == "TextUpdated")
    {
        mTextUpdated = std::make_unique<StringSignal>();
        RegisterSignal(name, mTextUpdated.get());
        return true;
    }
    return TextBox::CreateSignal(name);
}
} // namespace Veloran::JuceVeloranLib
