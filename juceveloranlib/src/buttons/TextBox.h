#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/windows/PopupButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class TextBox;

// The text box's input filter: keeps only the allowed characters (any when
// none are named), drops the removed ones and keeps a maximum length (none
// at 0). What it lets into an empty entry is known without an editor.
class TextInputFilter : public juce::TextEditor::InputFilter
{
public:
    TextInputFilter(juce::String allowed, juce::String removed, int maxLength)
        : mAllowed(std::move(allowed)), mRemoved(std::move(removed)), mMaxLength(maxLength)
    {}
    juce::String filterNewText(juce::TextEditor& editor, const juce::String& newText) override;
    // The text as it would enter an empty entry.
    juce::String Filter(const juce::String& newText) const { return Filter(newText, mMaxLength); }

private:
    juce::String Filter(const juce::String& newText, int room) const;
    juce::String mAllowed;
    juce::String mRemoved;
    int mMaxLength;
};

// Sees every mouse-down of the process, so that a click elsewhere ends an
// edit. One listener serves every text box, and it listens only while some
// box edits: while the desktop has a listener it asks the X server where the
// mouse is ten times a second. Message thread.
class GlobalMouseHandler : public juce::MouseListener
{
public:
    static void Add(TextBox& box);
    static void Remove(TextBox& box);
    // Listens to the desktop exactly while a box is open or its editor has the focus.
    static void Update();
    void mouseDown(const juce::MouseEvent& event) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // The one handler of the process.
    static GlobalMouseHandler& Shared();
    static void EndEditOf(TextBox& box);
    std::vector<TextBox*> mBoxes;
    bool mListening = false;
};

// The text entry of the editor: a toolkit text editor over the text area of
// the component, which keeps the committed text as its drawable text,
// filters and normalises input by a data type, and runs an edit: opened by a
// click, a double click or a slot, committed by Return, a click elsewhere
// followed by focus loss or the end of editing, cancelled by Escape. The
// text-input pop-ups use it as their entry. Message thread.
class TextBox : public DeclarativeUI::SmartComponent, public juce::TextEditor::Listener, public IPopupTextEntry
{
public:
    enum DataType : std::int32_t
    {
        kString = 0,
        kFilename = 1,
        kLimitedString = 2,
        kDec = 3,
        kHex = 4,
    };

    struct TextBoxAttributes
    {
        std::int32_t mDataType = kString;
        bool mEditable = false;
        bool mShowScrollbar = false;
        bool mMultiline = false;
        bool mReturnStartsNewLine = false;
        bool mImmediateTextUpdate = true;
        std::int32_t mPasswordChar = 0;
        std::int32_t mMaxLength = 0;
        juce::Colour mHighlightColour{0x00FFFFFFu};
        juce::Colour mHighlightedTextColour{0x00FFFFFFu};
        juce::Colour mFocusedBorderColour{0x00FFFFFFu};
        std::string mEmptyText;
        std::int32_t mDiscreteOffset = 0;
        bool mEllipsize = false;
        bool mHideEditorIfNotFocused = false;
        bool mDontEditOnSimpleClick = false;
        bool mFitToText = false;
    };

    class TextBoxAH : public SmartComponentAH
    {
    public:
        explicit TextBoxAH(TextBox& box) : SmartComponentAH(box, juce::AccessibilityRole::editableText) {}
    };

    // The characters of the "limited-string" type and of the two number types.
    static const char* const kLimitedCharacters;

    TextBox(const std::string& name, const TextBoxAttributes& attributes);
    ~TextBox() override;

    // The owner names the text box before a size error where its reader does.
    static TextBoxAttributes GetTextBoxAttribute(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context,
                                                 const std::string& owner = std::string());

    // ---- Text ----------------------------------------------------------------------
    void SetText(const std::string& text);
    void SetTextInternal(const std::string& text);
    void CommitEditorText();
    std::string FilterInputText(const std::string& text, std::int32_t dataType);
    void SetInputRestrictions(int maxLength, const std::string& allowed);
    // The stored (committed) text.
    const std::string& GetStoredText() const { return mText; }

    // ---- Editing ----------------------------------------------------------------------
    void SetEditing(bool editable);
    void SetActive(bool open);
    void SetHighlighted(bool highlighted);
    void GrabFocusAndSelectAll();
    void CloseEditor();
    void MoveCaretToEnd() override;
    void SetEmptyText(const std::string& text);
    bool EditorHasFocus() const;
    juce::TextEditor& GetEditor() { return mEditor; }

    // ---- The pop-ups' view of it -------------------------------------------------------
    std::string GetEntryText() const override;
    void SetEntryText(const std::string& text) override { SetText(text); }
    void SetEntryRestrictions(int maximumLength, const std::string& allowedCharacters) override
    {
        SetInputRestrictions(maximumLength, allowedCharacters);
    }
    void SetEntryActive(bool active) override { SetActive(active); }

    virtual void SetValidateOnFocusLoss(bool validate) { mValidateOnFocusLoss = validate; }
    virtual void NotifyEditing(bool validated);
    virtual void UpdateEditorTitle();
    virtual void NotifyTextChanged();

    // ---- Overrides -------------------------------------------------------------------
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void enablementChanged() override;
    void focusGained(juce::Component::FocusChangeType cause) override;
    void focusOfChildComponentChanged(juce::Component::FocusChangeType cause) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void SetAccessibilityTexts(const std::string& title, const std::string& description, const std::string& help,
                               bool notify) override;
    void SetTextColour(const juce::Colour& colour) override;
    void SetFont(const juce::Font& font) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;
    const AttributeDefinitions& GetAttributeDefinitions() const override;

    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

    // ---- Members -------------------------------------------------------------------------
    std::int32_t mDataType;
    bool mEditable = false;
    bool mShowScrollbar = false;
    std::string mEmptyText;
    std::string mFullText;
    bool mImmediateTextUpdate = true;
    bool mSelectAllOnOpen = true;
    bool mSelectAllOnFocusGained = true;
    std::int32_t mDiscreteOffset = 0;
    bool mIsEllipsized = false;
    bool mEllipsizeText = false;
    bool mHideEditorIfNotFocused = false;
    bool mEditorOpen = false;
    bool mFitToText = false;
    bool mDontEditOnSimpleClick = false;
    bool mValidateOnFocusLoss = false;
    // The edit was closed (Return, Escape, or by its owner) and nothing was
    // typed or opened since: the editor may keep the focus, but a click
    // elsewhere has no edit to end.
    bool mEditClosed = false;
    bool mGestureAllowed = true;
    juce::Colour mFocusedBorderColour{0x00FFFFFFu};
    juce::Colour mNormalBorderColour{0x00FFFFFFu};
    juce::Colour mNormalBackgroundColour;

    // The visibility rule of a closed editor.
    void ApplyClosedVisibility();

protected:
    void CloseAfterEdit();
    std::string Ellipsized(const std::string& text);
    void RefreshEditorColours();
    juce::Colour EffectiveTextColour() const;

    juce::TextEditor mEditor;
    // The editor's filter, owned by the editor.
    TextInputFilter* mFilter = nullptr;
    bool mInWheelForward = false;
    using VoidSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_void>;
    using StringSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_string>;
    std::unique_ptr<VoidSignal> mReturnKeyPressed;
    std::unique_ptr<VoidSignal> mEscapeKeyPressed;
    std::unique_ptr<StringSignal> mTextValidatedSuccessfully;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};

// The text box of one parameter ("textbox" with "param"): a data parameter
// (a block of bytes, text or a little-endian number) or a discrete one (an
// item number). Every committed text is written inside one gesture per edit;
// changes of the parameter are shown and never written back. Message thread.
class TextBoxControlled : public TextBox, public DeclarativeUI::IViewControlled
{
public:
    TextBoxControlled(const std::string& name, const TextBoxAttributes& attributes,
                      DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId);
    ~TextBoxControlled() override;

    // The creator of "textbox": a plain text box without "param".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);
    static std::vector<std::uint8_t> EncodeText(const std::string& text, std::int32_t dataType);

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void NotifyEditing(bool validated) override;
    void NotifyTextChanged() override;
    bool CreateSignal(const std::string& name) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    bool IsData();
    bool mGestureOpen = false;
    std::unique_ptr<StringSignal> mTextUpdated;
};

// Reads a committed number text as the C library's 32-bit unsigned-long
// conversion would: white space, a sign, "0x" for base 16, digits up to the
// first other character; a minus gives the two's complement. False when
// nothing was read; tooBig when the magnitude passed 4294967295 (the value is
// then 4294967295).
bool ParseUnsigned32(const std::string& text, int base, std::uint32_t& value, bool& tooBig);
} // namespace Veloran::JuceVeloranLib
