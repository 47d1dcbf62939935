/*
 * Turns clicks and keys on two child components into a menu of banks or types and writes the
 * choice back into the text box. A child's click goes through OnClick to ShowItemsMenu, which
 * refreshes mItems, numbers the menu entries and leaves a callback; OnMenuChosen later decodes the
 * chosen number with the same mItems, mSubtypes and totals, so these must stay in step while a
 * menu is open. Text events from the child are reported again to the listeners with the combobox
 * as their source. The children are found in UpdateAfterChildrenLoading, and the menu code relies
 * on that having run.
 */
#include "juceveloranlib/src/BrowserPage/SavePopup/BrowserCombobox.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/PresetTypeTaxonomy.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/EditableButton.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/buttons/TextBox.h"
#include "juceveloranlib/src/windows/TopLevelComponent.h"

#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
// The last two characters are a backslash and a double quote, escaped for the literal.
const char* const kPresetExtraCharacters = "+,;:!?=<>#/\\\"";

namespace
{
// This product's own row of the instruments table.
constexpr std::uint32_t kOwnInstrument = 84;
// Kinds of GetPackNames.
constexpr std::int32_t kUserBanks = 1;
constexpr std::int32_t kAllBanks = 2;

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}
} // namespace

// A null manager, a null controller and a controller of another class all end in the same
// exception, so a caller that gets the reference back also knows that the manager isn't null.
PresetBrowserController& RequireBrowserController(IPresetManager* manager)
{
    auto* controller =
        manager != nullptr ? dynamic_cast<PresetBrowserController*>(manager->GetBrowserController()) : nullptr;
    if (controller == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *controller;
}

// The controller is fetched in the initializer list, so a missing one throws before any slot is
// registered. Once construction succeeds, mPresetManager and mController are not null, and
// RefreshItems uses them unchecked.
BrowserCombobox::BrowserCombobox(const std::string& name, IPresetManager* manager, bool fixedButtonWidth)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mFixedButtonWidth(fixedButtonWidth),
      mPresetManager(manager), mController(&RequireBrowserController(manager))
{
    RegisterSlot<void()>("SetEllipsis", std::function<void()>([this] { SetEllipsis(); }));
    RegisterSlot<void()>("SetNoEllipsis", std::function<void()>([this] { SetNoEllipsis(); }));
    // RegisterSignal gets a raw pointer, so the signal has to exist first and stays owned by the
    // combobox.
    mTextIsEditable = std::make_unique<EditableSignal>();
    RegisterSignal("TextIsEditable", mTextIsEditable.get());
}

BrowserCombobox::~BrowserCombobox() = default;

std::unique_ptr<BrowserCombobox> BrowserCombobox::Create(const XmlTools::Node* node, const std::string& name,
                                                         DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    bool fixed = false;
    if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute("fixed-button-w", node, style))
        fixed = ReadBoolAttribute(a, name, context);
    auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    // Without a UIBuilder the manager is null, and the constructor then throws.
    auto combobox =
        std::make_unique<BrowserCombobox>(name, builder != nullptr ? builder->GetPresetManager() : nullptr, fixed);
    DeclarativeUI::CheckRequired(DeclarativeUI::FindAttribute("item-type", node, style),
                                 "juceveloranlib/src/PresetBrowser/BrowserCombobox", __LINE__, "item-type", "");
    const std::string text = DeclarativeUI::GetRequiredAttribute("item-type", node, style, context.mStringConstants);
    // Any other text leaves kNoItems: RefreshItems then doesn't touch mItems, and the menu shows
    // whatever the holder has put there as a flat list.
    if (text == "Types")
        combobox->mItemKind = kTypes;
    else if (text == "Packs")
        combobox->mItemKind = kPacks;
    return combobox;
}

// Picks the children by a case-sensitive part of their names, among direct children only. "text"
// is tested first, so a name holding both words must belong to a TextBox or this throws. If
// several children match, the last one is kept.
void BrowserCombobox::UpdateAfterChildrenLoading()
{
    for (juce::Component* child : getChildren())
    {
        auto* smart = dynamic_cast<SmartComponent*>(child);
        if (smart == nullptr)
            continue;
        const std::string& childName = smart->GetName();
        if (Contains(childName, "text"))
        {
            mTextBox = dynamic_cast<TextBox*>(smart);
            if (mTextBox == nullptr)
                throw std::runtime_error("TextBox is nullptr");
            mTextBox->SetInputRestrictions(0, kNameAllowedCharacters);
            mTextBox->mSelectAllOnOpen = false;
            mTextBox->setEnabled(true);
            mTextBox->AddListener(this);
        }
        else if (Contains(childName, "button"))
        {
            mButton = dynamic_cast<Button*>(smart);
            if (mButton == nullptr)
                throw std::runtime_error("button is nullptr");
            mButton->AddListener(this);
        }
    }
    // Enablement, keys and menus work on both: a combobox without either is refused here.
    if (mTextBox == nullptr || mButton == nullptr)
        VELORAN_THROW(GetName() + ": a browsercombobox needs a child textbox (named with \"text\") and a child "
                                  "button (named with \"button\")");
    // Banks can be typed at once; a type's text stays read-only until a new subtype is asked for.
    SetTextEditable(mItemKind != kTypes);
}

// Sets the text without NotifyEditing, which a choice from the menu does call.
void BrowserCombobox::SetText(std::string_view text)
{
    if (mTextBox != nullptr)
        mTextBox->SetText(std::string(text));
    repaint();
}

std::string BrowserCombobox::GetComboText() const
{
    return mTextBox != nullptr ? mTextBox->GetStoredText() : std::string();
}

DeclarativeUI::SmartComponent* BrowserCombobox::GetComboTextBox() const
{
    return mTextBox;
}

// Runs at each opening of a menu, so that the list follows the current banks and mode. User banks
// alone are offered outside sound design mode.
void BrowserCombobox::RefreshItems()
{
    if (mItemKind == kTypes)
        mItems = GetProductTypeNames();
    else if (mItemKind == kPacks)
        mItems = mController->GetPackNames(mPresetManager->IsSoundDesignMode() ? kAllBanks : kUserBanks);
}

// Switches typing on or off and tells the bound interface through the signal. Only for types does
// switching on also take the focus: there it answers a user's request, while for banks it also
// runs at loading and on enablement, where taking the focus would disturb the user.
void BrowserCombobox::SetTextEditable(bool editable)
{
    if (mTextBox == nullptr)
        return;
    mTextBox->SetEditing(editable);
    DeclarativeUI::EmitSignal(mTextIsEditable, editable ? 1 : 0);
    if (mItemKind == kTypes && editable)
    {
        mTextBox->SetActive(true);
        mTextBox->GrabFocusAndSelectAll();
    }
}

// Opens the menu from the button in each case, and from the text box only for types with no new
// subtype under way. A click in a bank's text box returns early so that the user can type; with a
// new subtype pending it resumes the typing instead.
void BrowserCombobox::ShowItemsMenu(bool onButton, const juce::MouseEvent* event)
{
    if (event != nullptr)
    {
        // The click is the combobox's own mouse-up too: its signals and listeners see it.
        const juce::Component::SafePointer<BrowserCombobox> self(this);
        mouseUp(event->getEventRelativeTo(this));
        if (self == nullptr)
            return;
    }
    const bool onTextBox = !onButton;
    if (!(onButton || (mItemKind == kTypes && !mNewSubtype)))
    {
        if (onTextBox && mItemKind == kTypes && mNewSubtype)
            SetTextEditable(true);
        return;
    }
    RefreshItems();
    juce::PopupMenu menu;
    // Holds the running count of subtypes after each type. With types of 3 and 2 subtypes it
    // becomes {3, 5}: ids 1 to 5 are subtypes, and 6 and 7 are the new-subtype entries of the two
    // types.
    std::vector<std::int32_t> totals;
    if (mItemKind != kTypes)
    {
        const std::string current = GetComboText();
        // Ids start at 1 because a JUCE menu answers 0 when it is dismissed.
        for (std::size_t i = 0; i < mItems.size(); ++i)
            menu.addItem(static_cast<int>(i) + 1, juce::String::fromUTF8(mItems[i].c_str()), true,
                         mItems[i] == current);
    }
    else
    {
        // Filled in step with the ids, so the subtype of an id is found at id - 1.
        mSubtypes.clear();
        std::vector<juce::PopupMenu> submenus(mItems.size());
        std::int32_t total = 0;
        for (std::size_t t = 0; t < mItems.size(); ++t)
        {
            for (const std::string& subtype : mController->GetModel().GetSubtypeNames(mItems[t], kOwnInstrument))
            {
                submenus[t].addItem(++total, juce::String::fromUTF8(subtype.c_str()));
                mSubtypes.push_back(subtype);
            }
            totals.push_back(total);
        }
        // A second pass is needed because the new-subtype ids start after the last subtype id,
        // known only now. The entry must go in before addSubMenu, which takes the submenu by
        // value.
        for (std::size_t t = 0; t < mItems.size(); ++t)
        {
            submenus[t].addItem(total + 1 + static_cast<int>(t), kNewSubtypeEntry);
            menu.addSubMenu(juce::String::fromUTF8(mItems[t].c_str()), submenus[t]);
        }
    }
    menu.setLookAndFeel(&getLookAndFeel());
    // The callback may run after this method has returned, so it holds a safe pointer and its own
    // copy of totals.
    const juce::Component::SafePointer<BrowserCombobox> alive(this);
    ShowMenuAt(
        menu,
        juce::PopupMenu::Options().withMinimumWidth(getWidth()).withMaximumNumColumns(1).withTargetComponent(this),
        *this, [alive, onTextBox, totals](int id) {
            if (alive != nullptr)
                alive->OnMenuChosen(id, onTextBox, totals);
        });
}

// Decodes the id given out by ShowItemsMenu. An id of 0 changes no choice. The sizes are checked
// again because mItems and mSubtypes are public and may have changed while the menu was open.
void BrowserCombobox::OnMenuChosen(int id, bool onTextBox, const std::vector<std::int32_t>& totals)
{
    if (id > 0 && mItemKind != kTypes)
    {
        if (static_cast<std::size_t>(id) <= mItems.size())
        {
            mSelectedIndex = id - 1;
            mTextBox->SetText(mItems[static_cast<std::size_t>(id) - 1]);
            mTextBox->NotifyEditing(true);
        }
        return;
    }
    if (id > 0 && mItemKind == kTypes)
    {
        const std::int32_t total = totals.empty() ? 0 : totals.back();
        if (id <= total && static_cast<std::size_t>(id) <= mSubtypes.size())
        {
            // Finds the first type whose running count reaches the id. With totals {3, 5}, id 3
            // stops at type 0 and id 4 at type 1. A type without subtypes repeats the count before
            // it and is passed over. The loop ends in range because id is at most the last total.
            std::size_t type = 0;
            while (type < totals.size() && totals[type] < id)
                ++type;
            mNewSubtype = false;
            mPickedType = mItems[type];
            mTextBox->SetText(mSubtypes[static_cast<std::size_t>(id) - 1]);
            mTextBox->NotifyEditing(true);
        }
        else if (id > total && static_cast<std::size_t>(id - total - 1) < mItems.size())
        {
            // With totals {3, 5}, id 7 gives 7 - 5 - 1 = 1, the second type. The old type is kept
            // so that OnEditingChanged can return to it if nothing is typed.
            mPreviousType = mPickedType;
            mPickedType = mItems[static_cast<std::size_t>(id - total - 1)];
            mTextBox->SetText({});
            SetTextEditable(true);
            mNewSubtype = true;
        }
    }
    if (onTextBox && mItemKind == kTypes && mNewSubtype)
        SetTextEditable(true);
}

// Ends an edit. A type left empty falls back to the previous type, and this comes before the
// listeners are told so that they read the final mPickedType. Afterwards the type's text is
// read-only again, whether the edit was accepted or not; a bank's text stays editable.
void BrowserCombobox::OnEditingChanged(bool accepted)
{
    if (mItemKind == kTypes && mTextBox != nullptr && mTextBox->GetStoredText().empty() && !mPreviousType.empty())
        mPickedType = mPreviousType;
    NotifyListeners([&](DeclarativeUI::ISmartComponentListener* l) { l->OnTextEditEnded(this, accepted); });
    if (mItemKind == kTypes && mTextBox != nullptr)
    {
        mTextBox->SetEditing(false);
        DeclarativeUI::EmitSignal(mTextIsEditable, 0);
    }
}

// Makes the button as wide as the combobox is high, keeping the button's own height. A fixed width
// set in the style is left alone.
void BrowserCombobox::FitButton()
{
    if (!mFixedButtonWidth && mButton != nullptr)
        mButton->setSize(getHeight(), mButton->getHeight());
}

// Narrows the text box by the combobox's height to make room for the button: at 200 by 24 it
// becomes 176 wide. The mEllipsis test keeps a repeated call from narrowing it twice.
void BrowserCombobox::SetEllipsis()
{
    if (mEllipsis || mTextBox == nullptr || !mTextBox->mEllipsizeText)
        return;
    mEllipsis = true;
    mTextBox->setSize(mTextBox->getWidth() - getHeight(), mTextBox->getHeight());
    FitButton();
}

// Undoes SetEllipsis by adding the same amount, which gives the old width back only if the
// combobox's height hasn't changed in between.
void BrowserCombobox::SetNoEllipsis()
{
    if (!mEllipsis || mTextBox == nullptr || !mTextBox->mEllipsizeText)
        return;
    mEllipsis = false;
    mTextBox->setSize(mTextBox->getWidth() + getHeight(), mTextBox->getHeight());
    FitButton();
}

// A disabled combobox hides its button and gives that width to the text box; enabling reverses
// this. Enabling keeps a type's text read-only. The early return covers a change of enablement
// that comes before the children are found.
void BrowserCombobox::ApplyEnablement(bool enabled)
{
    if (mTextBox == nullptr || mButton == nullptr)
        return;
    if (enabled)
    {
        SetTextEditable(mItemKind != kTypes);
        mTextBox->setEnabled(true);
        mTextBox->SetActive(true);
        mButton->setEnabled(true);
        mButton->setVisible(true);
        if (mTextBox->mEllipsizeText)
        {
            mTextBox->setSize(mTextBox->getWidth() - getHeight(), mTextBox->getHeight());
            FitButton();
        }
    }
    else
    {
        mTextBox->setEnabled(false);
        mTextBox->SetActive(false);
        mButton->setEnabled(false);
        mButton->setVisible(false);
        if (mTextBox->mEllipsizeText)
        {
            mTextBox->setSize(mTextBox->getWidth() + getHeight(), mTextBox->getHeight());
            FitButton();
        }
    }
    mEllipsis = mTextBox->mIsEllipsized;
}

// In JUCE, isEnabled also counts the parents, so disabling a form disables its comboboxes here.
void BrowserCombobox::enablementChanged()
{
    SmartComponent::enablementChanged();
    ApplyEnablement(isEnabled());
}

// Gives keys the same path as the mouse by building a left click at the button's centre. The event
// names the button as its component, so ShowItemsMenu can convert it to the combobox's
// coordinates.
void BrowserCombobox::ClickButton()
{
    if (mButton == nullptr)
        return;
    const juce::Point<float> centre = mButton->getLocalBounds().getCentre().toFloat();
    const juce::MouseInputSource source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::MouseEvent event(source, centre, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 mButton, mButton, juce::Time::getCurrentTime(), centre, juce::Time::getCurrentTime(),
                                 1, false);
    // As a click on the button, whether or not the pointer is over it.
    ShowItemsMenu(true, &event);
}

// Only the plain down arrow opens the menu; with Shift, Ctrl or Alt the key goes on to the base
// class.
bool BrowserCombobox::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::downKey && !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown())
    {
        ClickButton();
        return true;
    }
    return SmartComponent::keyPressed(key);
}

// The combobox hands the focus on to its text box, so that typing works at once.
void BrowserCombobox::focusGained(juce::Component::FocusChangeType cause)
{
    if (mTextBox != nullptr)
        mTextBox->GrabFocusAndSelectAll();
    SmartComponent::focusGained(cause);
}

void BrowserCombobox::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    // The null test matters on its own: before the children are found, a null component would
    // equal the null mTextBox.
    if (component == nullptr || (component != mTextBox && component != mButton))
        return;
    ShowItemsMenu(component == mButton, &event);
}

// Listeners get the combobox as the source, but the event is passed on unconverted, still in the
// child's terms.
void BrowserCombobox::OnMouseDoubleClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    if (component == mTextBox || component == mButton)
        NotifyListeners([&](DeclarativeUI::ISmartComponentListener* l) { l->OnMouseDoubleClick(this, event); });
}

void BrowserCombobox::OnTextEditEnded(DeclarativeUI::SmartComponent* component, bool accepted)
{
    if (component == mTextBox)
        OnEditingChanged(accepted);
}

void BrowserCombobox::OnTextReturnKey(DeclarativeUI::SmartComponent* component)
{
    if (component == mTextBox)
        NotifyListeners([&](DeclarativeUI::ISmartComponentListener* l) { l->OnTextReturnKey(this); });
}

// Answers true only for the down arrow on the button. An up arrow, or an arrow in the text box, is
// reported as not handled.
bool BrowserCombobox::OnArrowKey(DeclarativeUI::SmartComponent* component, bool up)
{
    if (component != mButton || up)
        return false;
    ClickButton();
    return true;
}
} // namespace Veloran::JuceVeloranLib
