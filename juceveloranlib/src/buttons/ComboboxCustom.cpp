/*
 * Two menu-like controls: a combobox whose drop-down is a component defined in the GUI XML, and a
 * button whose menu copies one block into another. ComboboxCustom does not own the custom
 * component or its buttons; it listens to them and drops its pointers when a deletion is reported.
 * Opening refreshes the item buttons, shows the component and then positions it. A click on an
 * item button goes through OnClick to Choose, which writes the parameter and may start the closing
 * timer. CopyBlockComponent shows its menu on mouse down; the answer reaches OnBlockChosen later,
 * which only emits signals and leaves the copying to whoever is connected.
 */
#include "juceveloranlib/src/buttons/ComboboxCustom.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/buttons/ParameterClicks.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kCustomSource = "juceveloranlib/src/widgets/ComboboxCustom";
} // namespace

// ---- Custom-content combobox -------------------------------------------------------------------------------

ComboboxCustom::ComboboxCustom(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                               std::uint32_t paramId, DeclarativeUI::SmartComponent* customComponent)
    : Combobox(name, generator, paramId), ISmartComponentListener(name + "_Listener"), mCustomComp(customComponent)
{
    mReferencePosition.mChangeCompPos = true;
    mReferencePosition.mX = -1.0f;
    mReferencePosition.mY = -1.0f;
    AttachCustomComponent();
}

ComboboxCustom::~ComboboxCustom()
{
    // mCustomComp, mCloseButton and mItemButtons are null or empty here if Forget ran first, so
    // RemoveListener is called only on components not reported as deleted.
    stopTimer();
    for (Button* button : mItemButtons)
        if (button != nullptr)
            button->RemoveListener(this);
    if (mCustomComp != nullptr)
        mCustomComp->RemoveListener(this);
    if (mCloseButton != nullptr)
        mCloseButton->RemoveListener(this);
}

// Called once from the constructor. It throws when the component is missing or is no
// ReferencePositionHandler, so a box that finishes construction has a drop-down it can position.
void ComboboxCustom::AttachCustomComponent()
{
    if (mCustomComp == nullptr)
        throw CException("The window associated to ComboboxCustom " + Combobox::mName +
                             " has not been found. It needs to be defined in the root XML",
                         kCustomSource, 26);
    mCustomComp->AddListener(this);
    mCustomCompPositionHandler = dynamic_cast<ReferencePositionHandler*>(mCustomComp);
    if (mCustomCompPositionHandler == nullptr)
        throw CException("The window associated to ComboboxCustom " + Combobox::mName +
                             " needs to be a ReferencePositionHandler.",
                         kCustomSource, 32);
    mReferencePosition.mReference = this;
    // The close button is optional: it is looked up as a child named after the custom component,
    // for example "Menu_Close" for a component "Menu". Without it mCloseButton stays null and
    // OnClick skips that test.
    mCloseButton = dynamic_cast<Button*>(mCustomComp->FindChild(mCustomComp->GetName() + "_Close", true, 1));
    if (mCloseButton != nullptr)
        mCloseButton->AddListener(this);
    // The two opening slots do the same; they differ only in signature, so that a string signal or
    // a void signal can be connected. The string is ignored.
    RegisterSlot<void(const std::string&)>("OpenCustomComp", [this](const std::string&) { OpenCustomComponent(); });
    RegisterSlot<void()>("OpenCustomCompVoid", [this] { OpenCustomComponent(); });
    RegisterSlot<void()>("CloseCustomComp", [this] {
        if (mCustomComp != nullptr)
            mCustomComp->Hide();
    });
}

// Builds the box in a fixed order: the custom component must already exist in the builder, because
// the constructor takes a pointer to it, and only then are the common combobox attributes and the
// ones specific to this class applied. Required things that are absent throw instead of giving a
// half-working box.
std::unique_ptr<ComboboxCustom> ComboboxCustom::Create(const XmlTools::Node* node, const std::string& name,
                                                       IMidiAssignmentManager* midiManager,
                                                       DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
    const XmlTools::Attribute* custom = DeclarativeUI::FindAttribute("custom-comp", node, style);
    if (custom == nullptr)
        throw CException("Attribute (custom-comp) required not defined", kCustomSource, 299);
    const std::string customName =
        DeclarativeUI::SubstituteConstants(DeclarativeUI::ValueOf(custom), context.mStringConstants);
    // Named components are known to the builder, which is the views' controller generator. The
    // root itself is named from the start, so what counts is whether it holds a child yet.
    const auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    const DeclarativeUI::BuildContext* build = builder != nullptr ? &builder->GetBuildContext() : nullptr;
    const DeclarativeUI::SmartComponent* root = builder != nullptr ? builder->GetRootComponent() : nullptr;
    if (build == nullptr || root == nullptr || root->GetSmartChildCount() == 0)
        throw CException("The RootComponent has not yet loaded its children so the custom component " + customName +
                             " cannot be found. \nPlease move the custom component definition outside of this "
                             "component",
                         kCustomSource, 303);
    // The entry can exist with a null pointer, so both the lookup and the pointer are tested
    // before use.
    const auto found = build->mNamedComponents.find(customName);
    if (found == build->mNamedComponents.end() || found->second == nullptr)
        throw CException("The custom component " + customName + " has not been found.", kCustomSource, 308);
    // With a list of parameters only the first one drives this box; with an empty list the single
    // id is used.
    const std::uint32_t id = params.mIds.empty() ? params.mId : params.mIds.front();
    auto box = std::make_unique<ComboboxCustom>(name, context.mControllerGenerator, id, found->second);
    SetComboboxAttributes(*box, node, context, params, midiManager, true);
    box->mReferencePosition.ReadFromXml(node, style, name, context);
    // Set again after ReadFromXml, so that the reference is this box whatever the XML reading left
    // in the field.
    box->mReferencePosition.mReference = box.get();
    const std::string nodeName(DeclarativeUI::NameOf(node));
    const auto find = [&](std::string_view n) { return DeclarativeUI::FindAttribute(n, node, style); };
    // Truncation comes before the comparison, so a fraction below one counts as off: "0.5" gives 0
    // and false, "1.9" gives 1 and true, "-1" gives false.
    const auto positive = [&](const XmlTools::Attribute* a) {
        return std::trunc(ArithmeticExpression::evaluate(DeclarativeUI::ValueOf(a), context.mNumericConstants)) > 0.0;
    };
    if (const XmlTools::Attribute* a = find("close-on-click"))
        box->mCloseOnClick = positive(a);
    if (const XmlTools::Attribute* a = find("set-item-text"))
        box->mSetItemText = XmlTools::GetBoolAttribute(a, nodeName);
    if (const XmlTools::Attribute* a = find("custom-comp-text"))
        box->mCustomCompText = DeclarativeUI::SubstituteConstants(DeclarativeUI::ValueOf(a), context.mStringConstants);
    if (const XmlTools::Attribute* a = find("close-on-double-click"))
        box->mCloseOnDoubleClick = positive(a);
    if (find("close-timer") != nullptr)
    {
        const int value =
            DeclarativeUI::GetOwnedAttributeOrDefault(name, "close-timer", node, style, -1, context.mNumericConstants);
        // A negative value leaves the member's default delay in place; 0 is accepted and is raised
        // to 1 ms in Choose.
        if (value >= 0)
            box->mCloseTimerMs = value;
    }
    if (const XmlTools::Attribute* a = find("item-use-text-array"))
        box->mItemUseTextArray = XmlTools::GetBoolAttribute(a, nodeName);
    return box;
}

// Gives the name under which FindItems looks for the button of a zero-based item. For a component
// "Menu", item 0 is "Menu_Item1" because the numbering in names starts at 1; with
// item-use-text-array and an item text "Saw" it is "Menu_Saw". In that mode an index outside the
// texts gives "Menu_".
std::string ComboboxCustom::GetItemName(std::int32_t index)
{
    const std::string base = mCustomComp != nullptr ? mCustomComp->GetName() : std::string();
    if (mItemUseTextArray)
    {
        const std::vector<std::string> texts = Texts();
        return base + "_" +
               (index >= 0 && static_cast<std::size_t>(index) < texts.size() ? texts[static_cast<std::size_t>(index)]
                                                                             : std::string());
    }
    return base + "_Item" + std::to_string(index + 1);
}

// Rebuilds the table that maps item index to button. The old buttons are released first, so that a
// repeated scan does not leave this box registered on buttons that dropped out of the table.
void ComboboxCustom::FindItems()
{
    for (Button* button : mItemButtons)
        if (button != nullptr)
            button->RemoveListener(this);
    mItemButtons.clear();
    if (mCustomComp == nullptr)
        return;
    const std::int32_t n = NbItems();
    for (std::int32_t i = 0; i < n; ++i)
    {
        auto* button = dynamic_cast<Button*>(mCustomComp->FindChild(GetItemName(i), true, 1));
        if (button != nullptr)
            button->AddListener(this);
        // A null is stored for an item without a button. This keeps position i equal to item i,
        // which UpdateItems and OnClick rely on, and keeps the table size equal to the item count,
        // which OpenCustomComponent compares.
        mItemButtons.push_back(button);
    }
}

// Pushes the current selection, the disabled and left-out items and, if asked for, the texts to
// the buttons found by FindItems. It reads the tables of the base class and changes no parameter.
void ComboboxCustom::UpdateItems()
{
    if (mCustomComp == nullptr)
        return;
    if (!mCustomCompText.empty())
        mCustomComp->SetText(mCustomCompText);
    // When the parameter's item is not displayed this is 0xFFFFFFFF, which matches no button
    // index, so the loop switches all toggles off.
    const unsigned shown = GetParamIdxDisplayed();
    const std::vector<std::string> texts = Texts();
    for (std::size_t i = 0; i < mItemButtons.size(); ++i)
    {
        Button* button = mItemButtons[i];
        if (button == nullptr)
            continue;
        button->SetToggleState(i == shown);
        // The tables may be shorter than the button list; an item beyond their end counts as
        // enabled and visible. A display position of -1 marks an item left out of the display
        // order, and its button is hidden.
        button->setEnabled(i >= mDisabledItems.size() || !mDisabledItems[i]);
        button->setVisible(i >= mParamToDisplay.size() || mParamToDisplay[i] != -1);
        if (mSetItemText && i < texts.size())
            button->SmartComponent::SetText(texts[i]);
    }
    // The bounds test must come before the access, since the shown index comes from the parameter
    // and not from the button table.
    if (shown != 0xFFFFFFFFu && shown < mItemButtons.size() && mItemButtons[shown] != nullptr)
        mItemButtons[shown]->SetToggleState(true);
}

// The buttons are brought up to date before Show, so the component does not appear with an old
// selection.
void ComboboxCustom::OpenCustomComponent()
{
    if (mCustomComp == nullptr)
        return;
    mIsOpen = true;
    // A new scan is made only when the item count no longer matches the table. Null entries count
    // too, so items without a button do not cause a scan at each opening.
    if (static_cast<std::size_t>(NbItems()) != mItemButtons.size())
        FindItems();
    UpdateItems();
    // The handler belongs to the custom component, so this box's position settings are copied into
    // it at each opening, replacing those it held before.
    if (mCustomCompPositionHandler != nullptr)
        mCustomCompPositionHandler->mReferencePosition = mReferencePosition;
    mCustomComp->Show();
    // Tested again because listeners may run during Show, and a reported deletion makes Forget
    // null both pointers.
    if (mCustomComp != nullptr && mCustomCompPositionHandler != nullptr)
        mCustomCompPositionHandler->ApplyReferencePosition(*mCustomComp);
}

// MIDI learn gets the click first, and a click it handles does not open anything. Otherwise the
// drop-down opens only if the box and its direct parent are enabled, the main controller exists
// and there is at least one item.
void ComboboxCustom::mouseDown(const juce::MouseEvent& event)
{
    if (HasMainController(*this) &&
        GetParameterController(kNoParam).HandleMidiLearnClick(event.mods.isRightButtonDown(), false))
        return;
    const juce::Component* parent = getParentComponent();
    const bool enabled = isEnabled() && (parent == nullptr || parent->isEnabled());
    const bool valid = HasMainController(*this);
    if (enabled && valid && !Texts().empty())
    {
        const juce::Component::SafePointer<ComboboxCustom> alive(this);
        // Calls the SmartComponent version directly, bypassing Combobox::mouseDown, because this
        // class opens its own component instead of the popup menu. Handlers run by it may delete
        // the box, hence the check before opening.
        SmartComponent::mouseDown(event);
        if (alive != nullptr)
            OpenCustomComponent();
        return;
    }
    // An empty item list also ends here; in that case both logged values are 1.
    VLOG("parameters", kLogError,
         SourcePositionPrefix(__FILE__, __LINE__, "Veloran::JuceVeloranLib::ComboboxCustom::mouseDown"),
         "\n[LOG] ## isEnabled() = ", enabled ? 1 : 0,
         "\n[LOG] ## GetParameterController().IsValid() = ", valid ? 1 : 0);
}

// Writes the chosen item, then either closes or refreshes the buttons, and finally emits the
// zero-based item index. Writing the parameter can lead to the deletion of this box, so no member
// is touched until the pointer has been checked.
void ComboboxCustom::Choose(std::int32_t index, bool closing)
{
    const juce::Component::SafePointer<ComboboxCustom> alive(this);
    SwitchToParamIdx(index);
    if (alive == nullptr)
        return;
    if (closing)
    {
        // The component is hidden from timerCallback, not here, so the button that was clicked is
        // still shown while its click is being handled. mIsOpen goes false at once, which makes
        // OnClick and OnMouseDoubleClick ignore further clicks during the delay.
        startTimer(std::max(1, mCloseTimerMs));
        mIsOpen = false;
    }
    else
        UpdateItems();
    DeclarativeUI::EmitSignal(mClickOnItem, index);
}

// Receives clicks from the custom component, its close button and the item buttons, and tells them
// apart by pointer. A click on the component itself closes it only with close-on-click.
void ComboboxCustom::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (!mIsOpen || mCustomComp == nullptr)
        return;
    if ((mCloseOnClick && component == mCustomComp) || (mCloseButton != nullptr && component == mCloseButton))
    {
        mCustomComp->Hide();
        mIsOpen = false;
        return;
    }
    for (std::size_t i = 0; i < mItemButtons.size(); ++i)
        if (mItemButtons[i] != nullptr && mItemButtons[i] == component)
        {
            // With close-on-double-click a single click selects and leaves the component open;
            // otherwise it selects and closes.
            Choose(static_cast<std::int32_t>(i), !mCloseOnDoubleClick);
            return;
        }
}

void ComboboxCustom::OnMouseDoubleClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (!mIsOpen || !mCloseOnDoubleClick)
        return;
    for (std::size_t i = 0; i < mItemButtons.size(); ++i)
        if (mItemButtons[i] != nullptr && mItemButtons[i] == component)
        {
            Choose(static_cast<std::int32_t>(i), true);
            return;
        }
}

// Used to observe, not to veto: it returns true in all cases. It keeps mIsOpen right when the
// custom component is hidden by something other than a click handled here.
bool ComboboxCustom::AllowVisibilityChange(DeclarativeUI::SmartComponent* component, bool visible)
{
    if (mIsOpen && component == mCustomComp && !visible)
        mIsOpen = false;
    return true;
}

// Clears the pointers without dereferencing them. Afterwards OpenCustomComponent, UpdateItems and
// FindItems return early on the null component, and the stopped timer can no longer try to hide
// it.
void ComboboxCustom::Forget()
{
    stopTimer();
    mCustomComp = nullptr;
    mCustomCompPositionHandler = nullptr;
    mCloseButton = nullptr;
    mItemButtons.clear();
    mIsOpen = false;
}

void ComboboxCustom::OnComponentDeleted(DeclarativeUI::SmartComponent*)
{
    // The buttons go with the custom component: none of them is touched again.
    Forget();
}

void ComboboxCustom::timerCallback()
{
    // A JUCE timer repeats until stopped; stopping it first makes this a single shot.
    stopTimer();
    if (mCustomComp != nullptr)
        mCustomComp->Hide();
}

// Keeps an open drop-down at the same relative place when the layout changes. mX and mY are
// fractions of the parent's size: in a parent of 800 by 600, 0.25 and 0.5 give the position 200,
// 300. The cast drops any fraction of a pixel.
void ComboboxCustom::UpdateChildrenBounds()
{
    Combobox::UpdateChildrenBounds();
    if (!mIsOpen || !mReferencePosition.mChangeCompPos || mCustomComp == nullptr)
        return;
    if (const juce::Component* parent = mCustomComp->getParentComponent())
        mCustomComp->setTopLeftPosition(
            static_cast<int>(static_cast<float>(parent->getWidth()) * mReferencePosition.mX),
            static_cast<int>(static_cast<float>(parent->getHeight()) * mReferencePosition.mY));
}

void ComboboxCustom::UpdateAfterChildrenLoading()
{
    // The buttons are looked up here and not in the constructor, and before the base class runs,
    // so the table is filled by the time its update starts.
    FindItems();
    Combobox::UpdateAfterChildrenLoading();
    // The reference position is initialised only once the custom component has a parent.
    if (mCustomComp != nullptr && mCustomComp->getParentComponent() != nullptr)
        mReferencePosition.InitRefPosition(*mCustomComp);
}

// ---- Block copy button -----------------------------------------------------------------------------------------------

CopyBlockComponent::CopyBlockComponent(const std::string& name, std::string blockName, std::int32_t index,
                                       std::int32_t nbBlocks, bool useLetters, IPresetManager* presetManager,
                                       std::vector<std::string> indexNames)
    : Button(name, false), mBlockName(std::move(blockName)), mIndex(index), mNbBlocks(nbBlocks),
      mUseLetters(useLetters), mIndexNames(std::move(indexNames)), mPresetManager(presetManager)
{
    // Tests the member, since the parameter was moved from in the initialiser list. An empty list
    // is allowed and means that numbers or letters are shown.
    if (!mIndexNames.empty() && static_cast<std::int32_t>(mIndexNames.size()) != mNbBlocks)
        throw CException("CopyBlockComponent : index names must contain as many indexes as the number of blocks",
                         "juceveloranlib/src/widgets/CopyBlockComponent", 35);
    // The block index counts from 1 and is stored without a range check, so DisplayName has to
    // cope with values outside the blocks.
    RegisterSlot<void(int)>("SetIndex", [this](int value) { mIndex = value; });
    mPerformCopyPaste = std::make_unique<IntIntSignal>();
    // Only a raw pointer is registered; the signal object stays owned by the member.
    RegisterSignal("PerformCopyPaste", mPerformCopyPaste.get());
    mCopyItemClickedVoid = std::make_unique<VoidSignal>();
    RegisterSignal("CopyItemClickedVoid", mCopyItemClickedVoid.get());
}

CopyBlockComponent::~CopyBlockComponent()
{
    // Turns the weak references held by a pending menu callback null before the members are
    // destroyed.
    masterReference.clear();
}

std::unique_ptr<CopyBlockComponent> CopyBlockComponent::Create(const XmlTools::Node* node, const std::string& name,
                                                               DeclarativeUI::UIBuilderContext& context,
                                                               IPresetManager* presetManager)
{
    const std::string nodeName(DeclarativeUI::NameOf(node));
    // Missing: the bare required text; too big: the size error that names the button.
    const auto whole = [&](const char* attribute) {
        DeclarativeUI::CheckRequired(DeclarativeUI::FindAttribute(attribute, node, nullptr), __FILE__, __LINE__,
                                     attribute, "");
        return DeclarativeUI::GetOwnedAttributeOrDefault(name, attribute, node, nullptr, 0, context.mNumericConstants);
    };
    const int index = whole("index");
    const int count = whole("nb-blocks");
    const std::string blockName =
        DeclarativeUI::GetRequiredAttribute("block-name", node, nullptr, context.mStringConstants);
    const XmlTools::Attribute* letters = DeclarativeUI::FindAttribute("use-letters", node, nullptr);
    const bool useLetters = letters != nullptr && XmlTools::GetBoolAttribute(letters, nodeName);
    std::vector<std::string> names;
    if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute("index-names", node, nullptr))
    {
        // Splits at each comma and keeps spaces and empty parts: "A,,B" gives "A", "" and "B". An
        // empty attribute gives one empty name, not an empty list, so the constructor's count
        // check still applies to it.
        const std::string text = DeclarativeUI::ValueOf(a);
        std::size_t start = 0;
        while (true)
        {
            const std::size_t comma = text.find(',', start);
            names.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    }
    auto button = std::make_unique<CopyBlockComponent>(name, blockName, index, count, useLetters, presetManager, names);
    button->SetToggleAttributes(GetToggleAttribute(node, context));
    return button;
}

// Names take precedence over letters, and letters over numbers. With letters, block 3 is "C",
// while 0 or 27 lies outside A to Z and gives "0".
std::string CopyBlockComponent::DisplayName(std::int32_t block) const
{
    if (!mIndexNames.empty())
        // A number outside the blocks (set through "SetIndex") has no name: its number is shown.
        return block >= 1 && static_cast<std::size_t>(block) <= mIndexNames.size()
                   ? mIndexNames[static_cast<std::size_t>(block - 1)]
                   : std::to_string(block);
    if (mUseLetters)
        return block >= 1 && block <= 26 ? std::string(1, static_cast<char>('A' + block - 1)) : std::string("0");
    return std::to_string(block);
}

// The item ids are the block numbers themselves. They start at 1, which leaves 0 free for a
// dismissed menu. The button's own block is left out: with 4 blocks and index 2 the ids are 1, 3
// and 4.
juce::PopupMenu CopyBlockComponent::BuildMenu() const
{
    juce::PopupMenu menu;
    for (std::int32_t i = 1; i <= mNbBlocks; ++i)
        if (i != mIndex)
            menu.addItem(i, juce::String::fromUTF8(("Copy to " + mBlockName + " " + DisplayName(i)).c_str()), true,
                         false);
    return menu;
}

void CopyBlockComponent::mouseDown(const juce::MouseEvent& event)
{
    // The base class handler can run code that deletes the button, so the pointer is checked
    // before any member is used.
    const juce::Component::SafePointer<CopyBlockComponent> alive(this);
    Button::mouseDown(event);
    if (alive == nullptr || !isEnabled())
        return;
    juce::PopupMenu menu = BuildMenu();
    menu.setLookAndFeel(&getLookAndFeel());
    // The answer comes after this method has returned. The callback therefore holds a weak
    // reference, as the button may be gone by then, and its own copy of the event, as the
    // reference parameter is no longer valid.
    juce::WeakReference<CopyBlockComponent> self(this);
    const juce::MouseEvent copy = event;
    ShowMenuAt(menu, juce::PopupMenu::Options(), *this, [self, copy](int result) {
        if (CopyBlockComponent* button = self.get())
            button->OnBlockChosen(result, copy);
    });
}

// Handles the menu answer. For 0 the copy is skipped, but the mouse up and exit below still run,
// so that a dismissed menu also ends the pressed look.
void CopyBlockComponent::OnBlockChosen(int block, const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<CopyBlockComponent> alive(this);
    if (block > 0)
    {
        const std::string transaction =
            "Copy " + mBlockName + " " + DisplayName(mIndex) + " into " + mBlockName + " " + DisplayName(block);
        IUndoSystem* undo = mPresetManager != nullptr ? mPresetManager->GetUndoSystem() : nullptr;
        // A transaction already running is joined, not nested; only one begun here is ended here.
        const bool began = undo != nullptr && !undo->IsInTransaction();
        if (began)
            undo->BeginTransaction(transaction, false);
        // Ends the transaction on every way out of this block, including the early returns after
        // the button was deleted. It keeps its own copy of the undo pointer and so needs nothing
        // from the button; a null pointer means there is nothing to end.
        struct EndTransaction
        {
            IUndoSystem* mUndo;
            ~EndTransaction()
            {
                if (mUndo != nullptr)
                    mUndo->EndTransaction(true);
            }
        } end{began ? undo : nullptr};
        // Block numbers count from 1 but the signal carries zero-based indices: copying block 2
        // into block 3 emits 1 and 2.
        DeclarativeUI::EmitSignal(mPerformCopyPaste, mIndex - 1, block - 1);
        if (alive == nullptr)
            return;
        DeclarativeUI::EmitSignal(mCopyItemClickedVoid);
        if (alive == nullptr)
            return;
    }
    // The press looked pressed and hovered while the menu was open.
    Button::mouseUp(event);
    // The mouse up handler may delete the button as well, so the exit is sent only if it still
    // exists.
    if (alive != nullptr)
        Button::mouseExit(event);
}
} // namespace Veloran::JuceVeloranLib
