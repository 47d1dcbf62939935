/*
 * Implements the common part of the message pop-ups and the plain MessagePopup on top of it.
 * FindComponents looks up the parts by name once the children are loaded and finishes with Reset,
 * which every later use can start from. SetMessage resizes the pop-up around its text through
 * ResizeToFitMessage, which depends on mNonMessageHeight, the height of everything but the
 * message. That value is measured in FindComponents and again after each layout, except while
 * mResizing is set. A click goes through OnComponentClicked, where the callbacks decide whether
 * the pop-up hides.
 */
#include "juceveloranlib/src/windows/MessagePopup.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"

#include <algorithm>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
using DeclarativeUI::SmartComponent;

namespace
{
constexpr const char* kInfoIcon = "\xEE\xA4\x8E";

// Names count from 1 and indices from 0: button 0 of "MessagePopup" is the child "MessagePopup
// Buttons 1".
const std::array<const char*, IMessagePopup::kButtonCount> kButtonSuffixes = {" Buttons 1", " Buttons 2", " Buttons 3"};

void StoreInParent(SmartComponent& component)
{
    component.StoreBoundsInParent();
}
} // namespace

// Title and message are mandatory and their absence throws; the separator, checkbox and buttons
// may be missing and stay null, which the other methods check for.
void IMessagePopup::FindComponents()
{
    SmartComponent* popup = GetSmartComponent();
    const std::string name = popup->GetName();
    const std::string type = GetPopupTypeName();
    // The type may stand anywhere in the name: a MessagePopup called "Save MessagePopup" passes,
    // one called "Save" throws.
    if (name.rfind(type) == std::string::npos)
        VELORAN_THROW("Popup title must have the format \"<some optional string> " + type + "\"");
    mTitleComponent = popup->FindChild(name + " Title", true);
    // Null when the title is not a button; it then shows text but takes no icon.
    mTitleButton = dynamic_cast<IPopupButton*>(mTitleComponent);
    mMessageComponent = popup->FindChild(name + " Message", true);
    if (mTitleComponent == nullptr || mMessageComponent == nullptr)
        VELORAN_THROW("Missing mandatory component in IMessagePopup");
    mSeparator = popup->FindChild(name + " Separator", true);
    // Must be measured before the Reset below, which resizes the pop-up with this value.
    mNonMessageHeight = popup->getHeight() - mMessageComponent->getHeight();
    SmartComponent* checkbox = popup->FindChild(name + " Checkbox", true);
    mCheckbox = dynamic_cast<IPopupButton*>(checkbox) != nullptr ? checkbox : nullptr;
    mCheckboxText = popup->FindChild(name + " Checkbox Text", true);
    // IMessagePopup is not a listener itself. The cast reaches across to the listener interface of
    // the concrete pop-up and gives null if it has none.
    auto* listener = dynamic_cast<DeclarativeUI::ISmartComponentListener*>(this);
    for (int i = 0; i < kButtonCount; ++i)
    {
        // Only a button takes an entry; another component under the name is left alone.
        SmartComponent* button = popup->FindChild(name + kButtonSuffixes[i], true);
        if (dynamic_cast<IPopupButton*>(button) == nullptr)
            button = nullptr;
        mButtons[static_cast<std::size_t>(i)].mButton = button;
        if (button != nullptr && listener != nullptr)
            button->AddListener(listener);
    }
    Reset();
}

// An index out of range gives null here, just like a missing button, whereas SetButton throws for
// it.
SmartComponent* IMessagePopup::GetButton(int index) const
{
    if (index < 0 || index >= kButtonCount)
        return nullptr;
    return mButtons[static_cast<std::size_t>(index)].mButton;
}

// Leaves mResizeToFitMessage alone, so a pop-up with a fixed size keeps it. The callbacks of an
// earlier use are replaced on every button found, so none of them can run for the next message.
void IMessagePopup::Reset()
{
    SetTitle("Info");
    if (mTitleButton != nullptr)
        mTitleButton->SetPopupIconText(kInfoIcon);
    if (mMessageComponent != nullptr)
    {
        mMessageComponent->mMultiline = true;
        mMessageComponent->mFitted = false;
        mMessageComponent->SetText("");
        ResizeToFitMessage("");
    }
    const auto accept = [] { return true; };
    SetButton(0, "Ok", accept, true, true);
    SetButton(1, "", accept, true, true);
    SetButton(2, "", accept, true, true);
    mCheckboxEnabled = false;
    if (mCheckbox != nullptr)
        mCheckbox->setVisible(false);
    if (mCheckboxText != nullptr)
    {
        mCheckboxText->setVisible(false);
        mCheckboxText->SetText("");
    }
    mCheckboxCallback = accept;
    mCheckboxButtonIndices.clear();
    mKeepOpenOnOutsideClick = false;
    mLoadingErrorLayout = false;
    // Hides every button but the first one that exists. If "Buttons 1" is missing, it is therefore
    // "Buttons 2" that stays visible.
    bool first = true;
    for (ButtonEntry& entry : mButtons)
    {
        if (entry.mButton == nullptr)
            continue;
        if (!first)
            entry.mButton->setVisible(false);
        first = false;
    }
}

void IMessagePopup::SetTitle(const std::string& text)
{
    if (mTitleComponent != nullptr)
        mTitleComponent->SetText(text);
}

void IMessagePopup::SetMessage(const std::string& text)
{
    if (mMessageComponent == nullptr)
        return;
    mMessageComponent->mMultiline = true;
    mMessageComponent->mFitted = false;
    mMessageComponent->SetText(text);
    ResizeToFitMessage(text);
}

// Sets the message height from its text, then the pop-up height from the message, and finally
// moves the buttons to keep their distance from the bottom edge. The widths do not change.
void IMessagePopup::ResizeToFitMessage(const std::string& text)
{
    if (!mResizeToFitMessage || mMessageComponent == nullptr)
        return;
    SmartComponent& popup = *GetSmartComponent();
    // Makes UpdateChildrenBounds return at once, so that mNonMessageHeight keeps its value while
    // the sizes change below.
    mResizing = true;
    // Lays the text out at the current width of the message, only to measure the height of the
    // wrapped lines.
    juce::GlyphArrangement layout;
    layout.addJustifiedText(mMessageComponent->GetScaledFont(), juce::String::fromUTF8(text.c_str()), 0.0f, 0.0f,
                            static_cast<float>(mMessageComponent->getWidth()),
                            juce::Justification(mMessageComponent->mJustification));
    const float textHeight = text.empty() ? 0.0f : layout.getBoundingBox(0, -1, true).getHeight();
    // Adds 15 percent of the other parts' height as spare room. With mNonMessageHeight 100 and a
    // text of 50 this gives 65, and the pop-up becomes 165 high. An empty text leaves 15.
    int messageHeight = static_cast<int>(static_cast<float>(mNonMessageHeight) * 0.15f + textHeight);
    // A message longer than the parent can show is cut (with an ellipsis) so
    // that the pop-up and its buttons stay inside the parent.
    mMessageComponent->mEllipsize = false;
    if (juce::Component* parent = popup.getParentComponent())
    {
        // With a parent of 150 and other parts of 100, only 50 remain, so a message of 65 is cut
        // to 50. A parent of height 0 sets no limit, and a negative remainder becomes 0.
        const int available = parent->getHeight() - mNonMessageHeight;
        if (parent->getHeight() > 0 && messageHeight > available)
        {
            messageHeight = std::max(0, available);
            mMessageComponent->mEllipsize = true;
        }
    }
    mMessageComponent->setSize(mMessageComponent->getWidth(), messageHeight);
    mMessageComponent->SetFont(mMessageComponent->mFont);

    // The distances must be taken before the pop-up changes size. A button at 160 in a pop-up of
    // 200 is 40 from the bottom; at the new height of 165 it goes to 125.
    std::array<int, kButtonCount> distances{};
    for (std::size_t i = 0; i < mButtons.size(); ++i)
        if (mButtons[i].mButton != nullptr)
            distances[i] = popup.getHeight() - mButtons[i].mButton->getY();

    popup.setSize(popup.getWidth(), messageHeight + mNonMessageHeight);
    StoreInParent(popup);
    popup.ResizeDrawables();
    for (SmartComponent* part : {mTitleComponent, mSeparator, mMessageComponent})
        if (part != nullptr)
            StoreInParent(*part);
    for (std::size_t i = 0; i < mButtons.size(); ++i)
    {
        SmartComponent* button = mButtons[i].mButton;
        if (button == nullptr)
            continue;
        button->setTopLeftPosition(button->getX(), popup.getHeight() - distances[i]);
        StoreInParent(*button);
    }
    mResizing = false;
    popup.repaint();
}

void IMessagePopup::SetButton(int index, const std::string& text, Callback callback, bool visible, bool closesPopup)
{
    if (index < 0 || index >= kButtonCount)
        throw std::out_of_range("IMessagePopup::SetButton: index " + std::to_string(index));
    ButtonEntry& entry = mButtons[static_cast<std::size_t>(index)];
    // A button missing from the GUI is no error: the call is ignored and its callback dropped.
    if (entry.mButton == nullptr)
        return;
    entry.mButton->SetText(text);
    entry.mButton->setVisible(true);
    entry.mButton->setVisible(visible);
    if (auto* button = dynamic_cast<IPopupButton*>(entry.mButton))
        button->SetPopupToggleable(false);
    entry.mCallback = std::move(callback);
    entry.mClosesPopup = closesPopup;
}

// Any component that is not one of the buttons, null included, counts as an outside click and
// closes the pop-up unless mKeepOpenOnOutsideClick is set. For a button, both its closesPopup flag
// and a true answer from its callback are needed to close.
void IMessagePopup::OnComponentClicked(SmartComponent* component)
{
    // Both callbacks below may delete the pop-up. After each one this pointer is checked before a
    // member is touched again.
    const juce::Component::SafePointer<SmartComponent> alive(GetSmartComponent());
    bool close = !mKeepOpenOnOutsideClick;
    // One past the last button stands for "no button clicked".
    int index = kButtonCount;
    for (int i = 0; i < kButtonCount; ++i)
    {
        ButtonEntry& entry = mButtons[static_cast<std::size_t>(i)];
        if (entry.mButton == nullptr || entry.mButton != component)
            continue;
        index = i;
        // A copy: the callback may set the button again.
        const Callback callback = entry.mCallback;
        // Read before the callback runs, as SetButton may change it from inside.
        const bool closes = entry.mClosesPopup;
        const bool accepted = callback ? callback() : true;
        if (alive == nullptr)
            return;
        close = closes && accepted;
        break;
    }
    // Runs after the button's callback, even if that one refused to close. It needs a ticked
    // checkbox and a clicked button listed in mCheckboxButtonIndices; its own answer is ignored.
    if (mCheckboxEnabled && mCheckbox != nullptr)
    {
        const auto* box = dynamic_cast<IPopupButton*>(mCheckbox);
        if (box != nullptr && box->GetPopupToggleState() &&
            std::find(mCheckboxButtonIndices.begin(), mCheckboxButtonIndices.end(), index) !=
                mCheckboxButtonIndices.end())
        {
            const Callback callback = mCheckboxCallback;
            if (callback)
                callback();
            if (alive == nullptr)
                return;
        }
    }
    if (close)
        HidePopup();
}

// ---- MessagePopup ------------------------------------------------------------------------------

MessagePopup::MessagePopup(const std::string& name) : ZTopLevelComponent(name, kDarkeningParent) {}

// Takes back the listener registrations made in FindComponents, so that no button keeps a pointer
// to a destroyed pop-up.
MessagePopup::~MessagePopup()
{
    for (ButtonEntry& entry : mButtons)
        if (entry.mButton != nullptr)
            entry.mButton->RemoveListener(this);
}

std::unique_ptr<MessagePopup> MessagePopup::Create(const XmlTools::Node* node, const std::string& name,
                                                   DeclarativeUI::UIBuilderContext& context)
{
    auto popup = std::make_unique<MessagePopup>(name);
    // A popup follows the editor's scale unless its attributes say otherwise.
    popup->mResizeMode = kResizeModeScale;
    popup->ReadTopLevelAttributes(node, name, context);
    return popup;
}

void MessagePopup::UpdateAfterChildrenLoading()
{
    ZTopLevelComponent::UpdateAfterChildrenLoading();
    // The children must be loaded by now, since a missing title or message throws.
    FindComponents();
}

void MessagePopup::UpdateChildrenBounds()
{
    if (mResizing)
        return;
    ZTopLevelComponent::UpdateChildrenBounds();
    // The layout of a loading error has no visible button, so the first one is hidden again after
    // each layout pass.
    if (SmartComponent* first = GetButton(0); mLoadingErrorLayout && first != nullptr)
        first->setVisible(false);
    mNonMessageHeight = getHeight() - (mMessageComponent != nullptr ? mMessageComponent->getHeight() : 0);
}

void MessagePopup::OnClick(SmartComponent* component, const juce::MouseEvent&)
{
    // Every click, the transparent panel's too, is the message part's.
    OnComponentClicked(component);
}

// Reset has to come first because it overwrites the title and the message. Show comes last, when
// the size already fits the text.
void MessagePopup::ShowMessage(const std::string& title, const std::string& message)
{
    Reset();
    SetTitle(title);
    SetMessage(message);
    Show();
}

void MessagePopup::ShowLoadingError(const std::string& title, const std::string& message)
{
    Reset();
    SetTitle(title);
    SetMessage(message);
    // Reset has left at most one button visible, the first, so hiding it leaves none.
    if (SmartComponent* first = GetButton(0))
        first->setVisible(false);
    // Set after Reset, which clears it. From here on UpdateChildrenBounds keeps the button hidden
    // until the next Reset.
    mLoadingErrorLayout = true;
    Show();
}

// Returns null both when no component has that name and when the one found is of another type.
MessagePopup* FindMessagePopup(SmartComponent& root)
{
    return dynamic_cast<MessagePopup*>(root.FindChild("MessagePopup", true));
}
} // namespace Veloran::JuceVeloranLib
