/*
 * Puts a right-click menu on the entries of a bank list and carries out the choice made in it. A
 * click enters through HandleClick, which builds the menu; the result comes back later in
 * OnMenuResult, which leads to a confirmation, a name prompt or a signal. Deleting and renaming
 * end in the browser controller, looked up afresh each time through the list's filter controller.
 * Pop-ups and menu answer asynchronously, so their callbacks first check that the list still
 * exists.
 */
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledBank.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/NamedSignalsAndSlots.h"
#include "juceveloranlib/src/Preset/PresetTaxonomy.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/graphics/ZFont.h"
#include "juceveloranlib/src/windows/InputPopups.h"
#include "juceveloranlib/src/windows/MessagePopup.h"
#include "juceveloranlib/src/windows/PopupButton.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
namespace
{
const char* const kBankHint =
    ": preset bank. Navigate through banks with Tab, Press Enter to select one or Escape to stop browsing.";
} // namespace

// The list is held by reference, so the menu must not outlive it; as a member of the list class it
// is destroyed along with it.
BankMenu::BankMenu(SmartFilledComponent& list) : mList(list)
{
    // Without the icon font the menu still opens, its glyphs in the default font.
    mIconFont = CSingleton<ZFont>::GetInstance()->GetFontOrDefault("Veloran.ttf");
}

std::unique_ptr<juce::Drawable> BankMenu::Icon(juce::juce_wchar glyph) const
{
    auto icon = std::make_unique<juce::DrawableText>();
    icon->setText(juce::String::charToString(glyph));
    // The second argument makes the drawable take its text height from the font, so the glyph is
    // 20 high and fits the 20 by 20 box set below.
    icon->setFont(mIconFont.withHeight(20.0f), true);
    icon->setJustification(juce::Justification::centred);
    icon->setBoundingBox(juce::Parallelogram<float>(juce::Rectangle<float>(0.0f, 0.0f, 20.0f, 20.0f)));
    icon->setColour(juce::Colours::white);
    return icon;
}

PresetBrowserController* BankMenu::GetBrowserController() const
{
    SmartFilledController* controller = mList.GetController();
    // Null covers three cases: the list has no filter controller, the controller has no owner, or
    // the owner is not a preset browser. Callers therefore test this one result.
    return controller != nullptr ? dynamic_cast<PresetBrowserController*>(controller->GetOwner()) : nullptr;
}

bool BankMenu::CreateSignal(const std::string& name)
{
    // Any other name gives false, which lets the list class pass the request on to its base.
    return name == "ExportPack" && DeclarativeUI::CreateNamedSignal(mList, name, mExportPackSignal);
}

bool BankMenu::HandleClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    auto* entry = dynamic_cast<EditableButton*>(component);
    if (!event.mods.isRightButtonDown() || entry == nullptr)
        return false;
    // The right click toggled the entry; it shows the controller's selection again.
    const std::int64_t index = mList.GetElementIndex(entry);
    // The index is checked against both ends before it is narrowed to 32 bits, so an entry that is
    // not among the mCount current ones is left alone.
    if (mList.GetController() != nullptr && index >= 0 && index < static_cast<std::int64_t>(mList.mCount))
        mList.UpdateElement(static_cast<std::int32_t>(index));
    const std::string bank = entry->GetText();
    // A factory bank gets no menu, yet the click counts as handled, so the base list does not
    // treat it as a selection.
    if (IsFactoryBank(bank))
        return true;
    juce::PopupMenu menu;
    menu.addItem(juce::PopupMenu::Item("Delete bank " + juce::String::fromUTF8(bank.c_str()))
                     .setID(kDeleteItem)
                     .setImage(Icon(kDeleteGlyph)));
    if (PresetBrowserController* browser = GetBrowserController())
    {
        // Delete is already in the menu for any bank that is not a factory one. Rename and export
        // are added just for names found in this list, and need a browser controller.
        const std::vector<std::string> users = browser->GetPackNames(1);
        if (std::find(users.begin(), users.end(), bank) != users.end())
        {
            menu.addItem(juce::PopupMenu::Item("Rename bank " + juce::String::fromUTF8(bank.c_str()))
                             .setID(kRenameItem)
                             .setImage(Icon(kRenameGlyph)));
            menu.addItem(juce::PopupMenu::Item("Export bank " + juce::String::fromUTF8(bank.c_str()))
                             .setID(kExportItem)
                             .setImage(Icon(kExportGlyph)));
        }
    }
    // The callback runs after this method has returned. BankMenu lives inside the list, so a list
    // pointer that is still set also proves that the captured this is valid. The entry may be gone
    // by then, which is why its texts are copied.
    const juce::Component::SafePointer<SmartFilledComponent> list(&mList);
    const std::string childName = entry->getName().toStdString();
    ShowMenuAt(menu, juce::PopupMenu::Options().withMinimumWidth(entry->getWidth()), *entry,
               [list, this, bank, childName](int result) {
                   if (list != nullptr)
                       OnMenuResult(result, bank, childName);
               });
    return true;
}

void BankMenu::OnMenuResult(int result, const std::string& bank, const std::string& childName)
{
    if (result == kDeleteItem)
    {
        VLOG("gui", kLogInfo, "Right-Click - Delete ", childName);
        // DeleteBankConfirmed takes no argument and reads the name from here, so it has to be set
        // before the confirmation can be answered.
        mPendingBankName = bank;
        MessagePopup* popup = mList.mMessagePopup;
        if (popup == nullptr)
            return;
        popup->Reset();
        popup->SetTitle("Delete");
        popup->SetMessage("Are you sure you want to delete bank " + bank +
                          " ? This will delete any presets it contains. This process cannot be undone.");
        const juce::Component::SafePointer<SmartFilledComponent> list(&mList);
        // If the list is gone the && stops before DeleteBankConfirmed, and the button reports
        // false.
        popup->SetButton(
            0, "Ok", [list, this] { return list != nullptr && DeleteBankConfirmed(); }, true, true);
        popup->SetButton(
            1, "Cancel", [] { return true; }, true, true);
        popup->Show();
    }
    else if (result == kRenameItem)
    {
        TextInputPopup* popup = mList.mTextInputPopup;
        // Without the pop-up there is nothing to type the name into.
        if (popup == nullptr)
            return;
        const juce::Component::SafePointer<SmartFilledComponent> list(&mList);
        popup->AskName(
            "Please choose a new name for this bank :", kRenameGlyph, bank, kMaxBankNameLength,
            [list, this, bank](const std::string& name) { return list != nullptr && RenameBankEntered(bank, name); });
    }
    else if (result == kExportItem)
    {
        VLOG("gui", kLogInfo, "Right-Click - Export ", childName);
        // Nothing is exported here: the bank's name goes out through the signal, and the work is
        // left to what is connected to it.
        DeclarativeUI::EmitSignal(mExportPackSignal, bank);
    }
}

bool BankMenu::DeleteBankConfirmed()
{
    PresetBrowserController* browser = GetBrowserController();
    if (browser == nullptr)
        return false;
    // The failure text reuses the pop-up that asked the question, so returning true after
    // ShowMessage would close the message at once.
    if (browser->DeleteBank(mPendingBankName))
        return true;
    // The pop-up stays open with what went wrong instead of closing as if done.
    ShowMessage("Operation canceled", "The bank " + mPendingBankName + " could not be deleted.");
    return false;
}

bool BankMenu::RenameBankEntered(const std::string& oldName, const std::string& newName)
{
    PresetBrowserController* browser = GetBrowserController();
    if (browser == nullptr)
        return false;
    // Source and target carry the same instrument key and differ in the bank name, so the check is
    // about the new name alone. It runs before RenameBank, and its error text is what the user
    // sees.
    SaveCheckRecord target;
    target.mBank = newName;
    target.mInstrumentKey = std::to_string(browser->GetInstrumentKey());
    SaveCheckRecord source;
    source.mBank = oldName;
    source.mInstrumentKey = target.mInstrumentKey;
    std::string error;
    if (!browser->CheckSaveTarget(target, source, error))
        ShowMessage("Operation canceled", error);
    else if (!browser->RenameBank(oldName, newName))
        ShowMessage("Operation canceled", "The bank " + oldName + " could not be renamed to " + newName + ".");
    // A refused name also returns true: the reason is shown in the message pop-up, a different one
    // from the name prompt.
    return true;
}

void BankMenu::ShowMessage(const std::string& title, const std::string& message)
{
    MessagePopup* popup = mList.mMessagePopup;
    if (popup == nullptr)
        return;
    // The delete confirmation uses this pop-up with two buttons, so it is reset before the single
    // Ok is set.
    popup->Reset();
    popup->SetTitle(title);
    popup->SetMessage(message);
    popup->SetButton(
        0, "Ok", [] { return true; }, true, true);
    popup->Show();
}

// ---- The image list ----------------------------------------------------------------------------------------------

std::unique_ptr<juce::AccessibilityHandler> SmartFilledBankImage::createAccessibilityHandler()
{
    // The handler's role is ignored, so screen readers skip the list itself and go to the entries
    // in it.
    return std::make_unique<SmartFilledBankImageAH>(*this);
}

void SmartFilledBankImage::OnElementUpdated(EditableButton& element, const std::string& name, bool selected,
                                            bool matching)
{
    // The base runs first, so the bank hint set afterwards is the one that stays.
    SmartFilledWithImage::OnElementUpdated(element, name, selected, matching);
    mNavigationHint = kBankHint;
}
} // namespace Veloran::JuceVeloranLib
