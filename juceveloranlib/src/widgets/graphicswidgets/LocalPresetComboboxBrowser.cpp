/*
 * Shows one target's current preset in a drop-down and lets the user load, save and delete presets
 * from a menu. A click makes the manager re-read its folders, builds entries whose ids are preset
 * indices plus one, and passes the chosen id to OnMenuResult, which calls the manager and
 * refreshes the shown name. Names set elsewhere arrive through OnTargetPresetNameChanged. Indices
 * count factory presets first, then user presets, as in the manager. The manager and both popups
 * must be in place when InitAfterAllGUILoaded runs. A variant takes its target from a discrete
 * parameter.
 */
#include "juceveloranlib/src/widgets/graphicswidgets/LocalPresetComboboxBrowser.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/ZFont.h"
#include "juceveloranlib/src/widgets/graphicswidgets/LocalPresetManager.h"
#include "juceveloranlib/src/windows/InputPopups.h"
#include "juceveloranlib/src/windows/MessagePopup.h"
#include "juceveloranlib/src/windows/PopupButton.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "LocalPresetComboboxBrowser.cpp";
constexpr const char* kGlobal = "Global";
// Both glyphs are private-use code points, so they show as icons only in a font that defines them;
// the delete mark is drawn with mIconFont for that reason.
const juce::juce_wchar kDeleteGlyph = 0xE905;
const juce::juce_wchar kSaveAsGlyph = 0xEA1C;

// Searches depth first: a child is tested before its own descendants, and the root itself is not
// tested. A child with the right name but another type does not end the search; its subtree is
// still walked. Null means that nothing matched.
template <class Kind>
Kind* FindBelow(juce::Component& root, const std::string& name)
{
    for (int i = 0; i < root.getNumChildComponents(); ++i)
    {
        juce::Component* child = root.getChildComponent(i);
        if (child->getName().toStdString() == name)
            if (auto* found = dynamic_cast<Kind*>(child))
                return found;
        if (Kind* found = FindBelow<Kind>(*child, name))
            return found;
    }
    return nullptr;
}

// Returns names.size() when the name is absent, so callers compare the result with the size before
// they use it as an index.
std::size_t IndexOf(const std::vector<std::string>& names, const std::string& name)
{
    return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}
} // namespace

// ---- Menu entries ----------------------------------------------------------------------------------

void LocalPresetMenuContext::AddItem(int id, const std::string& label, bool deletable, bool current, float scale)
{
    auto item = std::make_unique<LocalPresetPopupItem>(label, deletable, current, *this);
    item->SetFont(mFont);
    item->SetHoverColour(mHighlightColour);
    item->SetTextColour(mTextColour);
    item->mHighlightedTextColour = mHighlightedTextColour;
    if (current)
    {
        // Moves a channel one sixth of the way towards 255, so the current preset's row is a paler
        // form of the hover colour: 135 becomes 255 - 120 * 0.8333333, truncated to 155, and 255
        // stays 255. Alpha is passed on unchanged.
        const auto lighter = [](juce::uint8 c) {
            return static_cast<juce::uint8>(std::trunc(255.0 - (255.0 - c) * 0.8333333));
        };
        item->mBackgroundColour = juce::Colour(lighter(mHighlightColour.getRed()), lighter(mHighlightColour.getGreen()),
                                               lighter(mHighlightColour.getBlue()), mHighlightColour.getAlpha());
    }
    const juce::Font scaled = item->GetScaledFont();
    // The label's width is rounded up and a scaled margin is added for the left indent and the
    // delete mark: at scale 1 a text of 80.3 pixels gives 50 + 81 = 131.
    const int width =
        static_cast<int>(std::trunc(50.0 * scale + std::ceil(scaled.getStringWidthFloat(juce::String(label)))));
    item->setSize(width, mItemHeight);
    // The menu takes the component by reference and does not own it, so mItems must keep it alive
    // as long as the menu can show it. The last argument lets a click on the component choose the
    // entry with this id.
    mMenu.addCustomItem(id, *item, width, mItemHeight, true);
    mItems.push_back(std::move(item));
}

LocalPresetPopupItem::LocalPresetPopupItem(const std::string& label, bool deletable, bool current,
                                           LocalPresetMenuContext& owner)
    : SmartComponent(label), mDeletable(deletable), mCurrent(current), mOwner(owner)
{
    // A missing icon font leaves the default one: a menu row must not fail.
    mIconFont = ZFont::GetInstance()->GetFontOrDefault("Veloran.ttf");
}

LocalPresetPopupItem::~LocalPresetPopupItem() = default;

bool LocalPresetPopupItem::IsHighlightedByMenu() const
{
    // JUCE puts a plain component added to a menu inside a CustomComponent of its own, and that
    // parent knows the highlight. Without such a parent the entry counts as not highlighted.
    const auto* wrapper = dynamic_cast<const juce::PopupMenu::CustomComponent*>(getParentComponent());
    return wrapper != nullptr && wrapper->isItemHighlighted();
}

void LocalPresetPopupItem::mouseDown(const juce::MouseEvent& event)
{
    // Records only that the press fell in the right 15 percent of a deletable entry; the menu
    // still reports the entry's id, and the callback in mouseDown of the browser combines the two.
    // At a width of 210 the limit is 178.5, just left of the mark, which PaintBackground starts at
    // 181. Keep the two in step.
    if (mDeletable && std::round(event.position.x) > 0.85f * static_cast<float>(getWidth()))
        mOwner.mDeleteRequested = true;
}

void LocalPresetPopupItem::PaintBackground(juce::Graphics& g)
{
    const bool highlighted = IsHighlightedByMenu();
    SmartComponent::PaintBackground(g);
    g.setFont(GetScaledFont());
    g.setColour(highlighted || mCurrent ? mHighlightedTextColour : mTextColour);
    const int w = getWidth();
    const int h = getHeight();
    // A one-pixel border is left on each side, and a size below 3 collapses to 0 rather than going
    // negative. For a deletable entry of 210 by 20: b = 208, a = 18, m = min(208, 22) = 22 and c =
    // min(186, 25 + 3) = 28. The label then starts at 23 and is 158 wide, and the mark covers 181
    // to 209.
    const int b = w >= 3 ? w - 2 : 0;
    const int a = h >= 3 ? h - 2 : 0;
    const int m = std::min(b, (a * 5) / 4);
    // Limited to what is left after the indent, so that the label's width b - m - c cannot become
    // negative in a narrow entry.
    const int c = std::min(b - m, mDeletable ? static_cast<int>(std::trunc(0.12 * w)) + 3 : 3);
    g.drawText(juce::String(getName()), 1 + m, 1, b - m - c, a, juce::Justification::centredLeft, true);
    if (mDeletable)
    {
        g.setFont(mIconFont.withHeight(0.75f * static_cast<float>(h)));
        g.drawText(juce::String::charToString(kDeleteGlyph), b - c + 1, 1, c, a, juce::Justification::centred, false);
    }
}

// ---- The browser ---------------------------------------------------------------------------------------

LocalPresetComboboxBrowser::LocalPresetComboboxBrowser(const std::string& name) : ComboboxView(name)
{
    RegisterSlot("UnselectPreset", std::function<void()>([this] {
                     // The index is dropped before the refresh, because RefreshDisplayedName falls
                     // back to the indexed preset's name when the target has none. With both
                     // cleared the none-text is shown.
                     mCurrentIndex = -1;
                     if (LocalPresetManager* manager = GetManager())
                         manager->SetTargetPresetName(static_cast<std::size_t>(std::max(0, mTarget)), std::string());
                     RefreshDisplayedName(false);
                 }));
    RegisterSlot("CloseSavePopup", std::function<void()>([this] {
                     if (mSavePopup != nullptr)
                         mSavePopup->Hide();
                 }));
    RegisterSlot("ReloadCurrentPreset", std::function<void()>([this] {
                     if (LocalPresetManager* manager = GetManager(); manager != nullptr && mCurrentIndex != -1)
                         manager->LoadPreset(static_cast<std::size_t>(mCurrentIndex),
                                             static_cast<std::size_t>(std::max(0, mTarget)));
                 }));
    RegisterSlot("SaveGlobal", std::function<void()>([this] { SaveGlobal(); }));
    RegisterSlot("LoadGlobal", std::function<void()>([this] { LoadGlobal(); }));
    RegisterSlot("SetNextItem", std::function<void()>([this] { StepItem(1); }));
    RegisterSlot("SetPreviousItem", std::function<void()>([this] { StepItem(-1); }));
}

LocalPresetComboboxBrowser::~LocalPresetComboboxBrowser()
{
    // The slots capture this and use members such as mSavePopup, so their connections are ended
    // here, while those members still exist.
    EndSlotConnections();
}

// The link is set by LocalPresetManager::AddHandler and set back to null by the manager's
// destructor, so it can vanish during the browser's life. Methods that can run after that test it
// first.
LocalPresetManager* LocalPresetComboboxBrowser::GetManager() const
{
    return mManager;
}

std::unique_ptr<LocalPresetComboboxBrowser> LocalPresetComboboxBrowser::Create(const XmlTools::Node* node,
                                                                               const std::string& name,
                                                                               UI::UIBuilderContext& context)
{
    auto browser = std::make_unique<LocalPresetComboboxBrowser>(name);
    browser->ReadAttributes(node, context);
    return browser;
}

void LocalPresetComboboxBrowser::ReadAttributes(const XmlTools::Node* node, UI::UIBuilderContext& context)
{
    // An attribute is looked up on the node together with its predefined style. One that is found
    // in neither leaves the member at its default from the class.
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    SetUpDropDown(node, context);
    const auto find = [&](std::string_view n) { return UI::FindAttribute(n, node, style); };
    const auto text = [&](const XmlTools::Attribute* a) {
        return UI::SubstituteConstants(UI::ValueOf(a), context.mStringConstants);
    };
    // A colour that stays at ARGB 0 counts as not given, and mouseDown then takes the
    // look-and-feel's menu colour instead.
    if (const XmlTools::Attribute* a = find("browser-text-color"))
        mHighlightedTextColour = ZColour::ColourFromAttribute(a, context);
    if (const XmlTools::Attribute* a = find("browser-hover-color"))
        mHighlightColour = ZColour::ColourFromAttribute(a, context);
    if (const XmlTools::Attribute* a = find("browser-header"))
        mHeader = UI::ValueOf(a);
    if (const XmlTools::Attribute* a = find("none-text"))
        mNoneText = text(a);
    if (const XmlTools::Attribute* a = find("show-preset-name"))
        mShowName = XmlTools::GetBoolAttribute(a, std::string(UI::NameOf(a)), context.mNumericConstants);
    if (const XmlTools::Attribute* a = find("show-save"))
        mShowSave = XmlTools::GetBoolAttribute(a, std::string(UI::NameOf(a)), context.mNumericConstants);
    if (const XmlTools::Attribute* a = find("custom-item"))
        mCustomItem = text(a);
    if (find("target-id") != nullptr)
    {
        const int target = UI::GetAttributeOrDefault<int>("target-id", node, style, 0, context.mNumericConstants,
                                                          std::numeric_limits<int>::max());
        // No target has a negative index.
        if (target < 0)
            throw CException(getName().toStdString() + ": target-id must be a target index, not " +
                                 std::to_string(target),
                             kSource, __LINE__);
        mTarget = target;
    }
    if (const XmlTools::Attribute* a = find("use-global"))
        mUseGlobal = XmlTools::GetBoolAttribute(a, std::string(UI::NameOf(a)), context.mNumericConstants);
}

bool LocalPresetComboboxBrowser::CreateSignal(const std::string& name)
{
    // The signal objects exist only once somebody has asked for them by name, which is why the
    // emitting code tests the pointers first. Names not known here go to the base class.
    if (name == "CustomItemClicked")
    {
        mCustomItemSignal = std::make_unique<UI::SignalType<UI::e_void_void>>();
        RegisterSignal(name, mCustomItemSignal.get());
        return true;
    }
    if (name == "GlobalPresetClicked")
    {
        // Carries 1 when the preset loaded from the menu is named "Global" and 0 for another one.
        mGlobalSignal = std::make_unique<UI::SignalType<UI::e_void_int>>();
        RegisterSignal(name, mGlobalSignal.get());
        return true;
    }
    return ComboboxView::CreateSignal(name);
}

void LocalPresetComboboxBrowser::UpdateAfterChildrenLoading()
{
    mCurrentName.clear();
    mCurrentIndex = -1;
    ComboboxView::UpdateAfterChildrenLoading();
}

// Needs the complete component tree, since the two popups are looked up by name below the root,
// and a manager that has already linked itself. A null root finds no popup and so ends in an
// exception. The name is refreshed last, when the manager is known to exist.
void LocalPresetComboboxBrowser::InitAfterAllGUILoaded(UI::SmartComponent* root)
{
    ComboboxView::InitAfterAllGUILoaded(root);
    if (GetManager() == nullptr)
        throw CException("Local Preset Combo Browser : no manager linked.", kSource, __LINE__);
    mSavePopup = root != nullptr ? FindBelow<TextInputPopup>(*root, "TextInputPopup") : nullptr;
    if (mSavePopup == nullptr)
        throw std::runtime_error("Mandatory component TextInputPopup not found");
    mMessagePopup = root != nullptr ? FindBelow<MessagePopup>(*root, "MessagePopup") : nullptr;
    if (mMessagePopup == nullptr)
        throw std::runtime_error("Mandatory component MessagePopup not found");
    RefreshDisplayedName(false);
}

// ---- The menu ------------------------------------------------------------------------------------------

void LocalPresetComboboxBrowser::mouseDown(const juce::MouseEvent& event)
{
    LocalPresetManager* manager = GetManager();
    if (manager == nullptr)
        return;
    // Shared with the menu callback, which keeps the menu, its entry components and the delete
    // flag alive after this method has returned.
    auto context = std::make_shared<LocalPresetMenuContext>();
    // The first look-and-feel set on the way up, else the default one.
    juce::LookAndFeel* lookAndFeel = &getLookAndFeel();
    context->mTextColour = findColour(juce::PopupMenu::textColourId);
    context->mHighlightedTextColour = mHighlightedTextColour.getARGB() != 0
                                          ? mHighlightedTextColour
                                          : findColour(juce::PopupMenu::highlightedTextColourId);
    context->mHighlightColour =
        mHighlightColour.getARGB() != 0 ? mHighlightColour : findColour(juce::PopupMenu::highlightedBackgroundColourId);
    context->mFont = lookAndFeel->getPopupMenuFont();
    // The row height follows the menu font: 15 points give round(1.4 * 15) = 21 pixels.
    context->mItemHeight = static_cast<int>(std::round(1.4f * context->mFont.getHeightInPoints()));
    context->mMenu.setLookAndFeel(lookAndFeel);
    // Picks up preset files that were added or removed outside the program. It can shift the
    // indices, so it must come before BuildMenu, which checks mCurrentIndex against the new lists.
    manager->Refresh();
    BuildMenu(*context);
    // The menu's answer comes later, and the browser may be gone by then; the safe pointer turns
    // null in that case. The event is copied for the same reason, as the reference does not
    // outlive this call.
    juce::Component::SafePointer<LocalPresetComboboxBrowser> self(this);
    const juce::MouseEvent exitEvent = event.getEventRelativeTo(this);
    ShowMenuAt(context->mMenu, juce::PopupMenu::Options(), *this, [self, context, exitEvent](int result) {
        const bool deleteRequested = context->mDeleteRequested;
        context->mDeleteRequested = false;
        if (self == nullptr)
            return;
        // A refused load leaves the view as the error pop-up found it.
        if (self->OnMenuResult(result, deleteRequested) && self != nullptr)
            self->ComboboxView::mouseExit(exitEvent);
    });
}

void LocalPresetComboboxBrowser::BuildMenu(LocalPresetMenuContext& context)
{
    LocalPresetManager& manager = *GetManager();
    context.mMenu.clear();
    if (!mHeader.empty())
        context.mMenu.addSectionHeader(juce::String(mHeader));
    // Reset to a value no entry has, so that a hidden Save, Save As or custom entry cannot match a
    // menu result from this opening.
    mSaveId = mSaveAsId = mCustomId = kAbsent;
    // After a refresh the same index may name another preset. A mismatch with the current name
    // drops the selection, so that no wrong row is marked and Save is not offered for it.
    if (mCurrentIndex != -1 && manager.GetPresetName(static_cast<std::size_t>(mCurrentIndex)) != mCurrentName)
        mCurrentIndex = -1;
    // Ids start at 1 because JUCE reports 0 for a dismissed menu. With 3 factory and 2 user
    // presets, ids 1 to 5 are presets 0 to 4, Save is 6, Save As is 7 and a custom entry is 8.
    int id = 1;
    std::string folder;
    for (const std::string& name : manager.GetFactoryPresets())
        AddPresetEntry(context, id++, name, false, folder);
    context.mMenu.addSeparator();
    // Starts the grouping afresh, so a user folder with the same name as the last factory folder
    // gets its own header.
    folder.clear();
    for (const std::string& name : manager.GetUserPresets())
        AddPresetEntry(context, id++, name, true, folder);
    const int factory = static_cast<int>(manager.GetFactoryPresets().size());
    if (mShowSave)
    {
        context.mMenu.addSeparator();
        mSaveId = id++;
        // Enabled for a selected user preset only: a factory preset has an index below the factory
        // count, and no selection is -1.
        context.mMenu.addItem(mSaveId, "Save", mCurrentIndex >= factory, false);
        mSaveAsId = id++;
        context.mMenu.addItem(mSaveAsId, "Save As", true, false);
    }
    if (!mCustomItem.empty())
    {
        context.mMenu.addSeparator();
        mCustomId = id++;
        context.mMenu.addItem(mCustomId, juce::String(mCustomItem), true, false);
    }
}

void LocalPresetComboboxBrowser::AddPresetEntry(LocalPresetMenuContext& context, int id, const std::string& name,
                                                bool user, std::string& folder)
{
    // With nothing selected mCurrentIndex + 1 is 0, an id that no entry has.
    const bool current = id == mCurrentIndex + 1;
    const std::size_t slash = name.find('/');
    std::string label = name;
    bool deletable = user;
    // The preset "Global" gets no delete mark while the global feature is on, as LoadGlobal and
    // SaveGlobal work on it.
    if (slash == std::string::npos)
        deletable = user && !(mUseGlobal && name == kGlobal);
    else
    {
        // "Pads/Warm" becomes the label "Warm" under the header "Pads". One header per folder is
        // enough because the manager's lists are sorted, which keeps the names of a folder next to
        // each other.
        const std::string group = name.substr(0, slash);
        label = name.substr(slash + 1);
        if (group != folder)
        {
            context.mMenu.addSectionHeader(juce::String(group));
            folder = group;
        }
    }
    context.AddItem(id, label, deletable, current, GetScaleFactor());
}

// The Save, Save As and custom ids are tested before the result is read as a preset, since they
// lie in the same number range just above the presets.
bool LocalPresetComboboxBrowser::OnMenuResult(int result, bool deleteRequested)
{
    LocalPresetManager* manager = GetManager();
    if (manager == nullptr || result == 0)
        return true;
    if (result == mSaveId)
    {
        SaveAndSelect(mCurrentName, false);
        return true;
    }
    if (result == mSaveAsId)
    {
        ShowSaveAs();
        return true;
    }
    if (result == mCustomId)
    {
        if (mCustomItemSignal)
            UI::EmitSignal(mCustomItemSignal.get());
        return true;
    }
    // Undoes the offset of BuildMenu and gives the manager's index. A press on the delete mark
    // only asks for confirmation here; the removal itself is done by ConfirmDelete.
    const int index = result - 1;
    if (deleteRequested)
    {
        if (mMessagePopup == nullptr)
            return true;
        mMessagePopup->Reset();
        mMessagePopup->SetTitle("Delete Preset");
        mMessagePopup->SetMessage("Are you sure you want to remove this preset ?");
        juce::Component::SafePointer<LocalPresetComboboxBrowser> self(this);
        mMessagePopup->SetButton(
            0, "Ok", [self] { return self != nullptr && self->ConfirmDelete(); }, true, true);
        mMessagePopup->SetButton(
            1, "Cancel", [] { return true; }, true, true);
        mMessagePopup->Show();
        mPendingDeletion = index;
        return true;
    }
    if (!manager->LoadPreset(static_cast<std::size_t>(index), static_cast<std::size_t>(std::max(0, mTarget))))
    {
        ShowLastError();
        return false;
    }
    // Set after the load, because OnTargetPresetNameChanged searches by name and takes a factory
    // preset first, while the chosen index is exact even if a user preset has the same name. A
    // refused load keeps the old selection.
    mCurrentIndex = index;
    RefreshDisplayedName(false);
    if (mGlobalSignal)
        UI::EmitSignal(mGlobalSignal.get(), manager->GetPresetName(static_cast<std::size_t>(index)) == kGlobal ? 1 : 0);
    return true;
}

void LocalPresetComboboxBrowser::ShowSaveAs()
{
    if (mSavePopup == nullptr)
        return;
    mSavePopup->SetTitle("Save As");
    // The popup's title and text box are used only if they offer the needed interface; otherwise
    // that part of the setup is skipped.
    if (auto* icon = dynamic_cast<IPopupButton*>(mSavePopup->GetTitleComponent()))
        icon->SetPopupIconText(juce::String::charToString(kSaveAsGlyph).toStdString());
    if (auto* entry = dynamic_cast<IPopupTextEntry*>(mSavePopup->GetTextBox()))
    {
        entry->SetEntryText(mCurrentName);
        entry->SetEntryRestrictions(static_cast<int>(kMaxNameLength), kAllowedNameCharacters);
    }
    juce::Component::SafePointer<LocalPresetComboboxBrowser> self(this);
    // The true passed on makes the manager refuse a name that is already taken; such a failure is
    // reported by the message popup.
    mSavePopup->SetValidateCallback([self](const std::string& text) {
        if (self != nullptr)
            self->SaveAndSelect(text, true);
        return true;
    });
    mSavePopup->SetCancelCallback([] {});
    mSavePopup->Show();
}

bool LocalPresetComboboxBrowser::SaveAndSelect(const std::string& name, bool failIfExists)
{
    LocalPresetManager* manager = GetManager();
    if (manager == nullptr)
        return false;
    if (!manager->SavePreset(name, static_cast<std::size_t>(std::max(0, mTarget)), failIfExists))
    {
        ShowLastError();
        return false;
    }
    // The manager has re-read its folders during the save, so the new preset is already listed.
    // User presets follow the factory ones: with 3 factory presets, user entry 1 gets index 4.
    const std::vector<std::string>& users = manager->GetUserPresets();
    if (const std::size_t j = IndexOf(users, name); j < users.size())
        mCurrentIndex = static_cast<int>(manager->GetFactoryPresets().size() + j);
    RefreshDisplayedName(false);
    return true;
}

bool LocalPresetComboboxBrowser::ConfirmDelete()
{
    LocalPresetManager* manager = GetManager();
    // A value of -1 means that no deletion has been asked for yet.
    if (manager == nullptr || mPendingDeletion < 0)
        return false;
    if (manager->RemovePreset(static_cast<std::size_t>(mPendingDeletion)))
        return true;
    ShowLastError();
    return false;
}

void LocalPresetComboboxBrowser::ShowLastError()
{
    LocalPresetManager* manager = GetManager();
    if (mMessagePopup == nullptr || manager == nullptr)
        return;
    // The delete question and the error share this popup, so its title, text and button are set
    // anew before it is shown.
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Error");
    mMessagePopup->SetMessage(manager->GetErrorMessage());
    mMessagePopup->SetButton(
        0, "Ok", [] { return true; }, true, true);
    mMessagePopup->Show();
}

// ---- Names -----------------------------------------------------------------------------------------------

void LocalPresetComboboxBrowser::RefreshDisplayedName(bool targetChanged)
{
    LocalPresetManager* manager = GetManager();
    if (manager == nullptr)
        return;
    const std::vector<std::string>& names = manager->GetTargetPresetNames();
    // The name held for the target comes first. The selected preset's name stands in only if that
    // is empty and the target is unchanged, since after a change of target mCurrentIndex still
    // belongs to the old one.
    std::string name = mTarget >= 0 && static_cast<std::size_t>(mTarget) < names.size()
                           ? names[static_cast<std::size_t>(mTarget)]
                           : std::string();
    if (!targetChanged && name.empty() && mCurrentIndex != -1)
        name = manager->GetPresetName(static_cast<std::size_t>(mCurrentIndex));
    mCurrentName = name;
    ShowCurrentName(name);
}

void LocalPresetComboboxBrowser::ShowCurrentName(const std::string& name)
{
    if (mShowName)
        SetDisplayedText(name.empty() ? mNoneText : name);
}

void LocalPresetComboboxBrowser::OnTargetPresetNameChanged(std::size_t target, const std::string& name)
{
    LocalPresetManager* manager = GetManager();
    // The manager tells its handlers about each target that changes, so names for other targets
    // are dropped here.
    if (manager == nullptr || mTarget < 0 || target != static_cast<std::size_t>(mTarget))
        return;
    mCurrentName = name;
    // Cleared before the search: a name found in neither list is still shown, but no entry counts
    // as selected. The factory list is searched first and wins over a user preset of that name.
    mCurrentIndex = -1;
    const std::vector<std::string>& factory = manager->GetFactoryPresets();
    const std::vector<std::string>& users = manager->GetUserPresets();
    if (const std::size_t i = IndexOf(factory, name); i < factory.size())
        mCurrentIndex = static_cast<int>(i);
    else if (const std::size_t j = IndexOf(users, name); j < users.size())
        mCurrentIndex = static_cast<int>(factory.size() + j);
    ShowCurrentName(name);
}

// ---- Slots -------------------------------------------------------------------------------------------------

void LocalPresetComboboxBrowser::StepItem(int step)
{
    LocalPresetManager* manager = GetManager();
    if (manager == nullptr)
        return;
    // No presets: nothing to step to.
    const auto count = static_cast<long long>(manager->GetPresetCount());
    if (count == 0)
        return;
    // Unsigned 32-bit, so that -1 (nothing selected) steps to 0.
    if (step > 0)
        mCurrentIndex =
            static_cast<int>((static_cast<std::uint32_t>(mCurrentIndex) + 1u) % static_cast<std::uint32_t>(count));
    else
        mCurrentIndex = static_cast<int>((((mCurrentIndex + count - 1) % count) + count) % count);
    manager->LoadPreset(static_cast<std::size_t>(mCurrentIndex), static_cast<std::size_t>(std::max(0, mTarget)));
    RefreshDisplayedName(false);
}

void LocalPresetComboboxBrowser::SaveGlobal()
{
    LocalPresetManager* manager = GetManager();
    if (!mUseGlobal || manager == nullptr)
        return;
    const std::vector<std::string>& users = manager->GetUserPresets();
    // A "Global" that is listed may be overwritten. If it is not listed, the save must not replace
    // a file that has appeared since the last listing, so it fails when one exists.
    SaveAndSelect(kGlobal, IndexOf(users, kGlobal) >= users.size());
}

void LocalPresetComboboxBrowser::LoadGlobal()
{
    LocalPresetManager* manager = GetManager();
    if (!mUseGlobal || manager == nullptr)
        return;
    const std::vector<std::string>& users = manager->GetUserPresets();
    // Looks in the user list only and adds the factory count to get the manager's index; without a
    // saved "Global" nothing happens.
    if (const std::size_t j = IndexOf(users, kGlobal); j < users.size())
        manager->LoadPreset(manager->GetFactoryPresets().size() + j, static_cast<std::size_t>(std::max(0, mTarget)));
}

// ---- The controlled variant ------------------------------------------------------------------------------

LocalPresetComboboxBrowserControlled::LocalPresetComboboxBrowserControlled(const std::string& name,
                                                                           UI::IParameterControllerGenerator* generator,
                                                                           std::uint32_t id)
    : LocalPresetComboboxBrowser(name), IViewControlled(generator, id, this)
{}

LocalPresetComboboxBrowserControlled::~LocalPresetComboboxBrowserControlled() = default;

std::unique_ptr<LocalPresetComboboxBrowserControlled> LocalPresetComboboxBrowserControlled::Create(
    const XmlTools::Node* node, const std::string& name, UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    auto browser =
        std::make_unique<LocalPresetComboboxBrowserControlled>(name, context.mControllerGenerator, params.mId);
    // The missing parameter is tested first, so no controller is requested for kNoParam. A
    // parameter without discrete steps cannot select a target and stops the construction.
    if (params.mId == kNoParam || browser->GetParameterController(params.mId).GetParamNbDiscreteValues() <= 0)
        throw CException("Local Preset Combo Browser Controlled: parameter must be discrete.", kSource, __LINE__);
    browser->ReadAttributes(node, context);
    if (const XmlTools::Attribute* offset =
            UI::FindAttribute("target-id-offset", node, UI::GetPredefinedStyle(node, context)))
        browser->mTargetOffset = std::atoi(UI::ValueOf(offset).c_str());
    return browser;
}

bool LocalPresetComboboxBrowserControlled::CreateSignal(const std::string& name)
{
    return LocalPresetComboboxBrowser::CreateSignal(name);
}

void LocalPresetComboboxBrowserControlled::UpdateViewFromModel(std::uint32_t paramId)
{
    if (paramId == kNoParam)
        return;
    // The offset is taken off the step and the result held at 0 or above: with an offset of 2,
    // step 5 selects target 3 and step 1 selects target 0.
    const int step = GetParameterController(paramId).GetDiscreteValueIndex();
    const int target = std::max(step - mTargetOffset, 0);
    // Compared before SetTarget overwrites the old target, so that RefreshDisplayedName knows
    // whether the selected index still applies.
    const bool changed = target != GetTarget();
    SetTarget(target);
    RefreshDisplayedName(changed);
}
} // namespace Veloran::JuceVeloranLib
