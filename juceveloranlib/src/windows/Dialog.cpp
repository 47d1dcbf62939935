/*
 * Runs small forms in a window that lives from OpenWindow to CloseWindow; mWindow being null means
 * closed, and most of the code below tests or relies on that. Opening moves the dialog component
 * out of its parent into a new window, so UpdateAfterChildrenLoading must have stored the parent
 * first, or the window goes to the desktop. A modal run ends in the callback given to
 * enterModalState, while a non-modal run ends through a visibility change and a posted message.
 * Both ways collect the editor texts before the window is destroyed, so GetAttributeValue can
 * answer afterwards. OkCancelDialog puts name validation in front of its third button and depends
 * on the order in which its buttons were added.
 */
#include "juceveloranlib/src/windows/Dialog.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/SampleBrowser/NameUtils.h"
#include "juceveloranlib/src/graphics/ZColour.h"

#include <cstdlib>

namespace Veloran::JuceVeloranLib
{
using DeclarativeUI::EmitSignal;
using DeclarativeUI::SmartComponent;

namespace
{
// Strings are held as UTF-8, and the plain juce::String constructor for char pointers is meant for
// ASCII, so non-English labels need this conversion. CollectValues goes the other way with
// toStdString, which also gives UTF-8.
juce::String ToJuce(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str());
}

// The C reading of a number: text that is not a number gives 0.
int AtoiAttribute(const XmlTools::Node* node, const char* name, int fallback)
{
    const XmlTools::Attribute* attribute = DeclarativeUI::FindAttribute(name, node, nullptr);
    // The fallback stands in for an absent attribute, not for a bad one: with a fallback of 100,
    // "40px" reads as 40, "wide" as 0, and a missing attribute as 100.
    return attribute != nullptr ? std::atoi(DeclarativeUI::ValueOf(attribute).c_str()) : fallback;
}

bool BoolAttribute(const XmlTools::Node* node, const char* name, const std::string& owner,
                   const DeclarativeUI::UIBuilderContext& context, bool fallback)
{
    const XmlTools::Attribute* attribute = DeclarativeUI::FindAttribute(name, node, nullptr);
    return attribute != nullptr ? XmlTools::GetBoolAttribute(attribute, owner, context.mNumericConstants) : fallback;
}

std::string RequiredWindowTitle(const XmlTools::Node* node, const DeclarativeUI::UIBuilderContext& context)
{
    return DeclarativeUI::GetRequiredAttribute("window-title", node, nullptr, context.mStringConstants);
}
} // namespace

// ---- The window ---------------------------------------------------------------------------------

VeloranDialog::TempDialog::TempDialog(const juce::Colour& background, VeloranDialog& owner, bool alwaysOnTop)
    : juce::DialogWindow(juce::String(), background, true, false), mOwner(owner)
{
    // The base class was told to react to Escape and to stay off the desktop, because OpenWindow
    // decides where the window goes. The false here puts the close button on the right.
    setTitleBarButtonsRequired(juce::DocumentWindow::closeButton, false);
    setUsingNativeTitleBar(false);
    if (alwaysOnTop)
        setAlwaysOnTop(true);
}

// The title space runs the bar's width less 6 pixels each side, whatever
// the buttons take, and the title sits on the left.
void VeloranDialog::TempDialog::paint(juce::Graphics& g)
{
    // Calls the ResizableWindow version to skip DocumentWindow::paint, which would draw a title
    // bar with its own title space. The bar is drawn from 0,0, hence the clip and the moved
    // origin. For a bar 400 wide the title starts at 6 and gets 388; jmax keeps the width positive
    // on a very narrow bar.
    juce::ResizableWindow::paint(g);
    const juce::Rectangle<int> bar = getTitleBarArea();
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(bar);
    g.setOrigin(bar.getPosition());
    getLookAndFeel().drawDocumentWindowTitleBar(*this, g, bar.getWidth(), bar.getHeight(), 6,
                                                juce::jmax(1, bar.getWidth() - 12), nullptr, true);
}

// The window does not destroy itself. The owner decides between ending a modal run and hiding the
// window, and CloseWindow destroys it later.
void VeloranDialog::TempDialog::closeButtonPressed()
{
    mOwner.Hide();
}

// ---- VeloranDialog ------------------------------------------------------------------------------------

VeloranDialog::VeloranDialog(const std::string& name, int width, int height, juce::Component* centreAround,
                             bool alwaysOnTop)
    : SmartComponent(name), mDescription("DialogDescription"), mCentreAround(centreAround),
      mTransparentPanel(name + "_TransparentPanel"), mAlwaysOnTop(alwaysOnTop)
{
    setSize(width, height);
    mResizeMode = kResizeModeFixed;
    addAndMakeVisible(mDescription);
    mTransparentPanel.mBackgroundColour = juce::Colour(0x00FFFFFFu);
    mTransparentPanel.mResizeMode = kResizeModeFixed;
}

VeloranDialog::~VeloranDialog()
{
    // The window refers to this dialog as its owner and its content, so it goes first. The closing
    // is silent: no signal is sent here, and a modal callback that arrives later receives a null
    // dialog and returns.
    if (mWindow != nullptr)
    {
        mWindow->removeComponentListener(this);
        CloseWindow();
    }
    // mParentComponent is a plain pointer and is used here, so the parent must still exist when
    // the dialog is destroyed.
    if (mParentComponent != nullptr)
        mParentComponent->removeChildComponent(&mTransparentPanel);
    for (TextEditorEntry& entry : mTextEditors)
        entry.mEditor->removeListener(this);
    for (ActionButton& button : mActionButtons)
        button.mButton->removeListener(this);
}

std::unique_ptr<VeloranDialog> VeloranDialog::Create(const XmlTools::Node* node, const std::string& name,
                                                     DeclarativeUI::UIBuilderContext& context, juce::Component* root,
                                                     bool standalone)
{
    const std::string title = RequiredWindowTitle(node, context);
    // The size starts at 0 by 0, and a dialog that is not standalone stays on top.
    auto dialog = std::make_unique<VeloranDialog>(name, 0, 0, root, !standalone);
    dialog->mTitle = title;
    dialog->mPaddingW = AtoiAttribute(node, "padding-w", 100);
    dialog->mComponentHeight = static_cast<float>(AtoiAttribute(node, "comp-h", -1));
    dialog->mEditLength = AtoiAttribute(node, "edit-length", 128);
    // Colours are ARGB: 0x80000000 is black with alpha 128 of 255, about half dark, and 0x00FFFFFF
    // is fully transparent. Without the attribute the panel keeps the transparent colour from the
    // constructor.
    if (DeclarativeUI::FindAttribute("darkening-parent", node, nullptr) != nullptr)
        dialog->mTransparentPanel.mBackgroundColour = BoolAttribute(node, "darkening-parent", name, context, false)
                                                          ? juce::Colour(0x80000000u)
                                                          : juce::Colour(0x00FFFFFFu);
    dialog->mModal = BoolAttribute(node, "modal", name, context, true);
    return dialog;
}

// The position in mActionButtons is the button's identity: it is the modal result and the index
// for GetActionButton, so adding buttons in another order changes the results. An empty callback
// counts as accepting.
void VeloranDialog::AddButton(const std::string& text, Callback callback)
{
    auto button = std::make_unique<juce::TextButton>(ToJuce(text), juce::String());
    button->setButtonText(ToJuce(text));
    button->addListener(this);
    addAndMakeVisible(*button);
    mActionButtons.push_back({std::move(button), std::move(callback)});
    UpdateChildrenBounds();
}

void VeloranDialog::AddTextEditor(const std::string& name, const std::string& labelText, const std::string& initialText,
                                  int height, int maximumLength, Callback callback)
{
    auto editor = std::make_unique<juce::TextEditor>(ToJuce(name), 0);
    addAndMakeVisible(*editor);
    editor->setWantsKeyboardFocus(true);
    // One limit serves the whole dialog: the maximum of the editor added last is what
    // OkCancelDialog::ValidateText checks against.
    mEditLength = maximumLength;
    editor->setInputRestrictions(maximumLength);
    juce::TextEditor* raw = editor.get();
    // The entry is stored before the listener is added, so that OnTextEditorEvent can find the
    // editor by its address. mSkipValidation must grow in step, since ValidateAllEditors reads
    // both vectors with the same index.
    mTextEditors.push_back({std::move(editor), std::move(callback)});
    mSkipValidation.push_back(false);
    raw->addListener(this);
    raw->setText(ToJuce(initialText), true);
    // The height set here is the lasting one: UpdateChildrenBounds reads it back and recomputes
    // only position and width, so it has to be set before that call.
    raw->setSize(getWidth() - 2 * mPaddingW, height);
    raw->setSelectAllWhenFocused(true);
    auto label = std::make_unique<juce::Label>(ToJuce(labelText), ToJuce(labelText));
    // The label is attached to the left of the editor and follows it, so the layout code places no
    // labels. They take their room from the mPaddingW strip.
    label->attachToComponent(raw, true);
    addAndMakeVisible(*label);
    mEditorLabels.push_back(std::move(label));
    UpdateChildrenBounds();
}

juce::TextButton* VeloranDialog::GetActionButton(int index) const
{
    return index >= 0 && index < static_cast<int>(mActionButtons.size())
               ? mActionButtons[static_cast<std::size_t>(index)].mButton.get()
               : nullptr;
}

juce::TextEditor* VeloranDialog::GetTextEditor(int index) const
{
    return index >= 0 && index < static_cast<int>(mTextEditors.size())
               ? mTextEditors[static_cast<std::size_t>(index)].mEditor.get()
               : nullptr;
}

// Lays out the buttons from the right edge and the editors downwards from the description.
// Anything that changes the size of the description or adds a child has to call this again.
void VeloranDialog::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const int W = getWidth();
    const int H = getHeight();
    const int n = static_cast<int>(mActionButtons.size());
    if (n > 0)
    {
        // Buttons are 80 wide while they fit. With a gap of 20 and W = 600, three need 300, so
        // they start at 300, 400 and 500. With W = 250 the width becomes 250 / 3 - 20 = 63, and
        // they start at 1, 84 and 167.
        const int width = (mButtonGap + 80) * n > W ? W / n - mButtonGap : 80;
        for (int i = 0; i < n; ++i)
            mActionButtons[static_cast<std::size_t>(i)].mButton->setBounds(W - (width + mButtonGap) * (n - i),
                                                                           H - mButtonRowHeight + mMarginY, width,
                                                                           mButtonRowHeight - 2 * mMarginY);
    }
    // With a description 50 high at y = 5, the first editor starts at 60; if it is 25 high, the
    // next one starts at 90.
    int y = mDescription.getY() + mDescription.getHeight() + mMarginY;
    for (TextEditorEntry& entry : mTextEditors)
    {
        entry.mEditor->setBounds(mPaddingW, y, W - 2 * mPaddingW, entry.mEditor->getHeight());
        y += entry.mEditor->getHeight() + mMarginY;
    }
    // Inside its window the window places it; otherwise it sits centred in its parent.
    juce::Component* parent = getParentComponent();
    if (parent != nullptr && parent == mWindow.get())
        return;
    if (parent != nullptr)
        setCentrePosition(juce::roundToInt(parent->getWidth() * 0.5), juce::roundToInt(parent->getHeight() * 0.5));
}

void VeloranDialog::SetDescription(const std::string& text, int height)
{
    mDescription.setText(ToJuce(text), juce::dontSendNotification);
    // A height of -1 means all the room above the button row: a dialog 130 high with the default
    // margins gives 130 - 32 - 5 = 93.
    if (height == -1)
        height = getHeight() - mButtonRowHeight - mMarginY;
    // An empty description collapses to zero height, so the editors move up into its place.
    if (text.empty())
        mDescription.setBounds(mMarginX, mMarginY, 0, 0);
    else
        mDescription.setBounds(mMarginX, mMarginY, getWidth() - 2 * mMarginX, height);
    UpdateChildrenBounds();
}

void VeloranDialog::ShowError(const std::string& text, bool)
{
    // The message replaces the description. The qualified call passes by the override in
    // OkCancelDialog, which would ignore the 30 and make the strip 50 high.
    VeloranDialog::SetDescription(text, 30);
    juce::Font font = mDescription.getFont();
    if (!font.isBold())
    {
        font.setBold(true);
        mDescription.setFont(font);
    }
    mDescription.setColour(juce::Label::textColourId, juce::Colour(0xFFFF0000u));
    mDescription.setVisible(true);
}

void VeloranDialog::OnTextEditorEvent(juce::TextEditor& editor)
{
    for (TextEditorEntry& entry : mTextEditors)
        if (entry.mEditor.get() == &editor && entry.mCallback)
        {
            // The callback is copied and nothing of the dialog is touched after the call, so a
            // callback may remove its own entry or delete the dialog. Its return value has no
            // effect here.
            const Callback callback = entry.mCallback;
            callback(*this);
            return;
        }
}

void VeloranDialog::OpenWindow(const juce::Colour& background)
{
    // The panel comes to the front before the window is added, so it covers the parent's other
    // children and still lies below the window.
    if (mParentComponent != nullptr)
    {
        mTransparentPanel.setSize(mParentComponent->getWidth(), mParentComponent->getHeight());
        mTransparentPanel.setVisible(true);
        mTransparentPanel.toFront(false);
    }
    if (mWindow != nullptr)
    {
        mWindow->removeComponentListener(this);
        CloseWindow();
    }
    mWindow = std::make_unique<TempDialog>(background, *this, mAlwaysOnTop);
    mWindow->addComponentListener(this);
    // The visibility signals are sent once per opening and closing, below.
    juce::Component::setVisible(true);
    // The window does not own the dialog, so destroying the window leaves the dialog alive. The
    // true makes the window take its size from the dialog, which the centring below needs.
    mWindow->setContentNonOwned(this, true);
    mWindow->setName(ToJuce(mTitle));
    if (mParentComponent != nullptr)
        mParentComponent->addAndMakeVisible(*mWindow);
    else
        mWindow->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    // mCentreAround is a SafePointer: if that component has been deleted, it reads as null and the
    // parent is used instead.
    mWindow->centreAroundComponent(mCentreAround != nullptr ? mCentreAround.getComponent() : mParentComponent,
                                   mWindow->getWidth(), mWindow->getHeight());
    mWindow->setVisible(true);
    mWindow->toFront(false);
}

void VeloranDialog::CloseWindow()
{
    if (mWindow == nullptr)
        return;
    // mWindow becomes null before the window is taken apart, so callbacks raised by the steps
    // below find the dialog closed, and a nested CloseWindow returns at once. The window is
    // destroyed when this function ends.
    std::unique_ptr<TempDialog> window = std::move(mWindow);
    window->removeComponentListener(this);
    if (window->isOnDesktop())
        window->removeFromDesktop();
    // Releases the dialog from the window without deleting it; afterwards it has no parent until
    // the next OpenWindow.
    window->clearContentComponent();
    if (juce::Component* parent = window->getParentComponent())
        parent->removeChildComponent(window.get());
    // No visibility signal is sent from here; the callers that end a run send it themselves.
    mTransparentPanel.setVisible(false);
    juce::Component::setVisible(false);
}

void VeloranDialog::ShowModal(ResultCallback onResult)
{
    mOnResult = std::move(onResult);
    OpenWindow(juce::Colour(0xFF27272Du));
    TempDialog* window = mWindow.get();
    // Returns at once; the callback runs later from the message loop, and forComponent passes null
    // if the dialog is gone by then. The unary plus turns the lambda into the function pointer
    // that forComponent expects. The result callback is moved to a local and called last, so it
    // may delete the dialog or start another run. The final false keeps JUCE from deleting the
    // window, which mWindow owns.
    window->enterModalState(true,
                            juce::ModalCallbackFunction::forComponent(
                                +[](int result, VeloranDialog* dialog) {
                                    if (dialog == nullptr)
                                        return;
                                    dialog->CollectValues();
                                    dialog->CloseWindow();
                                    EmitSignal(dialog->mIsNotVisibleSignal);
                                    if (ResultCallback callback = std::move(dialog->mOnResult))
                                        callback(result);
                                },
                                this),
                            false);
    EmitSignal(mIsVisibleSignal);
    // A component can take the keyboard focus only while it is showing, so this has to come after
    // the window is up.
    if (!mTextEditors.empty() && isShowing())
        mTextEditors.front().mEditor->grabKeyboardFocus();
}

void VeloranDialog::ShowNonModal()
{
    OpenWindow(CSingleton<ZColour>::GetInstance()->GetColour("window-bg"));
    mWindow->toFront(true);
    // A non-modal window is kept on top whatever mAlwaysOnTop says, since no modal state holds it
    // in front.
    mWindow->setAlwaysOnTop(true);
    EmitSignal(mIsVisibleSignal);
    if (!mTextEditors.empty() && isShowing())
        mTextEditors.front().mEditor->grabKeyboardFocus();
}

void VeloranDialog::Show()
{
    if (mModal)
        ShowModal();
    else
        ShowNonModal();
}

void VeloranDialog::Hide()
{
    // Sent for every request to hide, even when no window is open.
    EmitSignal(mButtonClosePressedSignal);
    if (mWindow == nullptr)
    {
        SmartComponent::Hide();
        return;
    }
    // The false asks for any modal state, not just the front-most one, so the run is also found
    // below another modal component.
    if (mModal || mWindow->isCurrentlyModal(false))
    {
        // Hides the content at once, because exitModalState delivers its result, here -1, only
        // later through the message loop. That callback then closes the window.
        juce::Component::setVisible(false);
        if (mWindow->isCurrentlyModal(false))
            mWindow->exitModalState(-1);
    }
    else
        mWindow->setVisible(false);
}

// Values are keyed by editor name, so of two editors with the same name the later one wins.
// GetAttributeValue returns this snapshot, not the text now in the editor.
void VeloranDialog::CollectValues()
{
    for (TextEditorEntry& entry : mTextEditors)
        mValues[entry.mEditor->getName().toStdString()] = entry.mEditor->getText().toStdString();
}

std::string VeloranDialog::GetAttributeValue(const std::string& name) const
{
    const auto found = mValues.find(name);
    if (found != mValues.end())
        return found->second;
    VLOG("gui", kLogError, "Attribute " + name + " not found for dialog " + GetName());
    return std::string();
}

void VeloranDialog::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    repaint();
}

void VeloranDialog::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    auto* parent = dynamic_cast<SmartComponent*>(getParentComponent());
    if (parent == nullptr)
        VELORAN_THROW("The parent component of toplevel " + GetName() + " should be a smartcomponent");
    // Remembered because opening moves the dialog out of this parent, after which
    // getParentComponent no longer gives it. The panel is added without being made visible and
    // waits for OpenWindow.
    mParentComponent = parent;
    parent->addChildComponent(mTransparentPanel);
    mTransparentPanel.toFront(false);
    // A dialog of the GUI XML waits for its opening in its window.
    SmartComponent::Hide();
}

bool VeloranDialog::CreateSignal(const std::string& name)
{
    if (name == "ButtonClosePressed")
    {
        // The signal is made on the first request. A repeated request must not replace it, since
        // the registry was given its address.
        if (mButtonClosePressedSignal == nullptr)
        {
            mButtonClosePressedSignal = std::make_unique<VoidSignal>();
            Signals& registry = *this;
            registry.RegisterSignal(name, mButtonClosePressedSignal.get());
        }
        return true;
    }
    return SmartComponent::CreateSignal(name);
}

// Typing, Return and Escape all lead to the same entry callback, which is not told which of them
// happened. OkCancelDialog overrides all three and does not go through those callbacks.
void VeloranDialog::textEditorTextChanged(juce::TextEditor& editor)
{
    OnTextEditorEvent(editor);
}

void VeloranDialog::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    OnTextEditorEvent(editor);
}

void VeloranDialog::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    OnTextEditorEvent(editor);
}

void VeloranDialog::HandleActionButton(juce::Button* button)
{
    for (std::size_t i = 0; i < mActionButtons.size(); ++i)
    {
        if (mActionButtons[i].mButton.get() != button)
            continue;
        // The callback may delete the dialog and with it the stored function, so a copy is called
        // and the SafePointer is checked before any member is used again. Returning false keeps a
        // modal dialog open; accepting ends the run with the button's index, such as 2 for the
        // third button.
        const Callback callback = mActionButtons[i].mCallback;
        const juce::Component::SafePointer<VeloranDialog> alive(this);
        const bool accepted = callback ? callback(*this) : true;
        if (alive == nullptr)
            return;
        // A non-modal window is in no modal state: its dialog stays open.
        if (accepted && mWindow != nullptr && mWindow->isCurrentlyModal(false))
            mWindow->exitModalState(static_cast<int>(i));
        return;
    }
}

void VeloranDialog::buttonClicked(juce::Button* button)
{
    HandleActionButton(button);
}

// The end of a non-modal run, reached from Hide or from anything else that hides the window. The
// window is still inside its own visibility notification here, so destroying it is left to a
// posted message. Modal dialogs are left out because their modal callback does the closing.
void VeloranDialog::componentVisibilityChanged(juce::Component& component)
{
    if (&component == mWindow.get() && !component.isVisible() && !mModal)
    {
        CollectValues();
        postMessage(new CloseNonModalMessage());
    }
}

void VeloranDialog::handleMessage(const juce::Message& message)
{
    // The window may have been closed between posting and delivery; returning then avoids a second
    // not-visible signal.
    if (dynamic_cast<const CloseNonModalMessage*>(&message) == nullptr || mWindow == nullptr)
        return;
    CloseWindow();
    EmitSignal(mIsNotVisibleSignal);
}

// ---- OkCancelDialog ------------------------------------------------------------------------------------

OkCancelDialog::OkCancelDialog(const std::string& name, const std::string& description, Callback ok,
                               const std::string& okText, const std::string& cancelText, Callback dontShow,
                               const std::string& dontShowText)
    : VeloranDialog(name, 600, 130, nullptr, true)
{
    // The height is ignored by this class's SetDescription. The qualified name makes plain that no
    // further override can run from a constructor.
    OkCancelDialog::SetDescription(description, -1);
    // This order fixes the indexes 0, 1 and 2 that GetCancelButton, GetOkButton and the results
    // rely on. The first button is hidden below but keeps its place in the row: at a width of 600
    // the slot at 300 stays blank, with Cancel at 400 and Ok at 500.
    AddButton(dontShowText.empty() ? "Don't show this again" : dontShowText, std::move(dontShow));
    AddButton(cancelText.empty() ? "Cancel" : cancelText, [](VeloranDialog&) { return true; });
    AddButton(okText.empty() ? "Ok" : okText, std::move(ok));
    GetActionButton(0)->setVisible(false);
}

OkCancelDialog::~OkCancelDialog() = default;

std::unique_ptr<OkCancelDialog> OkCancelDialog::Create(const XmlTools::Node* node, const std::string& name,
                                                       DeclarativeUI::UIBuilderContext& context)
{
    const std::string title = RequiredWindowTitle(node, context);
    std::string label;
    if (const XmlTools::Attribute* found = DeclarativeUI::FindAttribute("label", node, nullptr))
        label = DeclarativeUI::ValueOf(found);
    // Both callbacks accept, so a click closes a modal run and the caller learns the choice from
    // the result.
    const auto accept = [](VeloranDialog&) { return true; };
    auto dialog = std::make_unique<OkCancelDialog>(name, label, accept, "", "", accept, "");
    dialog->SetTitle(title);
    return dialog;
}

void OkCancelDialog::AddNameEditor(const std::string& name, const std::string& labelText,
                                   const std::string& initialText)
{
    // Name editors are 25 high and take at most 32 characters, which also becomes the length limit
    // for validation.
    AddTextEditor(name, labelText, initialText, 25, 32, [](VeloranDialog&) { return true; });
}

void OkCancelDialog::SetDescription(const std::string& text, int)
{
    mDescription.setText(ToJuce(text), juce::dontSendNotification);
    if (text.empty())
        mDescription.setBounds(10, 5, 0, 0);
    else
        mDescription.setBounds(10, 5, getWidth() - 20, 50);
    UpdateChildrenBounds();
    mPaddingW = 20;
}

void OkCancelDialog::ShowError(const std::string& text, bool flag)
{
    // The flag is the new enabled state of the Ok button, not a property of the message.
    // ValidateText passes false, and Ok stays disabled until text is typed or Return is pressed.
    if (juce::TextButton* ok = GetActionButton(2))
        ok->setEnabled(flag);
    VeloranDialog::ShowError(text, flag);
}

bool OkCancelDialog::ValidateText(const std::string& text)
{
    std::string message;
    // valid is tested first below because front() and back() need a non-empty text. The extra
    // check turns down ".conf", "name." and " a" but has nothing against "a.b".
    bool valid = ValidateConfigName(text, mEditLength, message);
    // These names become file and folder names: ".", ".." and names that
    // begin or end with a dot or a space do not name what the user typed.
    if (valid && (text.front() == '.' || text.back() == '.' || text.front() == ' ' || text.back() == ' '))
    {
        message = "A name cannot begin or end with a dot or a space";
        valid = false;
    }
    if (!valid)
        ShowError(message, false);
    return valid;
}

// Stops at the first refused text, so one error is shown at a time. With no editors it returns
// true.
bool OkCancelDialog::ValidateAllEditors()
{
    for (std::size_t i = 0; i < mTextEditors.size(); ++i)
        if (!mSkipValidation[i] && !ValidateText(mTextEditors[i].mEditor->getText().toStdString()))
            return false;
    return true;
}

void OkCancelDialog::textEditorTextChanged(juce::TextEditor& editor)
{
    // Lifts the block that ShowError put on Ok; the new text is not judged until Ok is clicked.
    if (editor.getText().isNotEmpty())
        GetOkButton().setEnabled(true);
}

void OkCancelDialog::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    if (editor.getText().length() >= 1)
    {
        // JUCE ignores a triggered click on a disabled button, so Ok is enabled first. The click
        // arrives later and goes through the validation in buttonClicked. Return in an empty
        // editor does nothing.
        GetOkButton().setEnabled(true);
        GetOkButton().triggerClick();
    }
}

void OkCancelDialog::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    // Takes the same path as a click on Cancel, so a modal run gives 1 and no text is validated.
    GetCancelButton().triggerClick();
}

void OkCancelDialog::buttonClicked(juce::Button* button)
{
    if (button != GetActionButton(2))
    {
        VeloranDialog::buttonClicked(button);
        return;
    }
    // The values are collected before the base class runs the Ok callback, so that callback can
    // already read them with GetAttributeValue. If validation fails, the callback is not run and
    // the dialog stays open with the error showing.
    CollectValues();
    if (ValidateAllEditors())
        VeloranDialog::buttonClicked(button);
}
} // namespace Veloran::JuceVeloranLib
