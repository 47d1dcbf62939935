/*
 * Builds the preset button's menu from the bank and type names in the database and turns the
 * picked id into a packs or types filter selection. The ids follow from the lengths of the two
 * name lists, so ShowPresetMenu hands the very lists it numbered to OnFilterMenuResult, which
 * undoes the same arithmetic. mFilterMode keeps the last choice so that the next menu can tick it.
 * A negative id goes to ConfirmDeletion, which asks through the toolbar's message pop-up.
 */
#include "juceveloranlib/src/BrowserPage/Toolbar/SimpleBrowserToolbarPreset.h"

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
// Empty when nothing is selected. Of several selected names only the first is given, because the
// menu compares its items with a single name.
std::string FirstSelected(const SmartFilledController& filter)
{
    const std::vector<std::string> names = filter.GetSelectedNames();
    return names.empty() ? std::string() : names.front();
}
} // namespace

std::unique_ptr<DeclarativeUI::SmartComponent> SimpleBrowserToolbarPreset::Create(
    const XmlTools::Node* node, const std::string& name, DeclarativeUI::UIBuilderContext& context)
{
    const BrowserToolbarSettings settings = BrowserToolbarSettings::Read(node, name, context);
    // With another kind of generator the cast gives null, and the toolbar is then created with a
    // null preset manager.
    auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    auto toolbar = std::make_unique<SimpleBrowserToolbarPreset>(
        name, builder != nullptr ? builder->GetPresetManager() : nullptr, settings);
    toolbar->SetBuilder(builder);
    if (settings.mHasInstrumentsImagePath)
        toolbar->SetInstrumentsImagePath(settings.mInstrumentsImagePath);
    return toolbar;
}

void SimpleBrowserToolbarPreset::ShowPresetMenu()
{
    PresetBrowserController& browser = Browser();
    const std::vector<std::string> banks =
        browser.GetPackNamesOfInstrument(2, PresetBrowserController::kAnyMode, kInstrumentId);
    const std::string selectedBank = FirstSelected(*browser.GetPacksFilter());
    const std::vector<std::string> types =
        browser.GetTypeNames(PresetBrowserController::kAnyMode, std::string(), 2, kInstrumentId);
    const std::string selectedType = FirstSelected(*browser.GetTypesFilter());
    const auto nb = static_cast<std::int32_t>(banks.size());

    // Id 0 means a dismissed menu and 1 is "ALL", so the banks start at 2 and the types follow
    // them: 3 banks take 2 to 4 and the first type gets 5.
    juce::PopupMenu banksMenu;
    for (std::int32_t k = 0; k < nb; ++k)
        banksMenu.addItem(2 + k, juce::String::fromUTF8(banks[static_cast<std::size_t>(k)].c_str()), true,
                          mFilterMode == 1 && banks[static_cast<std::size_t>(k)] == selectedBank);
    juce::PopupMenu typesMenu;
    for (std::size_t k = 0; k < types.size(); ++k)
        typesMenu.addItem(nb + 2 + static_cast<std::int32_t>(k), juce::String::fromUTF8(types[k].c_str()), true,
                          mFilterMode == 2 && types[k] == selectedType);
    juce::PopupMenu menu;
    // "ALL" is also ticked when there is neither a bank nor a type to narrow to.
    menu.addItem(1, "ALL", true, mFilterMode == 0 || (banks.empty() && types.empty()));
    menu.addSeparator();
    menu.addSubMenu("Banks", banksMenu);
    menu.addSubMenu("Types", typesMenu);
    if (mSettings.mInlineDelete)
        menu.addItem(kDeleteItem, "Delete current");
    if (mPresetButton == nullptr)
        return;
    // The button stays lit while the menu is open; OnFilterMenuResult turns it off.
    mPresetButton->SetToggleState(true);
    // The answer can come after the toolbar is gone, and alive is null then. The lists are
    // captured by copy so that the ids still match the names that were shown.
    juce::Component::SafePointer<SimpleBrowserToolbarPreset> alive(this);
    ShowMenuAt(menu, juce::PopupMenu::Options().withMinimumWidth(mPresetButton->getWidth()).withMaximumNumColumns(5),
               *mPresetButton, [alive, banks, types](int result) {
                   if (alive != nullptr)
                       alive->OnFilterMenuResult(result, banks, types);
               });
}

void SimpleBrowserToolbarPreset::OnFilterMenuResult(std::int32_t result, const std::vector<std::string>& banks,
                                                    const std::vector<std::string>& types)
{
    // Done before any return, so that a dismissed menu releases the button too.
    if (mPresetButton != nullptr)
        mPresetButton->SetToggleState(false);
    const auto nb = static_cast<std::int32_t>(banks.size());
    const auto nt = static_cast<std::int32_t>(types.size());
    if (result == 0)
        return;
    if (result < 0)
    {
        ConfirmDeletion();
        return;
    }
    PresetBrowserController& browser = Browser();
    if (result == 1)
    {
        browser.GetPacksFilter()->SetSelection({}, false);
        browser.GetTypesFilter()->SetSelection({}, false);
        mFilterMode = 0;
    }
    else if (result <= nb + 1)
    {
        // With 3 banks and 2 types, id 4 is banks[2], and id 6 is types[6 - 3 - 2], the second
        // type. Each branch empties the other filter, so a bank and a type never combine.
        browser.GetPacksFilter()->SetSelection({banks[static_cast<std::size_t>(result - 2)]}, false);
        browser.GetTypesFilter()->SetSelection({}, false);
        mFilterMode = 1;
    }
    else if (result <= nb + nt + 1)
    {
        browser.GetPacksFilter()->SetSelection({}, false);
        browser.GetTypesFilter()->SetSelection({types[static_cast<std::size_t>(result - nb - 2)]}, false);
        mFilterMode = 2;
    }
    else
        return;
    Browser().UpdatePresetList(true, true);
}

void SimpleBrowserToolbarPreset::ConfirmDeletion()
{
    if (mMessagePopup == nullptr)
        return;
    // A copy, captured by the "Ok" button: the preset named in the question is the one removed,
    // even if another is displayed by then.
    const PresetDataId shown = GetDisplayedPresetId();
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Delete Presets");
    const auto closes = [] { return true; };
    // Factory presets can be deleted only in sound design mode; a missing manager counts as not
    // being in it.
    if (shown.mFactory && (mPresetManager == nullptr || !mPresetManager->IsSoundDesignMode()))
    {
        mMessagePopup->SetMessage("You are not allowed to delete the selected preset");
        mMessagePopup->SetButton(0, "Ok", closes, true, true);
        mMessagePopup->Show();
        return;
    }
    mMessagePopup->SetMessage("Are you sure you want to delete preset " + shown.mName + "?");
    mMessagePopup->SetButton(
        0, "Ok",
        [this, shown] {
            PresetBrowserController& browser = Browser();
            browser.RemovePresetFromDataBase(browser.GetPresetFilePath(shown, true));
            Browser().UpdatePresetList(true, true);
            return true;
        },
        true, true);
    mMessagePopup->SetButton(1, "Cancel", closes, true, true);
    mMessagePopup->Show();
}
} // namespace Veloran::JuceVeloranLib
