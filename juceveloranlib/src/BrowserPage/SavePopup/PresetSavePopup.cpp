/*
 * Fills a form from a preset's identity, checks what the user entered and hands the resulting
 * identity to a listener that does the saving. Open must come before Show: it stores the listener
 * and the identity as mOpened, the base for each result. Ok or Return leads to ValidateAndSave,
 * which calls PopupSaveOk directly or, for a listed preset, asks through the message pop-up and
 * continues in SaveConfirmed. The identity is rebuilt from the fields each time by
 * BuildPresetDataId, so the fields must keep their contents while the question is open.
 */
#include "juceveloranlib/src/BrowserPage/SavePopup/PresetSavePopup.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/BrowserPage/SavePopup/BrowserCombobox.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/InstrumentPartNames.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetTypeTaxonomy.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/EditableButton.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledComponent.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/TextBox.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/PresetBrowser/PresetSavePopup";
constexpr int kFocusDelayMs = 500;
// The product whose names and banks are shorter.
constexpr std::int32_t kShortNamesInstrument = 66;
constexpr std::int32_t kHostInstrument = 60;
constexpr std::int32_t kUserBanks = 1;
constexpr std::int32_t kAllBanks = 2;

// Cuts white space at both ends, and gives an empty string for text of nothing else. For " ab "
// begin is 1 and the last kept index 2, so the length is 2 - 1 + 1 = 2.
std::string Trimmed(const std::string& text)
{
    const char* spaces = " \t\n\v\f\r";
    const std::size_t begin = text.find_first_not_of(spaces);
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(spaces) - begin + 1);
}

// Unlike Trimmed, this keeps leading spaces and removes only the space character, not tabs.
std::string WithoutTrailingSpaces(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Also true for empty text, since all_of holds on an empty range; one test thus covers both blank
// and missing entries.
bool OnlySpaces(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

std::string Lowered(const std::string& text)
{
    std::string lowered = text;
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

std::string TextOf(const TextBox* box)
{
    return box != nullptr ? box->GetStoredText() : std::string();
}
} // namespace

// A null manager is accepted here; OpenForEditedPreset and Open throw later if it is missing.
PresetSavePopup::PresetSavePopup(const std::string& name, IPresetManager* manager)
    : ZTopLevelComponent(name, kCloseOnClick | kCloseOnEscape | kDarkeningParent | kCenterOnOpening),
      mPresetManager(manager)
{
    RegisterSlot<void()>("SaveAs", std::function<void()>([this] { OpenForEditedPreset(); }));
}

PresetSavePopup::~PresetSavePopup()
{
    stopTimer();
    // The buttons are null if the pop-up is destroyed before its children were found.
    if (mCancelButton != nullptr)
        mCancelButton->RemoveListener(this);
    if (mOkButton != nullptr)
        mOkButton->RemoveListener(this);
}

std::unique_ptr<PresetSavePopup> PresetSavePopup::Create(const XmlTools::Node* node, const std::string& name,
                                                         DeclarativeUI::UIBuilderContext& context)
{
    auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    auto popup = std::make_unique<PresetSavePopup>(name, builder != nullptr ? builder->GetPresetManager() : nullptr);
    popup->mResizeMode = kResizeModeScale;
    popup->ReadTopLevelAttributes(node, name, context);
    popup->ReadAttributes(node, name, context);
    return popup;
}

// Without the attribute, mEditableCharacteristics keeps its default. It decides whether Open adds
// an extra entry to each list of characteristics.
void PresetSavePopup::ReadAttributes(const XmlTools::Node* node, const std::string& name,
                                     DeclarativeUI::UIBuilderContext& context)
{
    if (node == nullptr)
        return;
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    if (const XmlTools::Attribute* a = DeclarativeUI::FindAttribute("editable-characteristics", node, style))
        mEditableCharacteristics = ReadBoolAttribute(a, name, context);
}

// Finds the form's fields by name. A missing child and one of the wrong class both come out null
// from the cast and are refused together below, which is why later methods use these fields
// without checks.
void PresetSavePopup::UpdateAfterChildrenLoading()
{
    ZTopLevelComponent::UpdateAfterChildrenLoading();
    mNameEditor = dynamic_cast<TextBox*>(FindChild("Save Preset Name Editor", true));
    mAuthorEditor = dynamic_cast<TextBox*>(FindChild("Save Author Name Editor", true));
    mBankSelector = dynamic_cast<BrowserCombobox*>(FindChild("Save Pack Selector", true));
    mTypeSelector = dynamic_cast<BrowserCombobox*>(FindChild("Save Type Selector", true));
    mCommentEditor = dynamic_cast<TextBox*>(FindChild("Save Comment Name Editor", true));
    mCancelButton = dynamic_cast<Button*>(FindChild("Save Buttons Cancel", true));
    mOkButton = dynamic_cast<Button*>(FindChild("Save Buttons Ok", true));
    mTitle = dynamic_cast<Button*>(FindChild("Toolbar_Save_Title", true));
    // Emptied first so that a repeated call doesn't list a viewer twice. Viewers are optional: one
    // that isn't found is left out, and its kind is then missing from the saved characteristics.
    mCharacteristicViewers.clear();
    for (const auto& [child, kind] :
         {std::pair<const char*, const char*>{"Save Viewer Characteristics Styles", "Styles"},
          {"Save Viewer Characteristics Genres", "Genres"},
          {"Save Viewer Characteristics Characteristics", "Characteristics"}})
        if (auto* viewer = dynamic_cast<SmartFilledComponent*>(FindChild(child, true)))
        {
            viewer->SetNameInputRestrictions(kNameAllowedCharacters);
            mCharacteristicViewers.emplace_back(kind, viewer);
        }
    if (mNameEditor == nullptr || mAuthorEditor == nullptr || mBankSelector == nullptr || mTypeSelector == nullptr ||
        mCommentEditor == nullptr || mCancelButton == nullptr || mOkButton == nullptr || mTitle == nullptr)
        throw CException("Missing mandatory button in PresetSavePopup", kSource, __LINE__);
    // A type is chosen from the menu; typing is switched on only for a new subtype.
    mTypeSelector->SetTextEditable(false);
    mAuthorEditor->SetInputRestrictions(21, kNameAllowedCharacters);
    if (TextBox* type = mTypeSelector->GetTextBox())
        type->SetInputRestrictions(20, std::string(kNameAllowedCharacters) + kPresetExtraCharacters);
    mCommentEditor->SetInputRestrictions(250, std::string(kNameAllowedCharacters) + kPresetExtraCharacters);
    // Must follow the null check, as each child is used here. The title is left out because it is
    // only written to.
    for (DeclarativeUI::SmartComponent* child : std::initializer_list<DeclarativeUI::SmartComponent*>{
             mNameEditor, mAuthorEditor, mBankSelector, mTypeSelector, mCommentEditor, mCancelButton, mOkButton})
        child->AddListener(this);
}

void PresetSavePopup::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    ZTopLevelComponent::InitAfterAllGUILoaded(root);
    // The message pop-up is looked for from the root, which is why this waits until the whole
    // interface is loaded. Without it neither errors nor overwrite questions could be shown, so
    // its absence is refused.
    mMessagePopup = root != nullptr ? dynamic_cast<MessagePopup*>(root->FindChild("MessagePopup", true)) : nullptr;
    if (mMessagePopup == nullptr)
        throw std::runtime_error("Mandatory component MessagePopup not found");
}

// Fills the fields without showing the pop-up. The listener is kept as a raw pointer and called on
// saving and on each Hide, so it must live as long as the form can be used.
void PresetSavePopup::Open(const PresetDataId& identity, SavePopupListener* listener, std::int32_t part)
{
    mListener = listener;
    mOpened = identity;
    const bool shortNames = identity.mInstrumentIndex == kShortNamesInstrument;
    // The limits depend on the preset's instrument, so they are set again at each opening.
    mNameEditor->SetInputRestrictions(shortNames ? 13 : 32, kNameAllowedCharacters);
    if (TextBox* bank = mBankSelector->GetTextBox())
        bank->SetInputRestrictions(shortNames ? 20 : 22, kNameAllowedCharacters);
    mAuthorEditor->SetText(identity.mSoundDesigner);

    // Throws for a null manager, so it has to come before the manager is used on the next line.
    PresetBrowserController& controller = RequireBrowserController(mPresetManager);
    const bool intoFactory = mPresetManager->IsSoundDesignMode();
    const std::vector<std::string> banks = controller.GetPackNames(intoFactory ? kAllBanks : kUserBanks);
    const bool listed = std::find(banks.begin(), banks.end(), identity.mPackName) != banks.end();
    const bool factory = identity.mPackName == "Factory";
    // A bank that isn't listed is replaced by "User", and so is "Factory" outside sound design
    // mode. A factory preset opened in normal use is thus offered for saving into "User".
    mBankSelector->SetText(listed && (!factory || intoFactory) ? identity.mPackName : std::string("User"));

    std::string title = "Save As";
    // Parts count from 1 here and from 0 in GetPartNaming; 0 means no part is named. A negative
    // instrument index is raised to 0, since the cast to unsigned would turn -1 into a huge index.
    if (part > 0)
        title = "Save As (" +
                GetPartNaming(part - 1, static_cast<std::uint32_t>(std::max(identity.mInstrumentIndex, 0))).second +
                ")";
    else if (identity.mInstrumentIndex == kHostInstrument && identity.mMode == 1)
        // The product's own name, without the edition suffix of its full name.
        title = "Save As " + GetInstrumentEntry(static_cast<std::uint32_t>(kHostInstrument)).name + " Preset";
    mTitle->SetText(title);

    if (!identity.mSubtype.empty())
        mTypeSelector->SetText(identity.mSubtype);
    else
    {
        // "Default" stands in for a missing subtype. The previous type is what the selector falls
        // back to if an edit leaves its text empty.
        mTypeSelector->mPreviousType = "Template";
        mTypeSelector->SetText("Default");
    }
    // An empty picked type makes BuildPresetDataId look the type up from the subtype, and keeps a
    // choice made in an earlier opening from carrying over.
    mTypeSelector->mPickedType.clear();
    mTypeSelector->mNewSubtype = false;
    mCommentEditor->SetText(identity.mComment);
    mNameEditor->SetText(identity.mName);

    const CharacteristicsMap characteristics = controller.GetCharacteristicsByType();
    // The chosen names of all kinds go into one list, and each viewer is handed the whole of it.
    std::vector<std::string> chosen;
    for (const auto& [kind, names] : identity.mCharacteristics)
        chosen.insert(chosen.end(), names.begin(), names.end());
    for (auto& [kind, viewer] : mCharacteristicViewers)
    {
        const auto found = characteristics.find(kind);
        // A kind that the controller doesn't list leaves its viewer's contents as they were.
        if (found == characteristics.end())
            continue;
        std::vector<std::string> items = found->second;
        if (mEditableCharacteristics)
            items.push_back(viewer->GetAdditionalElementName());
        viewer->FillWithNames(items, false, true);
        viewer->SelectNames(chosen, true);
    }
    mNameEditor->SetActive(true);
}

// Serves the "SaveAs" slot, where no listener is supplied. The saver is created once and kept as a
// member because Open stores only a pointer to it. Part 0 leaves the title without a part name.
void PresetSavePopup::OpenForEditedPreset()
{
    if (mPresetManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    if (mEditedPresetSaver == nullptr)
        mEditedPresetSaver = std::make_unique<EditedPresetSaver>(*mPresetManager);
    Open(mPresetManager->GetEditedIdentity(), mEditedPresetSaver.get(), 0);
    Show();
}

// Starts the delay after which timerCallback gives the focus to the name editor. This also happens
// when the form comes back after a cancelled overwrite.
void PresetSavePopup::Show()
{
    ZTopLevelComponent::Show();
    startTimer(kFocusDelayMs);
}

// Tells the listener PopupClosed at each hiding, not just at the end of the work. When an
// overwrite has to be confirmed, PopupClosed therefore comes before PopupSaveOk; in a direct save
// it comes after. A listener must not take it as a sign that no save will follow.
void PresetSavePopup::Hide()
{
    stopTimer();
    ZTopLevelComponent::Hide();
    if (mListener != nullptr)
        mListener->PopupClosed();
    if (mTypeSelector != nullptr)
        mTypeSelector->SetTextEditable(false);
}

void PresetSavePopup::timerCallback()
{
    // A JUCE timer repeats until stopped, so this makes it fire once for each Show.
    stopTimer();
    if (mNameEditor == nullptr || !isShowing())
        return;
    mNameEditor->SetActive(true);
    mNameEditor->GrabFocusAndSelectAll();
    juce::TextEditor& editor = mNameEditor->GetEditor();
    // Selects the whole name with the caret at its end: the first call drops any selection, the
    // second goes to the start, and the third extends the selection from there to the end.
    editor.moveCaretToEnd(false);
    editor.setCaretPosition(0);
    editor.moveCaretToEnd(true);
}

// The subject is joined to the text without a space, so "Author" and "'s name is mandatory." make
// one sentence. Callers with a complete message pass an empty subject.
void PresetSavePopup::ShowMessage(const std::string& subject, const std::string& title, const std::string& text)
{
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->ShowMessage(title, subject + text);
}

// Checks the fields in order and stops at the first failure with a message, leaving the form open.
// The trimmed name and bank are written back to their fields because BuildPresetDataId reads them
// from there, not from these local strings.
void PresetSavePopup::ValidateAndSave()
{
    const std::string name = Trimmed(TextOf(mNameEditor));
    mNameEditor->SetText(name);
    if (name.empty())
        return ShowMessage("Preset Name", "Missing information", "'s name is mandatory.");
    // The author is tested but not trimmed here; BuildPresetDataId later drops the trailing spaces
    // only.
    const std::string author = TextOf(mAuthorEditor);
    if (OnlySpaces(author))
        return ShowMessage("Author", "Missing information", "'s name is mandatory.");
    const std::string bank = Trimmed(mBankSelector->GetComboText());
    mBankSelector->SetText(bank);
    if (bank.empty())
        return ShowMessage("Bank", "Missing information", "'s name is mandatory.");
    const bool intoFactory = mPresetManager->IsSoundDesignMode();
    // The type may be blank in this one case: a preset "Default" in bank "Factory", with type
    // "Template" picked, in sound design mode. The picked type is then used as it stands, with an
    // empty subtype.
    const bool templateException =
        mTypeSelector->mPickedType == "Template" && bank == "Factory" && name == "Default" && intoFactory;
    if (OnlySpaces(mTypeSelector->GetComboText()) && !templateException)
        return ShowMessage("Type", "Missing information", "'s name is mandatory.");
    // Compared in lower case, so "FACTORY" is refused as well as "Factory". In sound design mode
    // the bank is allowed.
    if (!intoFactory && Lowered(bank) == "factory")
        return ShowMessage(bank, "Reserved bank name", " is a reserved bank name");
    // A code of 0 means a valid name; other codes are turned into the message shown.
    if (const std::int32_t code = ValidateName(bank); code != 0)
        return ShowMessage("", "Action canceled", GetNameValidationMessage(code, "bank"));
    if (const std::int32_t code = ValidateName(name); code != 0)
        return ShowMessage("", "Action canceled", GetNameValidationMessage(code, "preset"));

    const PresetDataId identity = BuildPresetDataId();
    // Two separate questions: whether a file for this identity exists, and whether the browser
    // lists such a preset. A file without a listing is refused, a listed preset needs a
    // confirmation, and with neither the save goes ahead.
    const bool exists = mPresetManager->PresetFileExists(identity);
    auto* controller = dynamic_cast<PresetBrowserController*>(mPresetManager->GetBrowserController());
    const bool listed = controller != nullptr && controller->CountPresetsNamed(identity, true);
    // The buttons of the message pop-up may be pressed after this form is gone, so both callbacks
    // go through a safe pointer.
    const juce::Component::SafePointer<PresetSavePopup> alive(this);
    const auto confirm = [alive] {
        if (alive != nullptr)
            alive->SaveConfirmed();
        return true;
    };
    const auto cancel = [alive] {
        if (alive == nullptr)
            return true;
        // Hide doesn't clear the fields, so the form comes back with the user's entries and
        // another name can be tried.
        alive->Show();
        VLOG("preset", kLogInfo, "save action canceled by the user to not overwrite another preset ",
             alive->BuildPresetDataId().ToDebugString());
        return true;
    };
    // No overwrite is offered here. The form isn't hidden, so the user can change the name after
    // the message.
    if (exists && !listed)
    {
        mMessagePopup->Reset();
        mMessagePopup->SetTitle("Overwriting (Case-Sensitive)");
        mMessagePopup->SetMessage("You are trying to update to an existing preset.\nOperation not permitted.");
        mMessagePopup->SetButton(
            0, "Ok", [] { return true; }, true, true);
        mMessagePopup->Show();
        return;
    }
    if (listed)
    {
        std::string title = "Overwrite existing file ?";
        std::string message;
        // The stronger warning is for a user preset about to replace a factory one, which can
        // happen only in sound design mode.
        if (intoFactory && !mOpened.mFactory)
        {
            title = "Overwrite Factory file ?";
            message = "You are trying to save a modified USER preset under a FACTORY preset with the SAME PRESET and "
                      "BANK name. This will erase the FACTORY preset. Are you sure you want to overwrite it ? This "
                      "operation cannot be reverted.";
        }
        else
            message =
                "The preset you chose already exists" +
                (intoFactory ? std::string(" (") + (identity.mFactory ? "FACTORY" : "USER") + ")" : std::string()) +
                ". Are you sure you want to overwrite it ? This operation cannot be reverted.";
        // The form makes way for the question and only the Cancel callback shows it again; after
        // Ok it stays hidden.
        Hide();
        mMessagePopup->Reset();
        mMessagePopup->SetTitle(title);
        mMessagePopup->SetMessage(message);
        mMessagePopup->SetButton(0, "Ok", confirm, true, true);
        mMessagePopup->SetButton(1, "Cancel", cancel, true, true);
        mMessagePopup->Show();
        return;
    }
    if (mListener != nullptr)
        mListener->PopupSaveOk(identity, false);
    // The listener may have destroyed the pop-up during the save, so Hide is called only if it
    // still exists.
    if (alive != nullptr)
        Hide();
}

// Reads the fields again instead of keeping the identity from before the question, so the save
// time is that of the confirmation. The form is already hidden, so there is no call to Hide.
void PresetSavePopup::SaveConfirmed()
{
    const PresetDataId identity = BuildPresetDataId();
    if (mListener != nullptr)
        mListener->PopupSaveOk(identity, false);
}

// Starts from the opened identity, so values without a field in the form, such as the instrument,
// carry over. It isn't a pure read: a type found by lookup is stored in the type selector.
PresetDataId PresetSavePopup::BuildPresetDataId()
{
    PresetDataId identity = mOpened;
    identity.mName = WithoutTrailingSpaces(TextOf(mNameEditor));
    identity.mSoundDesigner = WithoutTrailingSpaces(TextOf(mAuthorEditor));
    identity.mPackName = WithoutTrailingSpaces(mBankSelector->GetComboText());
    identity.mSubtype = WithoutTrailingSpaces(mTypeSelector->GetComboText());
    identity.mType = mTypeSelector->mPickedType;
    // The type comes from the menu choice if there is one, else from the taxonomy by subtype, else
    // it is "Custom". A type that was looked up is remembered, so the next call skips the search;
    // "Custom" is not, so the next call searches again.
    if (identity.mType.empty())
    {
        const std::optional<std::string> type = FindTypeOfSubtype(
            GetTypeTaxonomy(static_cast<std::uint32_t>(std::max(identity.mInstrumentIndex, 0))), identity.mSubtype);
        if (type.has_value())
        {
            identity.mType = *type;
            mTypeSelector->mPickedType = *type;
            mTypeSelector->mPreviousType = *type;
        }
        else
            identity.mType = "Custom";
    }
    identity.mComment = TextOf(mCommentEditor);
    identity.mCharacteristics.clear();
    for (const auto& [kind, viewer] : mCharacteristicViewers)
        identity.mCharacteristics[kind] = viewer->GetSelectedNames();
    // Whole seconds since the system clock's epoch; the fraction is dropped.
    identity.mTimeLastSave = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    if (mPresetManager->IsSoundDesignMode())
    {
        VLOG("preset", kLogNotice, "Sound Design Mode : save into Factory");
        identity.mFactory = true;
    }
    else
    {
        identity.mFactory = false;
        // A user copy of a factory preset records the bank and name it came from. For an opened
        // user preset these fields are left alone, so an origin recorded earlier survives further
        // saves.
        if (mOpened.mFactory)
        {
            identity.mOriginalFactory = true;
            identity.mOriginalPackName = mOpened.mPackName;
            identity.mOriginalPresetName = mOpened.mName;
        }
    }
    return identity;
}

void PresetSavePopup::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    // A click beside the pop-up never closes it.
    if (component == mCancelButton)
        Hide();
    else if (component == mOkButton)
        ValidateAndSave();
}

// Return in the type selector only ends the typing of a subtype, while in the name, author and
// comment editors it acts like Ok. Return in the bank selector does nothing here. The selector
// appears as the component because BrowserCombobox reports its text box's keys under its own name.
void PresetSavePopup::OnTextReturnKey(DeclarativeUI::SmartComponent* component)
{
    if (component == mTypeSelector)
        mTypeSelector->SetTextEditable(false);
    else if (component == mNameEditor || component == mAuthorEditor || component == mCommentEditor)
        ValidateAndSave();
}
} // namespace Veloran::JuceVeloranLib
