/*
 * Shows the edited preset's name, designer, comment, type, pack and characteristics, and writes
 * the user's changes back to one preset or to several at once. UpdateInfo fills mSelection.mRecord
 * from the manager's edited identity or from the selected result rows, ShowEditInfo puts that
 * record into the editors, and SaveChanges reads the editors, compares them with the record and
 * hands the controller one edit per key. Whether the editors are enabled depends on mEditMode and
 * CanEdit together, applied by RefreshEditState. The children must be found before the popup and
 * the characteristics sets, and nothing is filled until the viewer is shown.
 */
#include "juceveloranlib/src/BrowserPage/PresetInfoViewer.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/BrowserPage/PresetBrowser.h"
#include "juceveloranlib/src/BrowserPage/SavePopup/BrowserCombobox.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/PresetPopupMenu.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ShownInGui.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/NamedSignalsAndSlots.h"
#include "juceveloranlib/src/Preset/PresetTypeTaxonomy.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/EditableButton.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledComponent.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetResultsBinding.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetsResultList.h"
#include "juceveloranlib/src/buttons/TextBox.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
// The short names of the compact hardware instrument.
constexpr std::int32_t kShortNameInstrument = 66;

// Finds a child that the viewer cannot work without. A child of that name but of another type
// counts as missing too, since the cast gives null in both cases, so callers use the result
// unchecked. The suffix only completes the error text.
template <class Kind>
Kind* RequireChild(DeclarativeUI::SmartComponent& parent, const std::string& name, const std::string& suffix = "")
{
    auto* child = dynamic_cast<Kind*>(parent.FindChild(name, true));
    if (child == nullptr)
        throw std::runtime_error("Mandatory component " + name + suffix + " not found");
    return child;
}

// Cuts white space at both ends and keeps it inside: "  My Pad " has its first character at 2 and
// its last at 7, so six characters, "My Pad", remain. Text of blanks alone gives an empty string,
// which SaveChanges treats like a field left empty.
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}
} // namespace

PresetInfoViewer::PresetInfoViewer(const std::string& name, IPresetManager* manager)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mController(RequirePresetBrowser(manager)),
      mLinker(mController), mSelection(mController.GetModel(), &mLinker)
{
    mSelection.SetPresetManager(manager);
    mSelection.LoadCharacteristicKeys();
    // Paired with RemoveListener in the destructor, so the manager holds no pointer to a viewer
    // that is gone.
    Manager()->AddListener(this);
    DeclarativeUI::CreateNamedSignal(*this, "Save", mSaveSignal);
    DeclarativeUI::CreateNamedSignal(*this, "SaveAs", mSaveAsSignal);
    DeclarativeUI::CreateNamedSignal(*this, "DisableEdit", mDisableEditSignal);
    DeclarativeUI::CreateNamedSignal(*this, "TogglePresetInfoMenu", mTogglePresetInfoMenuSignal);
    RegisterSlot("UpdateInfo", std::function<void()>([this] { UpdateInfo(); }));
    // The event's name and number are not looked at: each one reads the whole preset again.
    RegisterSlot("component-event",
                 std::function<void(const std::string&, int)>([this](const std::string&, int) { UpdateInfo(); }));
    RegisterSlot("SaveChanges", std::function<void()>([this] { SaveChanges(); }));
    // Zero does nothing. Outside edit mode the signal goes out directly. In edit mode SaveChanges
    // must succeed first, and as it has then refreshed the preset list itself, list updates are
    // held back just while the signal is handled.
    RegisterSlot("SavePreset", std::function<void(int)>([this](int v) {
                     if (v == 0)
                         return;
                     if (!mEditMode)
                     {
                         Manager()->SetListUpdateSuppressed(false);
                         Emit(mSaveSignal);
                         return;
                     }
                     if (!SaveChanges())
                         return;
                     Manager()->SetListUpdateSuppressed(true);
                     Emit(mSaveSignal);
                     Manager()->SetListUpdateSuppressed(false);
                 }));
    RegisterSlot("AddOrRemoveCharacteristicsView",
                 std::function<void(const std::string&, int)>(
                     [this](const std::string& name, int add) { AddOrRemoveCharacteristicsView(name, add > 0); }));
    RegisterSlot("AddOrRemoveCharacteristicsSet",
                 std::function<void(const std::string&, int)>(
                     [this](const std::string& name, int add) { AddOrRemoveCharacteristicsSet(name, add > 0); }));
    RegisterSlot("delete-preset", std::function<void()>([this] { AskDeletePresets(); }));
    RegisterSlot("SaveAndLoadNextPreset", std::function<void()>([this] {
                     SaveChanges();
                     mController.StepPreset(1);
                 }));
}

PresetInfoViewer::~PresetInfoViewer()
{
    Manager()->RemoveListener(this);
}

std::unique_ptr<DeclarativeUI::SmartComponent> PresetInfoViewer::Create(const XmlTools::Node* node,
                                                                        const std::string& name,
                                                                        DeclarativeUI::UIBuilderContext& context)
{
    auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    auto viewer = std::make_unique<PresetInfoViewer>(name, builder != nullptr ? builder->GetPresetManager() : nullptr);
    // Looked up on the node together with its predefined style. When neither gives the attribute,
    // the member keeps its initial value.
    if (const XmlTools::Attribute* editable = DeclarativeUI::FindAttribute(
            "editable-characteristics", node, DeclarativeUI::GetPredefinedStyle(node, context)))
        viewer->mEditableCharacteristics =
            XmlTools::GetBoolAttribute(editable, name, context.mNumericConstants, context.mStringConstants);
    return viewer;
}

void PresetInfoViewer::UpdateAfterChildrenLoading()
{
    mCharacteristics =
        RequireChild<SmartFilledComponent>(*this, "preset_viewer_characteristics", " for the characteristics");
    mCommentEditor = RequireChild<TextBox>(*this, "Preset Comments Editor");
    mNameEditor = RequireChild<TextBox>(*this, "Preset Name Editor");
    mDesignerEditor = RequireChild<TextBox>(*this, "Preset Sound Designer Editor");
    mTypeSelector = RequireChild<BrowserCombobox>(*this, "Preset Type Selector");
    mPackSelector = RequireChild<BrowserCombobox>(*this, "Preset Pack Selector");
    // The one child that may be absent: it is not required here, and UpdateInfo tests it before
    // use.
    mPlaylistTitle = FindChild("Preset Playlist Title", true);

    // The comment and the type box accept the extra characters too; name, designer and pack take
    // the plain set only.
    const std::string extra = std::string(kNameAllowedCharacters) + kPresetExtraCharacters;
    mCommentEditor->SetInputRestrictions(250, extra);
    mNameEditor->SetInputRestrictions(32, kNameAllowedCharacters);
    mDesignerEditor->SetInputRestrictions(21, kNameAllowedCharacters);
    for (TextBox* editor : {mCommentEditor, mNameEditor, mDesignerEditor})
    {
        editor->AddListener(this);
        editor->SetEditing(true);
        editor->mSelectAllOnOpen = false;
    }
    // The selectors start disabled and stay so until RefreshEditState finds the preset editable.
    for (BrowserCombobox* selector : {mTypeSelector, mPackSelector})
    {
        selector->AddListener(this);
        selector->setEnabled(false);
    }
    // A selector may have no text box, so each use of GetTextBox in this class tests for null.
    if (TextBox* box = mTypeSelector->GetTextBox())
        box->SetInputRestrictions(20, extra);
    if (TextBox* box = mPackSelector->GetTextBox())
        box->SetInputRestrictions(22, kNameAllowedCharacters);
}

// The popup and the sets are searched from the root, as they need not lie inside the viewer.
// Without a root the popup counts as missing and this throws, so the code after the check can use
// root freely.
void PresetInfoViewer::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    SmartComponent::InitAfterAllGUILoaded(root);
    mMessagePopup = root != nullptr ? dynamic_cast<MessagePopup*>(root->FindChild("MessagePopup", true)) : nullptr;
    if (mMessagePopup == nullptr)
        throw std::runtime_error("Mandatory component MessagePopup not found");
    // Emptied first so a second call does not list the sets twice. The order of the three names is
    // also the order in which AddOrRemoveCharacteristicsView lists the chosen names.
    mSets.clear();
    for (const char* set : {"Styles", "Genres", "Characteristics"})
        mSets.emplace_back(set, RequireChild<SmartFilledComponent>(*root, std::string("Characteristics Set ") + set,
                                                                   " for the characteristics"));
    // A viewer built hidden (on the closed page) fills itself when it shows.
    mFillPending = true;
    if (DeclarativeUI::IsShownBelowTop(*this))
        Fill();
}

void PresetInfoViewer::Fill()
{
    // Cleared before the work, so a visibility change that arrives during the fill does not start
    // another one.
    mFillPending = false;
    // The viewer shows the page's preset: a page still waiting is attached first.
    mController.EnsureViewAttached();
    mSelection.LoadCharacteristicKeys();
    UpdateInfo();
    // UpdateInfo returns early when there is no page; this call then still brings the editors into
    // a defined enabled state.
    RefreshEditState();
}

void PresetInfoViewer::OnVisibilityChanged(bool showing)
{
    // The argument is not enough: a component can be made visible while a parent is still hidden.
    // The fill then stays pending and is tried at the next visibility change.
    if (mFillPending && DeclarativeUI::IsShownBelowTop(*this))
        Fill();
    SmartComponent::OnVisibilityChanged(showing);
}

PresetBrowser* PresetInfoViewer::Page() const
{
    // A page still waiting shows nothing yet: the viewer fills when it shows.
    return dynamic_cast<PresetBrowser*>(mController.GetAttachedBrowser());
}

// Without an attached page the answer is false, so callers then go on as for a single preset.
bool PresetInfoViewer::IsMultiSelection() const
{
    const PresetBrowser* page = Page();
    return page != nullptr && page->GetSelectedResultCount() > 1;
}

// Takes the preset data from one of two sources: the keys of the selected rows when more than one
// is selected, otherwise the identity the manager is editing. The early return leaves the previous
// record and the editors untouched.
void PresetInfoViewer::UpdateInfo()
{
    // A closed page shows no preset; it tells when it opens again.
    if (Page() == nullptr)
        return;
    if (IsMultiSelection())
    {
        PresetBrowser* page = Page();
        mSelection.mRecord.LoadFromKeyIds(page->GetBinding()->GetSelectedResultKeys(), mController.GetModel());
        ShowEditInfo(mSelection.mRecord);
        // CanEdit looks at the key count and the factory flag of mSelection.mRecord, so it is
        // asked only after the record has been loaded.
        mEditMode = CanEdit();
        RefreshEditState();
        return;
    }
    // The manager's identity carries no database key, so the record is built by hand here and its
    // key is searched for below.
    const PresetDataId identity = Manager()->GetEditedIdentity();
    PresetInfoRecord record;
    record.mPresetName = identity.mName;
    record.mInstrumentKey = std::to_string(identity.mInstrumentIndex);
    record.mComment = identity.mComment;
    record.mTypeName = identity.mType;
    record.mSubtypeName = identity.mSubtype;
    record.mPackName = identity.mPackName;
    record.mFavorite = identity.mFavorite ? "1" : "0";
    record.mSoundDesigner = identity.mSoundDesigner;
    record.mIsFactory = identity.mFactory;
    record.mHideInBrowser = identity.mPlaylistPreset != 0;
    record.mCharacteristics = identity.mCharacteristics;
    // The preset is found by pack and name; a playlist's copy by its row's file,
    // which stays the loaded preset's after the browser has left playlist mode.
    if (IBrowserPlaylists* playlists = mController.GetPlaylists(); playlists != nullptr)
        if (const std::string path = playlists->GetCurrentPresetPath();
            !path.empty() && playlists->GetCurrentPresetName() == identity.mName)
        {
            record.mFilePath = path;
            if (mPlaylistTitle != nullptr)
            {
                mPlaylistTitle->SetText(playlists->GetCurrentSongName() + ": " + identity.mName);
                mPlaylistTitle->repaint();
            }
        }
    // The local record goes no further than this call. What is shown next, and later compared and
    // saved, is mSelection.mRecord, so the file path has to be set before this line.
    mSelection.FindKeyId(record);
    ShowEditInfo(mSelection.mRecord);
    const bool editable = CanEdit();
    if (editable != mEditMode)
        mEditMode = editable;
    RefreshEditState();
}

bool PresetInfoViewer::ShowEditInfo(const PresetInfoRecord& record)
{
    // The number of keys decides the text for empty boxes. With three presets the name box gets
    // kMultipleSelection followed by " (3)", the others kMultipleSelection alone; with one or none
    // the texts are removed, so nothing is left over from an earlier multiple selection.
    const std::size_t count = record.mKeyIds.size();
    if (count <= 1)
    {
        for (TextBox* editor :
             {mNameEditor, mDesignerEditor, mCommentEditor, mTypeSelector->GetTextBox(), mPackSelector->GetTextBox()})
            if (editor != nullptr)
                editor->SetEmptyText({});
    }
    else
    {
        mNameEditor->SetEmptyText(std::string(kMultipleSelection) + " (" + std::to_string(count) + ")");
        for (TextBox* editor :
             {mDesignerEditor, mCommentEditor, mTypeSelector->GetTextBox(), mPackSelector->GetTextBox()})
            if (editor != nullptr)
                editor->SetEmptyText(kMultipleSelection);
    }
    ShowCharacteristics(CharacteristicsOf(record));
    mNameEditor->SetText(record.mPresetName);
    mDesignerEditor->SetText(record.mSoundDesigner);
    mCommentEditor->SetText(record.mComment);
    const bool typeDiffers = record.IsDiffering(PresetInfoRecord::kTypeId) ||
                             record.IsDiffering(PresetInfoRecord::kSubtypeId) ||
                             record.IsDiffering(PresetInfoRecord::kTypeName);
    // Differing types leave the selector empty. The picked type is cleared as well, because
    // ReadTypeSelection prefers it and would otherwise return the type of the preset shown before.
    if (typeDiffers)
    {
        mTypeSelector->SetText("");
        mTypeSelector->mPickedType.clear();
        mTypeSelector->mPreviousType.clear();
    }
    else
    {
        // The box shows the subtype when there is one, and the type is kept beside it in
        // mPickedType. With type "Bass" and subtype "Sub Bass" the text is "Sub Bass"; without a
        // subtype it is "Bass", which ReadTypeSelection recognises as the type itself.
        mTypeSelector->SetText(!record.mSubtypeName.empty() ? record.mSubtypeName : record.mTypeName);
        mTypeSelector->mPickedType = record.mTypeName;
        mTypeSelector->mPreviousType = record.mTypeName;
    }
    const bool packDiffers =
        record.IsDiffering(PresetInfoRecord::kPackId) || record.IsDiffering(PresetInfoRecord::kPackName);
    mPackSelector->SetText(packDiffers ? std::string() : record.mPackName);
    repaint();
    return true;
}

// One preset carries its characteristics in the record. For several they are asked from the
// selection, with -1 in the place where SaveChanges passes the index of a single preset.
CharacteristicsMap PresetInfoViewer::CharacteristicsOf(const PresetInfoRecord& record)
{
    if (record.mKeyIds.size() <= 1)
        return record.mCharacteristics;
    CharacteristicsMap all;
    mSelection.GetCharacteristics(all, -1);
    return all;
}

void PresetInfoViewer::SetCharacteristicsEditable(bool editable)
{
    // More than a shortcut: ShowCharacteristics refills the sets, and changes are counted from the
    // last fill. Without this return, each RefreshEditState would discard ticks the user has not
    // saved yet.
    if (mCharacteristics->IsEditable() == editable)
        return;
    mCharacteristics->SetEditable(editable);
    ShowCharacteristics(CharacteristicsOf(mSelection.mRecord));
}

void PresetInfoViewer::ShowCharacteristics(const CharacteristicsMap& characteristics)
{
    // The names of all kinds go into one list. The view shows the whole list, and each set below
    // is given the same list to select from, whichever kind a name came from.
    std::vector<std::string> names;
    for (const auto& [kind, list] : characteristics)
        names.insert(names.end(), list.begin(), list.end());
    mCharacteristics->FillWithNames(names, false, true);
    mCharacteristics->SelectNames(names, false);
    const CharacteristicsMap offered = mController.GetCharacteristicsByType();
    // A manager may leave the style and genre sets out; they then offer nothing.
    const bool skipStylesAndGenres = Manager()->SkipsStyleAndGenreSets();
    for (auto& [kind, set] : mSets)
    {
        if (skipStylesAndGenres && (kind == "Styles" || kind == "Genres"))
        {
            set->FillWithNames({}, true, true);
            continue;
        }
        const auto found = offered.find(kind);
        if (found == offered.end())
            continue;
        // The entry for adding a new name goes last, and only in a viewer built with editable
        // characteristics. It is no characteristic, which is why the code that collects names
        // skips it.
        std::vector<std::string> items = found->second;
        if (mEditableCharacteristics)
            items.push_back(set->GetAdditionalElementName());
        set->FillWithNames(items, true, true);
        set->SelectNames(names, false);
    }
}

namespace
{
// Ticks the element of that name, recorded as the user's change.
void MarkName(SmartFilledComponent& component, const std::string& name, bool selected)
{
    // The add entry opens an editor when ticked: it is no name.
    if (name.empty() || name == component.GetAdditionalElementName())
        return;
    // The loop does not stop at the first match, so elements with equal text are all marked. A
    // component without the name is left unchanged, which lets AddOrRemoveCharacteristicsSet call
    // this on each set.
    for (std::size_t i = 0; i < component.GetCount(); ++i)
        if (EditableButton* element = component.GetElement(i); element != nullptr && element->GetText() == name)
        {
            element->SetToggleState(selected);
            component.AddOrRemoveName(selected, name, false, false);
        }
}
} // namespace

// Carries a change from the sets to the view. With sets present the view is rebuilt from what they
// have selected, so the marking in the first line lasts only when there are no sets.
void PresetInfoViewer::AddOrRemoveCharacteristicsView(const std::string& name, bool add)
{
    MarkName(*mCharacteristics, name, add);
    if (mSets.empty())
        return;
    // The view lists what the sets hold, in the sets' order.
    std::vector<std::string> chosen;
    // A name selected in two sets is listed once, at its first place: "Warm" and "Dark" in the
    // first set and "Dark" in the last give "Warm", "Dark".
    for (const auto& [kind, set] : mSets)
        for (const std::string& selected : set->GetSelectedNames())
            if (selected != set->GetAdditionalElementName() &&
                std::find(chosen.begin(), chosen.end(), selected) == chosen.end())
                chosen.push_back(selected);
    mCharacteristics->FillWithNames(chosen, false, true);
    mCharacteristics->SelectNames(chosen, false);
}

// The opposite direction: a change in the view is recorded in the sets that hold the name, where
// SaveChanges later finds it. Then each set is aligned with what the view has selected.
void PresetInfoViewer::AddOrRemoveCharacteristicsSet(const std::string& name, bool add)
{
    if (mSets.empty())
        return;
    for (auto& [kind, set] : mSets)
        MarkName(*set, name, add);
    const std::vector<std::string> shown = mCharacteristics->GetSelectedNames();
    for (auto& [kind, set] : mSets)
        set->SelectNames(shown, false);
}

// Sound design mode permits everything. Otherwise a multiple selection whose record is marked as
// factory is refused, and after that the edited identity decides: a user preset may be edited, a
// factory preset only when it is a playlist's copy.
bool PresetInfoViewer::CanEdit() const
{
    const PresetInfoRecord& record = mSelection.mRecord;
    const bool saveIntoFactory = Manager()->IsSoundDesignMode();
    if (record.mKeyIds.size() > 1 && record.mIsFactory && !saveIntoFactory)
        return false;
    if (saveIntoFactory)
        return true;
    const PresetDataId identity = Manager()->GetEditedIdentity();
    return !identity.mFactory || identity.mPlaylistPreset != 0;
}

// Brings the enabled state of all editors in line with the edit mode. It can be called at any
// time, as it reads the identity anew and asks CanEdit again instead of relying on mEditMode
// alone.
void PresetInfoViewer::RefreshEditState()
{
    const PresetDataId identity = Manager()->GetEditedIdentity();
    const bool shortNames = identity.mInstrumentIndex == kShortNameInstrument;
    const bool editable = mEditMode && CanEdit() && !identity.mConvertedToMulti && !mController.IsPresetInfoLocked();
    if (editable)
    {
        mNameEditor->SetInputRestrictions(shortNames ? 13 : 32, kNameAllowedCharacters);
        // A name belongs to exactly one preset, so the box stays disabled for several keys and
        // also for none. A playlist's copy cannot be renamed here.
        mNameEditor->setEnabled(mSelection.mRecord.mKeyIds.size() == 1 && identity.mPlaylistPreset == 0);
        for (juce::Component* part :
             {static_cast<juce::Component*>(mCommentEditor), static_cast<juce::Component*>(mTypeSelector),
              static_cast<juce::Component*>(mPackSelector), static_cast<juce::Component*>(mCharacteristics),
              static_cast<juce::Component*>(mDesignerEditor)})
            part->setEnabled(true);
        if (TextBox* box = mPackSelector->GetTextBox())
            box->SetInputRestrictions(shortNames ? 20 : 22, kNameAllowedCharacters);
        SetCharacteristicsEditable(true);
    }
    else
    {
        for (juce::Component* part :
             {static_cast<juce::Component*>(mNameEditor), static_cast<juce::Component*>(mCommentEditor),
              static_cast<juce::Component*>(mTypeSelector), static_cast<juce::Component*>(mPackSelector),
              static_cast<juce::Component*>(mCharacteristics), static_cast<juce::Component*>(mDesignerEditor)})
            part->setEnabled(false);
        SetCharacteristicsEditable(false);
        Emit(mDisableEditSignal);
    }
    DeclarativeUI::EmitSignal(mTogglePresetInfoMenuSignal, 1);
    // Comes after the loop above, which enables the pack selector along with the rest: a
    // playlist's copy can be edited but keeps its pack.
    if (identity.mPlaylistPreset != 0)
        mPackSelector->setEnabled(false);
}

void PresetInfoViewer::EditedIdentityChangedNotification(const PresetDataId& identity, std::int32_t, std::int32_t)
{
    // With several presets selected the name box speaks for the selection, so the loaded preset's
    // name must not replace its content.
    if (IsMultiSelection())
        return;
    const bool shortNames = identity.mInstrumentIndex == kShortNameInstrument;
    // One character more than RefreshEditState allows, and "*" as well, which leaves room for a
    // mark behind a name of full length: 32 characters and the star make 33. SaveChanges takes the
    // star off again.
    mNameEditor->SetInputRestrictions(shortNames ? 14 : 33, std::string(kNameAllowedCharacters) + "*");
    mNameEditor->SetText(Manager()->GetEditedIdentity().mName);
    repaint();
}

// A committed text saves the whole record, not only the box that was edited. A successful save
// moves the focus itself; a cancelled edit only needs the focus step.
void PresetInfoViewer::OnTextEditEnded(DeclarativeUI::SmartComponent*, bool committed)
{
    if (committed)
        SaveChanges();
    else
        FocusBrowserList();
}

// Gives mSelection, which received a pointer to the linker in the constructor, its way to the
// controller's link writing.
bool PresetInfoViewer::ControllerLinker::LinkPresetToCharacteristics(const CharacteristicsMap& characteristics,
                                                                     const std::string& keyId,
                                                                     CharacteristicKeyMap& keys, bool useTransaction)
{
    return mController.LinkPresetToCharacteristics(characteristics, keyId, keys, useTransaction);
}

void PresetInfoViewer::ShowMessage(const std::string& title, const std::string& message)
{
    // Until InitAfterAllGUILoaded has found the popup, messages are dropped silently.
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->Reset();
    mMessagePopup->SetTitle(title);
    mMessagePopup->SetMessage(message);
    mMessagePopup->SetButton(
        0, "Ok", [] { return true; }, true, true);
    mMessagePopup->Show();
}

// Splits the single text of the type selector into type and subtype. A type found by lookup is
// also stored in the selector, so the next call finds it as the picked one.
std::pair<std::string, std::string> PresetInfoViewer::ReadTypeSelection()
{
    std::string type = mTypeSelector->mPickedType;
    std::string subtype = mTypeSelector->GetComboText();
    // Text without a picked type is looked up as a subtype, to find the type it belongs to. If the
    // lookup fails, the type stays empty.
    if (type.empty() && !subtype.empty())
        if (const std::optional<std::string> found = FindTypeOfSubtype(GetProductTypeTaxonomy(), subtype))
        {
            type = *found;
            mTypeSelector->mPickedType = type;
            mTypeSelector->mPreviousType = type;
        }
    if (subtype == type)
        subtype.clear();
    return {type, subtype};
}

// Runs in a fixed order: read the editors, check the names, add missing database rows, write each
// preset, clean up, refresh the lists. True means that every preset was written; the SavePreset
// slot emits its signal in edit mode only then.
bool PresetInfoViewer::SaveChanges()
{
    // A copy, because the refreshes below can lead to UpdateInfo and so replace
    // mSelection.mRecord, while the keys and old values are needed to the end.
    const PresetInfoRecord edited = mSelection.mRecord;
    if (mController.GetBrowser() == nullptr || edited.mKeyIds.empty() || edited.mKeyIds.front().empty())
        return false;
    // Only the box being typed in holds text not yet taken; the others show
    // theirs, perhaps shortened to fit, and keep what they hold.
    for (TextBox* editor :
         {mNameEditor, mDesignerEditor, mCommentEditor, mTypeSelector->GetTextBox(), mPackSelector->GetTextBox()})
        if (editor != nullptr)
            editor->CloseEditor();
    std::string name = mNameEditor->GetStoredText();
    // Removes the mark that EditedIdentityChangedNotification lets into the box: "Pad*" becomes
    // "Pad". Only one star is taken.
    if (!name.empty() && name.back() == '*')
        name.pop_back();
    name = Trimmed(name);
    const std::string pack = Trimmed(mPackSelector->GetComboText());
    const auto [type, subtype] = ReadTypeSelection();
    const bool multi = edited.mKeyIds.size() > 1;
    PresetBrowserModel& model = mController.GetModel();
    const bool saveIntoFactory = Manager()->IsSoundDesignMode();

    // Checked on the names before anything reaches the database, so a
    // refused save adds no pack, type or subtype row.
    SaveCheckRecord target;
    // An empty name for several presets means that each keeps its own, so the check runs with the
    // record's name. For a single preset the empty name is passed on, and CheckSaveTarget decides
    // about it. An empty pack stands for the present one.
    target.mName = name.empty() && multi ? edited.mPresetName : name;
    target.mBank = pack.empty() ? edited.mPackName : pack;
    target.mInstrumentKey = edited.mInstrumentKey;
    target.mFactory = saveIntoFactory;
    SaveCheckRecord source;
    source.mName = edited.mPresetName;
    source.mBank = edited.mPackName;
    source.mInstrumentKey = edited.mInstrumentKey;
    source.mFactory = edited.mIsFactory;
    source.mSelectedKeys = edited.mKeyIds;
    std::string message;
    if (!mController.CheckSaveTarget(target, source, message))
    {
        ShowMessage("Operation canceled", message);
        ShowEditInfo(edited);
        return false;
    }
    if (!mController.AcceptPresetInfoChange(name, pack, type))
    {
        ShowEditInfo(edited);
        return false;
    }

    // Must be asked before the next line, which adds the pack. The answer is needed after the
    // writing, to remove a pack that was added here and is used by no preset.
    const bool newPack = !pack.empty() && model.GetPackKeyId(pack, saveIntoFactory).empty();
    const std::int32_t packKey = pack.empty() ? 0 : model.GetOrAddPack(pack, saveIntoFactory);
    mPackSelector->RefreshItems();
    // The type goes first, since a subtype is added under its type. The selector's items are read
    // again only after both, so that new names can be among them.
    if (!type.empty())
        model.GetOrAddType(type);
    if (!subtype.empty())
        model.GetOrAddSubtype(subtype, type);
    mTypeSelector->SetTextEditable(false);
    mTypeSelector->RefreshItems();
    mTypeSelector->SetText(!subtype.empty() ? subtype : type);

    PresetInfoRecord record;
    record.mPresetName = name;
    mNameEditor->SetText(name);
    record.mComment = mCommentEditor->GetStoredText();
    record.mTypeName = type;
    // Looked up by name after the rows were added, so a new type has its key by now. A subtype
    // that yields no key is dropped by name as well, which keeps name and key in agreement.
    record.mTypeId = type.empty() ? std::string() : model.GetTypeKeyId(type);
    record.mSubtypeName = subtype;
    record.mSubtypeId = subtype.empty() || type.empty() ? std::string() : model.GetSubtypeKeyId(subtype, type);
    if (record.mSubtypeId.empty())
        record.mSubtypeName.clear();
    // Several presets keep their own types unless a subtype names one.
    if (multi && record.mSubtypeId.empty())
    {
        record.mTypeName.clear();
        record.mTypeId.clear();
    }
    record.mPackName = pack;
    mPackSelector->SetText(pack);
    record.mPackId = packKey >= 1 ? std::to_string(packKey) : std::string();
    record.mSoundDesigner = mDesignerEditor->GetStoredText();
    record.mFavorite = Manager()->GetEditedIdentity().mFavorite ? "1" : "0";
    // A field that differed among the presets and was left empty stays marked as differing. The
    // mark is one bit per field: a field with number 3 sets the bit of value 8. The list refresh
    // further down reads the mark of the name.
    for (const std::int32_t field :
         {PresetInfoRecord::kPresetName, PresetInfoRecord::kTypeId, PresetInfoRecord::kTypeName,
          PresetInfoRecord::kSubtypeId, PresetInfoRecord::kSubtypeName, PresetInfoRecord::kPackId,
          PresetInfoRecord::kPackName, PresetInfoRecord::kSoundDesigner, PresetInfoRecord::kComment})
        if (edited.IsDiffering(field) && record.GetField(field)->empty())
            record.mDifferingFields |= 1u << field;

    // The characteristics toggled since the sets were filled, by set.
    CharacteristicEditState changes;
    // Two views of the same sets: changes holds only what was toggled, selected holds everything
    // that is ticked now. Both are passed to ApplyCharacteristics.
    CharacteristicsMap selected;
    std::size_t changedCount = 0;
    for (const auto& [set, component] : mSets)
    {
        for (const auto& change : component->GetChanges())
            if (change.first != component->GetAdditionalElementName())
            {
                changes[set].push_back(change);
                ++changedCount;
            }
        for (const std::string& selectedName : component->GetSelectedNames())
            if (selectedName != component->GetAdditionalElementName())
                selected[set].push_back(selectedName);
    }
    // Untouched sets write nothing: a preset keeps characteristics that no
    // set shows.
    const bool writeCharacteristics = changedCount > 0;
    // Each preset's links as they were, put back when its file is not written.
    std::vector<CharacteristicsMap> previousLinks(edited.mKeyIds.size());
    if (writeCharacteristics)
    {
        // Has to happen before ApplyCharacteristics, which changes the links; afterwards the old
        // state could no longer be read for putting it back.
        for (std::size_t i = 0; i < edited.mKeyIds.size(); ++i)
            mSelection.GetCharacteristics(previousLinks[i], static_cast<std::int32_t>(i));
        // For one preset, names of a kind that none of the sets stands for are carried over. The
        // user could not see them, and without this step they would be missing from the selection
        // that is applied.
        if (!multi)
            for (const auto& [kind, names] : previousLinks.front())
                if (std::none_of(mSets.begin(), mSets.end(),
                                 [&kind = kind](const auto& set) { return set.first == kind; }))
                    selected[kind] = names;
        mSelection.ApplyCharacteristics(selected, changes);
    }

    PresetBrowserController::PresetEditRecord edit;
    edit.mName = record.mPresetName;
    edit.mBank = record.mPackName;
    edit.mPackKey = record.mPackId;
    edit.mTypeKey = record.mTypeId;
    edit.mTypeName = record.mTypeName;
    edit.mSubtypeKey = record.mSubtypeId;
    edit.mSubtypeName = record.mSubtypeName;
    edit.mComment = record.mComment;
    edit.mDesignerName = record.mSoundDesigner;
    edit.mFavorite = record.mFavorite;
    // One preset shows its own subtype: an empty one was cleared by the user.
    edit.mClearSubtype = !multi && record.mSubtypeName.empty();
    // Also true for several presets once a comment has been entered: two presets with an empty
    // comment give false, two with the comment "Soft" give true.
    const bool single = !multi || !record.mComment.empty();
    std::size_t failed = 0;
    CharacteristicKeyMap characteristicKeys;
    for (std::size_t i = 0; i < edited.mKeyIds.size(); ++i)
    {
        const std::string& key = edited.mKeyIds[i];
        if (mController.updatePreset(edit, key, single, writeCharacteristics))
            continue;
        ++failed;
        if (writeCharacteristics)
        {
            // Loaded at the first failure, so a save in which every file is written does without
            // it, and later failures can use the same map.
            if (characteristicKeys.empty())
                characteristicKeys = model.LoadCharacteristics();
            mController.LinkPresetToCharacteristics(previousLinks[i], key, characteristicKeys, true);
        }
    }
    // Rows added for a save that wrote nothing go again (an empty bank the
    // user made stays, so only the one added here).
    mController.DeleteOrphanEntries(false);
    if (newPack && packKey > 0)
        model.DeleteUnreferenced("Packs", "pack", "Preset_Id", "key_id = " + std::to_string(packKey), "key_id");
    // Reads back what is stored now, including links that were restored after a failure. Refilling
    // the sets also starts their change count again, so the next save does not write the same
    // toggles twice.
    if (writeCharacteristics)
    {
        CharacteristicsMap shown;
        mSelection.GetCharacteristics(shown, -1);
        ShowCharacteristics(shown);
    }

    // One success is enough to need fresh lists: with one failure among three keys the lists are
    // refreshed, then the message appears and the result is false. Only when all three fail do the
    // editors go back to the old record.
    const bool changed = failed < edited.mKeyIds.size();
    if (changed)
    {
        mController.UpdateSmartFilledControllers(false);
        // The name is marked as differing only when several presets with different names kept
        // them. In every other case the list update runs under the change-in-progress flag, and
        // the notification follows after the flag is cleared.
        if (record.IsDiffering(PresetInfoRecord::kPresetName))
            mController.UpdatePresetList(true, !multi);
        else
        {
            Manager()->SetInfoChangeInProgress(true);
            mController.UpdatePresetList(true, true);
            Manager()->SetInfoChangeInProgress(false);
            Manager()->NotifyCurrentPresetChanged();
        }
        // Sets the modified flag and tells the listeners (part 0, no index).
        if (Manager()->GetEditedIdentity().mPlaylistPreset != 0)
            Manager()->MarkEditedPresetModified(0);
    }
    if (failed > 0)
    {
        ShowMessage("Operation failed",
                    multi ? "The changes could not be written to " + std::to_string(failed) + " of the " +
                                std::to_string(edited.mKeyIds.size()) + " presets; those are left as they were."
                          : std::string("The changes could not be written to the preset file; it is left as it was."));
        if (!changed)
            ShowEditInfo(edited);
        return false;
    }
    FocusBrowserList();
    return true;
}

void PresetInfoViewer::AskDeletePresets()
{
    if (mController.GetBrowser() == nullptr || mMessagePopup == nullptr)
        return;
    // Edits not yet saved are discarded before the question appears: the editors go back to the
    // record and are disabled.
    if (mEditMode)
    {
        ShowEditInfo(mSelection.mRecord);
        mEditMode = false;
        RefreshEditState();
    }
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Delete Presets");
    // The permission is tested before the count, so a refusal is reported even with nothing
    // selected. An empty but permitted selection ends without showing the popup.
    const std::size_t count = mSelection.mRecord.mKeyIds.size();
    if (!CanEdit())
    {
        mMessagePopup->SetMessage("You are not allowed to delete the selected presets");
        mMessagePopup->SetButton(
            0, "Ok", [] { return true; }, true, true);
        mMessagePopup->Show();
        return;
    }
    if (count == 0)
        return;
    mMessagePopup->SetMessage("Are you sure you want to delete " + std::to_string(count) + " preset" +
                              (count >= 2 ? "s" : "") + "?");
    // The popup belongs to the root and can outlive the viewer. JUCE sets this pointer to null
    // when the component is deleted, and the button then has nothing left to do.
    const juce::Component::SafePointer<PresetInfoViewer> alive(this);
    mMessagePopup->SetButton(
        0, "Ok", [alive] { return alive == nullptr || alive->DeleteEditedPresets(); }, true, true);
    mMessagePopup->SetButton(
        1, "Cancel", [] { return true; }, true, true);
    mMessagePopup->Show();
}

bool PresetInfoViewer::DeleteEditedPresets()
{
    PresetBrowserModel& model = mController.GetModel();
    // Remembered before the deletion, since the list update can change the current index.
    // Selecting the same row afterwards lands on the preset that moved up: after row 4 is deleted,
    // row 4 holds the former row 5.
    const std::int32_t index = model.mCurrentIndex;
    const std::vector<std::string> keys = mSelection.mRecord.mKeyIds;
    // The path is looked up before DeletePreset runs, while the key still leads to its row.
    for (const std::string& key : keys)
        mController.DeletePreset(key, mController.GetPresetFilePathByKey(key));
    mController.OnPresetsDeleted();
    mController.DeleteOrphanEntries(true);
    mController.UpdateSmartFilledControllers(true);
    mController.UpdatePresetList(true, true);
    if (PresetBrowser* page = Page(); page != nullptr && index != -1)
    {
        // The list's selection and the controller's current result are set to the same index one
        // after the other, so that they agree.
        page->SetSelectedRow(index);
        mController.SelectResultAt(index);
    }
    return true;
}

void PresetInfoViewer::FocusBrowserList()
{
    PresetBrowser* page = Page();
    if (page == nullptr || page->GetList() == nullptr)
        return;
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // The focus moves only if it lies in the viewer now, so a save started elsewhere does not take
    // it away from another component. The list must also be on screen to receive it.
    if (focused != nullptr && (focused == this || isParentOf(focused)) && page->GetList()->isShowing())
        page->GetList()->grabKeyboardFocus();
}

bool PresetInfoViewer::keyPressed(const juce::KeyPress& key)
{
    // Returning false passes the key on, so the single-letter shortcuts take nothing from other
    // components outside sound design mode or while the viewer is hidden.
    if (!Manager()->IsSoundDesignMode() || !isShowing())
        return false;
    switch (key.getKeyCode())
    {
    case 'q':
    case 'Q':
    {
        // In this mode CanEdit grants everything, so the key switches editing on when it was off;
        // when it was on already, no refresh is needed.
        const bool allowed = CanEdit();
        if (allowed != mEditMode)
        {
            mEditMode = allowed;
            RefreshEditState();
        }
        if (TextBox* box = mPackSelector->GetTextBox())
            box->SetActive(false);
        return true;
    }
    case 'z':
    case 'Z':
    {
        // Read before SaveChanges, whose list refresh can lead to UpdateInfo and set mEditMode
        // anew.
        const bool wasOn = mEditMode;
        SaveChanges();
        if (wasOn || CanEdit())
        {
            mEditMode = false;
            RefreshEditState();
        }
        return true;
    }
    // Steps on without saving, unlike the SaveAndLoadNextPreset slot.
    case 'd':
    case 'D':
        mController.StepPreset(1);
        return true;
    default:
        return false;
    }
}
} // namespace Veloran::JuceVeloranLib
