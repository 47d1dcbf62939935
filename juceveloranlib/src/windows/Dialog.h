#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A small form: a description, text editors with labels and a row of action
// buttons with callbacks, shown in a dialog window with a title bar and a
// close button. The window is a child of the editor component the dialog was
// placed in (over a panel that covers it, darkened or not), not a desktop
// window: inside a host, and under an X server without a window manager, a
// window of its own is neither safe nor needed. Modal and non-modal runs are
// both asynchronous: a modal run blocks the rest of the editor's input and
// hands its result to a callback. Message thread only.
class VeloranDialog : public DeclarativeUI::SmartComponent,
                      public juce::TextEditor::Listener,
                      public juce::Button::Listener,
                      public juce::ComponentListener,
                      public juce::MessageListener
{
public:
    // Takes the dialog; true accepts (closes a modal run with the button's index).
    using Callback = std::function<bool(VeloranDialog&)>;
    using ResultCallback = std::function<void(int)>;

    // The window that holds the dialog while it is shown.
    class TempDialog : public juce::DialogWindow
    {
    public:
        TempDialog(const juce::Colour& background, VeloranDialog& owner, bool alwaysOnTop);
        void paint(juce::Graphics& g) override;
        void closeButtonPressed() override;

    private:
        VeloranDialog& mOwner;
    };

    // Closes a non-modal dialog once the toolkit is done with its window.
    class CloseNonModalMessage : public juce::Message
    {};

    VeloranDialog(const std::string& name, int width, int height, juce::Component* centreAround, bool alwaysOnTop);
    ~VeloranDialog() override;

    // The "dialog" element: "window-title" (required), "padding-w", "comp-h",
    // "edit-length", "darkening-parent" and "modal".
    static std::unique_ptr<VeloranDialog> Create(const XmlTools::Node* node, const std::string& name,
                                                 DeclarativeUI::UIBuilderContext& context, juce::Component* root,
                                                 bool standalone);

    void AddButton(const std::string& text, Callback callback);
    void AddTextEditor(const std::string& name, const std::string& labelText, const std::string& initialText,
                       int height, int maximumLength, Callback callback);
    virtual void SetDescription(const std::string& text, int height);
    virtual void ShowError(const std::string& text, bool flag);
    virtual void OnTextEditorEvent(juce::TextEditor& editor);

    // Opens the dialog modally; onResult receives the index of the button
    // that closed it, -1 after Hide, 0 when the window was closed otherwise
    // (Escape). Returns at once.
    void ShowModal(ResultCallback onResult = {});
    void ShowNonModal();
    void Show() override;
    void Hide() override;
    void CollectValues();
    std::string GetAttributeValue(const std::string& name) const;

    juce::TextButton* GetActionButton(int index) const;
    juce::TextEditor* GetTextEditor(int index) const;
    void SetTitle(const std::string& title) { mTitle = title; }

    // ---- SmartComponent and toolkit overrides ------------------------------------
    void visibilityChanged() override;
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    bool CreateSignal(const std::string& name) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor&) override {}
    void buttonClicked(juce::Button* button) override;
    void componentVisibilityChanged(juce::Component& component) override;
    void handleMessage(const juce::Message& message) override;

    int mMarginX = 10;
    int mButtonGap = 20;
    int mPaddingW = 100;
    int mMarginY = 5;
    int mButtonRowHeight = 32;
    bool mModal = true;
    int mEditLength = 128;
    float mComponentHeight = -1.0f;

protected:
    struct ActionButton
    {
        std::unique_ptr<juce::TextButton> mButton;
        Callback mCallback;
    };
    struct TextEditorEntry
    {
        std::unique_ptr<juce::TextEditor> mEditor;
        Callback mCallback;
    };

    // The handling of an action button click shared with subclasses.
    void HandleActionButton(juce::Button* button);
    void OpenWindow(const juce::Colour& background);
    void CloseWindow();

    std::string mTitle;
    std::vector<ActionButton> mActionButtons;
    juce::Label mDescription;
    std::vector<TextEditorEntry> mTextEditors;
    std::vector<bool> mSkipValidation;
    std::vector<std::unique_ptr<juce::Label>> mEditorLabels;
    juce::Component::SafePointer<juce::Component> mCentreAround;
    std::map<std::string, std::string> mValues;
    std::unique_ptr<TempDialog> mWindow;
    DeclarativeUI::SmartComponent* mParentComponent = nullptr;
    DeclarativeUI::SmartComponent mTransparentPanel;
    bool mAlwaysOnTop = false;
    ResultCallback mOnResult;
    std::unique_ptr<VoidSignal> mButtonClosePressedSignal;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};

// The ready-made question dialog: a description, optional name editors whose
// texts are validated as names, and the buttons "Cancel" and "Ok" (and a
// hidden "Don't show this again"). Results: 2 Ok, 1 Cancel, 0 don't show.
class OkCancelDialog : public VeloranDialog
{
public:
    OkCancelDialog(const std::string& name, const std::string& description, Callback ok, const std::string& okText,
                   const std::string& cancelText, Callback dontShow, const std::string& dontShowText);
    ~OkCancelDialog() override;

    // The "okcanceldialog" element: "window-title" (required) and "label".
    static std::unique_ptr<OkCancelDialog> Create(const XmlTools::Node* node, const std::string& name,
                                                  DeclarativeUI::UIBuilderContext& context);

    virtual void AddNameEditor(const std::string& name, const std::string& labelText, const std::string& initialText);
    void SetDescription(const std::string& text, int height) override;
    void ShowError(const std::string& text, bool flag) override;
    bool ValidateText(const std::string& text);
    bool ValidateAllEditors();

    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void buttonClicked(juce::Button* button) override;

    juce::TextButton& GetOkButton() const { return *GetActionButton(2); }
    juce::TextButton& GetCancelButton() const { return *GetActionButton(1); }
};
} // namespace Veloran::JuceVeloranLib
