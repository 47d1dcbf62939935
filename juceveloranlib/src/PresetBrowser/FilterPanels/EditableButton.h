#pragma once
// The element button of the filter panels: a toggle whose text may be
// shortened for display, edited in place and carry a small delete button.
#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/TextBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Veloran::JuceVeloranLib
{
// The characters a user may type in preset, bank, tag and filter names.
extern const char* const kNameAllowedCharacters;

class EditableButton : public Button, public juce::TextEditor::Listener
{
public:
    // The hover group of the button and its children. A member rather than a
    // base: as a base its mouse-listener callbacks would be the button's own
    // overrides, and every click would reach the button twice.
    class HoverGroup : public DeclarativeUI::MouseEnterGroup
    {
    public:
        explicit HoverGroup(EditableButton& owner) : MouseEnterGroup(owner), mOwner(owner) {}
        void OnGroupEnter(const juce::MouseEvent& event) override { mOwner.OnGroupEnter(event); }
        void OnGroupExit(const juce::MouseEvent& event) override { mOwner.OnGroupExit(event); }

    private:
        EditableButton& mOwner;
    };

    EditableButton(const std::string& name, bool editable);
    ~EditableButton() override;

    // The creator of "editablebutton".
    static std::unique_ptr<EditableButton> Create(const XmlTools::Node* node, const std::string& name,
                                                  DeclarativeUI::UIBuilderContext& context);

    void SetText(std::string_view text) override;
    const std::string& GetText() const override;
    const std::string& GetDisplayedText() const { return mText; }
    void SetFont(const juce::Font& font) override;

    void AddDeleteButton(const std::string& glyph);
    void RemoveDeleteButton();
    void StopEditing();
    void SetEditable(bool editable);
    TextBox* GetTextEditor() const { return mTextEditor.get(); }
    void SetInputRestrictions(std::int32_t maxLength, const std::string& allowed);
    void SetNbCharBeforeEllipsize(std::int32_t count);
    void SetRespectTextDisplay(bool respect) { mRespectTextDisplay = respect; }

    void mouseUp(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void UpdateChildrenBounds() override;
    virtual void OnGroupEnter(const juce::MouseEvent& event);
    virtual void OnGroupExit(const juce::MouseEvent& event);
    bool IsGroupEntered() const { return mHoverGroup.IsGroupEntered(); }

    void textEditorTextChanged(juce::TextEditor&) override {}
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;

protected:
    void CreateEditor();
    // Ends an edit: takes the typed text when asked, then the button is off.
    void FinishEdit(bool takeText);

    std::unique_ptr<TextBox> mTextEditor;
    std::unique_ptr<Button> mDeleteButton;
    std::int32_t mNbCharBeforeEllipsize = 0;
    std::string mFullText;
    bool mSettingText = false;
    std::int32_t mMaxLength = 0;
    std::string mAllowedCharacters;
    bool mEditable;
    bool mRespectTextDisplay = false;
    bool mFinishing = false;
    HoverGroup mHoverGroup{*this};
};
} // namespace Veloran::JuceVeloranLib
