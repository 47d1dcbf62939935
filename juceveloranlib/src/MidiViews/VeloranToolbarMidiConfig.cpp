/*
 * Runs the MIDI configuration menu and its dialogs on top of the manager, which holds the
 * configurations. A menu answer goes through OnMenuResult to a save, a deletion, a file dialog or
 * a switch. A switch away from modified assignments first passes AskToSaveBeforeChange, which
 * carries the switch along as a callback until the user has answered. Loading and deleting
 * withdraw the published assignments, change the current configuration and publish again, in that
 * order. InitAfterAllGUILoaded must have found the popups before any dialog can open.
 */
#include "juceveloranlib/src/MidiViews/VeloranToolbarMidiConfig.h"

#include "basictools/AssertCheck.h"
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/Midi/IMidiAssignmentManager.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/buttons/TextBox.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <limits>
#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
namespace
{
const char* const kMandatory = "Mandatory component ";
const char* const kReservedMessage = "This config name is reserved";
const char* const kSaveAsTitle = "Save Current Config As... ";
const char* const kUnsavedTitle = "Unsaved changes will be lost when loading a new MIDI config.";

// Gives null for a missing parent, an unknown name and a child of another type alike, so callers
// need a single null test.
template <class Kind>
Kind* FindAs(DeclarativeUI::SmartComponent* parent, const std::string& name, bool recursive)
{
    return parent != nullptr ? dynamic_cast<Kind*>(parent->FindChild(name, recursive)) : nullptr;
}

// Entered and stored names agree only when both are cut the same way.
std::string CutConfigName(const std::string& name)
{
    return MidiAssignmentConfig::CutName(name, MidiAssignmentConfig::kMaxNameBytes);
}
} // namespace

VeloranToolbarMidiConfig::FileChooser& VeloranToolbarMidiConfig::GetFileChooser()
{
    return GetFileChooserRunner();
}

VeloranToolbarMidiConfig::VeloranToolbarMidiConfig(const std::string& name, IMidiAssignmentManager& manager,
                                                   std::string extension,
                                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                                   std::uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this), ISmartComponentListener(name + "_Listener"),
      mMidiConfigManager(manager), mFileExtension(std::move(extension))
{
    // From here on the manager's assignment callbacks refresh the displayed name. The manager is
    // kept by reference and must outlive this component, whose destructor still calls it.
    mMidiConfigManager.AddListener(this);
}

VeloranToolbarMidiConfig::~VeloranToolbarMidiConfig()
{
    // The timer and the manager both hold a way back into this object, so both are detached before
    // its members go.
    stopTimer();
    mMidiConfigManager.RemoveListener(this);
    // Menu and file dialog answers may still be waiting; clearing the master turns their weak
    // references null, and they then do nothing.
    masterReference.clear();
}

std::unique_ptr<DeclarativeUI::SmartComponent> VeloranToolbarMidiConfig::Create(
    const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager* manager,
    DeclarativeUI::UIBuilderContext& context)
{
    // Tested before the manager, so a hosted editor may be built without one and gets the plain
    // component instead of the exception.
    if (context.mHosted)
        return std::make_unique<DeclarativeUI::SmartComponent>(name);
    if (manager == nullptr)
        throw CException("toolbar_midiconfig (title = " + name + ") needs the MIDI configuration manager", __FILE__,
                         __LINE__);
    std::string extension;
    if (const XmlTools::Attribute* attribute = node != nullptr ? node->first_attribute("extension") : nullptr)
    {
        extension = DeclarativeUI::ValueOf(attribute);
        // The attribute may hold the name of a string constant or the extension itself: a name
        // found in the table is replaced by its value, other text is kept as written. Without the
        // attribute the extension stays empty and FilePattern accepts all files.
        if (const auto alias = context.mStringConstants.find(extension); alias != context.mStringConstants.end())
            extension = alias->second;
    }
    return std::make_unique<VeloranToolbarMidiConfig>(name, *manager, extension, context.mControllerGenerator,
                                                      manager->GetAssignmentChangedParamId());
}

void VeloranToolbarMidiConfig::UpdateAfterChildrenLoading()
{
    // The button and the name display are both optional here; the menu falls back to this
    // component as its target when the button is null.
    mMidiMenuButton = FindAs<Button>(this, "Toolbar_MidiConfig_MidiMenu", true);
    if (mMidiMenuButton != nullptr)
        mMidiMenuButton->AddListener(this);
    mConfigNameComponent = FindChild("Toolbar_MidiConfig_ConfigName", true);
}

// Finds the dialogs, which lie outside this component, once the whole tree under root exists. The
// save popup and the message popup are required and throw when missing, a null root included; the
// widgets inside the save popup may be absent and are tested before use.
void VeloranToolbarMidiConfig::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    mSavePopup = root != nullptr ? root->FindChild("MidiSavePopup", true) : nullptr;
    if (mSavePopup == nullptr)
        throw std::runtime_error("Mandatory component midiconfig save popup not found");
    mSaveNameEditor = FindAs<TextBox>(mSavePopup, "Save MidiConfig Name Editor", true);
    if (mSaveNameEditor != nullptr)
        mSaveNameEditor->AddListener(this);
    mSaveOkButton = FindAs<Button>(mSavePopup, "MidiConfig Save Buttons Ok", true);
    mSaveCancelButton = FindAs<Button>(mSavePopup, "MidiConfig Save Buttons Cancel", true);
    mSaveDiscardButton = FindAs<Button>(mSavePopup, "MidiConfig Save Buttons Discard", true);
    for (Button* button : {mSaveOkButton, mSaveCancelButton, mSaveDiscardButton})
        if (button != nullptr)
            button->AddListener(this);
    // The label and the title must be direct children of the popup, as the search is not
    // recursive. Their first texts are kept because the unsaved-changes prompt replaces them, and
    // Save As has to put them back.
    mSaveLabel = mSavePopup->FindChild("Save MidiConfig Name Label", false);
    if (mSaveLabel != nullptr)
        mSaveLabelText = mSaveLabel->GetText();
    mSaveTitle = mSavePopup->FindChild("MidiConfig_Save_Title", false);
    if (mSaveTitle != nullptr)
        mSaveTitleText = mSaveTitle->GetText();
    mMessagePopup = FindAs<MessagePopup>(root, "MessagePopup", true);
    if (mMessagePopup == nullptr)
    {
        VLOG(kMandatory, kLogError, "MessagePopup", " not found in VeloranToolbarMidiConfig");
        throw std::runtime_error(std::string(kMandatory) + "MessagePopup not found in VeloranToolbarMidiConfig");
    }
    // Views built before this point have not heard of the current configuration yet, so the first
    // display and publication happen here.
    UpdateConfigNameDisplay();
    PublishAssignments();
}

// Shows the name with a star while there are unsaved changes: "Live" becomes "Live*". The star
// exists on screen only; the manager's name never gets it.
void VeloranToolbarMidiConfig::UpdateConfigNameDisplay()
{
    if (mConfigNameComponent == nullptr)
        return;
    const bool modified = mMidiConfigManager.GetCurrentMIDIConfig(false).mModified;
    mConfigNameComponent->SetText(mMidiConfigManager.GetCurrentMIDIConfigName() + (modified ? "*" : ""));
    mConfigNameComponent->repaint();
}

// Sends one encoded change for each assigned pair out of 130 x 16 = 2080, then tells the manager's
// listeners once. This object is among them, but its own OnMIDIConfigChanged is empty, so the call
// does not come round again.
void VeloranToolbarMidiConfig::PublishAssignments()
{
    for (std::int32_t controller = 0; controller < 130; ++controller)
        for (std::int32_t channel = 0; channel < 16; ++channel)
        {
            MidiAssignmentChange change;
            std::int32_t mode = 0;
            mMidiConfigManager.GetMIDIAssignment(controller, channel, change.mParamId, change.mMin, change.mMax,
                                                 change.mRelative, mode, false);
            // -1 marks a pair without a parameter; nothing is sent for it.
            if (change.mParamId == -1)
                continue;
            change.mController = controller;
            change.mChannel = channel;
            const auto bytes = change.Encode();
            SetDataValue(bytes.data(), static_cast<std::int32_t>(bytes.size()), true);
        }
    // A listener may unregister itself while it is told.
    const std::vector<MidiConfigManager::IListener*> listeners = mMidiConfigManager.GetListeners();
    for (MidiConfigManager::IListener* listener : listeners)
        listener->OnMIDIConfigChanged();
}

// Withdraws what PublishAssignments sent. It asks the manager which parameters are assigned now,
// so it has to run while the old configuration is still current.
void VeloranToolbarMidiConfig::ClearPublishedAssignments()
{
    for (std::int32_t controller = 0; controller < 130; ++controller)
        for (std::int32_t channel = 0; channel < 16; ++channel)
        {
            MidiAssignmentChange change;
            float min = 0.0f;
            float max = 1.0f;
            bool relative = false;
            std::int32_t mode = 0;
            mMidiConfigManager.GetMIDIAssignment(controller, channel, change.mParamId, min, max, relative, mode, false);
            if (change.mParamId == -1)
                continue;
            // Only the parameter id is filled in. The controller, channel and range stay at the
            // defaults of MidiAssignmentChange, which sets this message apart from a published
            // assignment.
            const auto bytes = change.Encode();
            SetDataValue(bytes.data(), static_cast<std::int32_t>(bytes.size()), true);
        }
    // One last change made of defaults alone closes the series, and is sent even when no pair was
    // assigned.
    const auto bytes = MidiAssignmentChange().Encode();
    SetDataValue(bytes.data(), static_cast<std::int32_t>(bytes.size()), true);
}

void VeloranToolbarMidiConfig::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    // Widgets that were not found are null, so without the null test a null component would match
    // the first missing button.
    if (component != nullptr && component == mMidiMenuButton)
        ShowMidiConfigMenu();
    else if (component != nullptr && component == mSaveCancelButton)
    {
        // The timer is stopped first, as it would otherwise activate the name editor up to half a
        // second after the popup has closed. Cancel does not run the pending switch, so the
        // current configuration stays.
        stopTimer();
        if (mSaveNameEditor != nullptr)
            mSaveNameEditor->SetText("");
        mSavePopup->Hide();
    }
    else if (component != nullptr && component == mSaveOkButton)
    {
        stopTimer();
        CloseSavePopup(true, true);
    }
    else if (component != nullptr && component == mSaveDiscardButton)
    {
        stopTimer();
        // Discard skips the save but still runs the pending action, which is the switch the user
        // asked for.
        CloseSavePopup(false, true);
    }
    else if (component != mSaveNameEditor)
        VLOG("gui", kLogError, AssertionPrefix("false", __FILE__, __LINE__),
             SourcePositionPrefix(__FILE__, __LINE__,
                                  "Veloran::JuceVeloranLib::VeloranToolbarMidiConfig::onSmartComponentClicked"),
             "No widgets contains the event");
}

void VeloranToolbarMidiConfig::OnTextReturnKey(DeclarativeUI::SmartComponent* component)
{
    // Return in the name field counts as Ok, but only while the popup is showing.
    if (component == mSaveNameEditor && mSavePopup != nullptr && mSavePopup->isVisible())
        CloseSavePopup(true, true);
}

void VeloranToolbarMidiConfig::OnTextEditEnded(DeclarativeUI::SmartComponent* component, bool accepted)
{
    // An accepted edit is left to the Return key and the buttons. An edit given up closes the
    // popup as Cancel does, without running the pending switch.
    if (accepted || component != mSaveNameEditor || mSavePopup == nullptr || !mSavePopup->isVisible())
        return;
    mSaveNameEditor->SetText("");
    mSavePopup->Hide();
}

void VeloranToolbarMidiConfig::OnComponentDeleted(DeclarativeUI::SmartComponent*)
{
    // The argument is not looked at: whichever watched component goes, all these pointers are
    // dropped together, and the null tests elsewhere then skip the widgets.
    mMidiMenuButton = nullptr;
    mSaveTitle = nullptr;
    mSaveLabel = nullptr;
    mSaveOkButton = nullptr;
    mSaveCancelButton = nullptr;
    mSaveDiscardButton = nullptr;
    mSaveNameEditor = nullptr;
}

void VeloranToolbarMidiConfig::ShowMidiConfigMenu()
{
    // This pass only logs the current assignments; the menu is not built from it.
    for (std::int32_t controller = 0; controller < 130; ++controller)
        for (std::int32_t channel = 0; channel < 16; ++channel)
        {
            std::int32_t paramId = -1;
            float min = 0.0f;
            float max = 1.0f;
            bool relative = false;
            std::int32_t mode = 0;
            mMidiConfigManager.GetMIDIAssignment(controller, channel, paramId, min, max, relative, mode, false);
            if (paramId != -1)
                VLOG("midi", kLogNotice, "[Current midi config] CC", controller, "-Ch", channel, ":",
                     mMidiConfigManager.GetParameterName(static_cast<std::uint32_t>(paramId)));
        }
    const std::string current = mMidiConfigManager.GetCurrentMIDIConfigName();
    const bool modified = mMidiConfigManager.GetCurrentMIDIConfig(false).mModified;
    const std::vector<std::string> names = mMidiConfigManager.GetMIDIConfigNames();
    const bool userList = mMidiConfigManager.GetNbMIDIConfigs() > 0;

    juce::PopupMenu menu;
    menu.addSectionHeader("MIDI Controller Configs");
    menu.addItem(kSaveAsItem, kSaveAsTitle);
    // Reserved names can be neither overwritten nor deleted. With "Default" modified, this item
    // and Delete are greyed, and Save As is the way to keep the changes.
    menu.addItem(kSaveItem, "Save Current Config", modified && !IsReservedName(current));
    menu.addItem(kDeleteItem, "Delete Current Config", userList && !IsReservedName(current));
    menu.addSeparator();
    menu.addItem(kImportItem, "Import Config");
    menu.addItem(kExportItem, "Export Current Config", userList);
    menu.addSeparator();
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        // Item ids are the list index plus 6, so names[0] gets 6 and names[2] gets 8. The sum is
        // made in 64 bits so that the range test below sees the true value before it is narrowed
        // to int.
        const std::int64_t id = kFirstConfigItem + static_cast<std::int64_t>(i);
        if (id > std::numeric_limits<std::int32_t>::max() - 1)
        {
            VLOG("midi", kLogError, "Could not add midi config to the popup");
            continue;
        }
        // The tick needs an unmodified configuration. Once it is changed no entry is ticked,
        // because the assignments no longer match the stored ones.
        menu.addItem(static_cast<int>(id), juce::String::fromUTF8(names[i].c_str()), true,
                     names[i] == current && !modified);
    }
    juce::Component& target = mMidiMenuButton != nullptr ? static_cast<juce::Component&>(*mMidiMenuButton)
                                                         : static_cast<juce::Component&>(*this);
    const juce::WeakReference<VeloranToolbarMidiConfig> self(this);
    // The names are captured by value: the answer is an index into this very list, and the
    // manager's list may have changed by the time it comes.
    ShowMenuAt(menu, juce::PopupMenu::Options(), target, [self, names](int result) {
        if (self != nullptr)
            self->OnMenuResult(result, names);
    });
}

void VeloranToolbarMidiConfig::OnMenuResult(int result, const std::vector<std::string>& names)
{
    switch (result)
    {
    case 0:
        return;
    case kSaveAsItem:
        // Save As has no switch waiting, so its pending action is empty and Discard is hidden.
        OpenSavePopup(mSaveTitleText, mSaveLabelText, false, [] {});
        return;
    case kSaveItem:
        // No name check is needed here, since the menu enables this item only for a modified
        // configuration whose name is not reserved.
        mMidiConfigManager.StoreCurrentMIDIConfig();
        mMidiConfigManager.WriteStoreFile();
        UpdateConfigNameDisplay();
        return;
    case kDeleteItem:
        ShowQuestion("Delete Current Config", "Are you sure you want to delete this config?",
                     {{"Ok", [this] { DeleteCurrentConfig(); }}, {"Cancel", [] {}}});
        return;
    case kImportItem:
    {
        const juce::WeakReference<VeloranToolbarMidiConfig> self(this);
        GetFileChooser()("Import MIDI Configuration File ", std::string(), FilePattern(), false,
                         [self](std::string path) {
                             // The dialog may answer after this component is gone, and a cancelled
                             // one gives an empty path; both end here without an import.
                             if (self != nullptr && !path.empty())
                                 self->mMidiConfigManager.ImportMIDIConfigFromFile(path);
                         });
        return;
    }
    case kExportItem:
    {
        const juce::WeakReference<VeloranToolbarMidiConfig> self(this);
        const std::string home =
            juce::File::getSpecialLocation(juce::File::userHomeDirectory).getFullPathName().toStdString();
        GetFileChooser()("Export MIDI Configuration", home, FilePattern(), true, [self](std::string path) {
            if (self == nullptr || path.empty())
                return;
            // The manager writes beside the old file and renames over it, so
            // an existing file is never removed first; a folder is refused.
            if (juce::File(juce::String::fromUTF8(path.c_str())).isDirectory())
            {
                VLOG("midi", kLogError, "Export MIDI Configuration: ", path, " is a folder");
                return;
            }
            // The exported configuration takes its name from the chosen file, not from the current
            // configuration.
            self->mMidiConfigManager.ExportCurrentMIDIConfigOnFile(path, ExportNameOf(path));
        });
        return;
    }
    default:
        break;
    }
    // Undoes the id offset: 8 gives position 2. A result below 6 would wrap to a huge unsigned
    // position, and the test that follows turns it away along with indexes past the end.
    const auto position = static_cast<std::size_t>(result - kFirstConfigItem);
    if (result < kFirstConfigItem || position >= names.size())
        return;
    const std::string name = names[position];
    // Choosing an entry while changes are unsaved puts the load off until the user has answered.
    // This holds for the current configuration's own entry too, which then goes back to its stored
    // state.
    if (mMidiConfigManager.GetCurrentMIDIConfig(false).mModified)
        AskToSaveBeforeChange([this, name] { LoadMidiConfig(name); });
    else
        LoadMidiConfig(name);
}

// Opens the name dialog and returns at once. The pending action waits in mPendingAction until Ok,
// Return or Discard runs it through CloseSavePopup; a later opening replaces it.
void VeloranToolbarMidiConfig::OpenSavePopup(const std::string& title, const std::string& label, bool discard,
                                             std::function<void()> pending)
{
    if (mSavePopup == nullptr || mSaveNameEditor == nullptr)
        return;
    if (mSaveTitle != nullptr)
        mSaveTitle->SetText(title);
    if (mSaveLabel != nullptr)
        mSaveLabel->SetText(label);
    mSaveNameEditor->SetText("");
    if (mSaveDiscardButton != nullptr)
        mSaveDiscardButton->setVisible(discard);
    mPendingAction = std::move(pending);
    mSavePopup->Show();
    // The current name is offered as a starting point. For "Default" or "Empty" it must be edited,
    // as SaveWithEnteredName refuses both.
    mSaveNameEditor->SetText(mMidiConfigManager.GetCurrentMIDIConfigName());
    // The editor is activated half a second after the popup is shown, by timerCallback.
    startTimer(500);
}

void VeloranToolbarMidiConfig::CloseSavePopup(bool runSave, bool runPending)
{
    // The text is read before the popup hides, because an edit that ends unaccepted blanks the
    // editor.
    const std::string entered = EnteredName();
    mSavePopup->Hide();
    // A local copy goes along with the save, so opening the popup again while a question is still
    // unanswered cannot change what this save will run.
    std::function<void()> pending = runPending ? mPendingAction : std::function<void()>();
    if (!runSave)
    {
        // Discarded: the switch overwrites the working copy.
        if (pending)
            pending();
        return;
    }
    // The pending switch waits for the answer to the name questions, so an
    // overwrite stores the configuration that was current when Ok was pressed.
    const juce::WeakReference<VeloranToolbarMidiConfig> self(this);
    // A refused name or a declined overwrite reports false, and the pending switch is dropped; the
    // changes stay in the current configuration.
    SaveWithEnteredName(entered, [self, pending](bool saved) {
        if (self != nullptr && saved && pending)
            pending();
    });
}

std::string VeloranToolbarMidiConfig::EnteredName() const
{
    return mSaveNameEditor != nullptr ? mSaveNameEditor->GetEditor().getText().toStdString() : std::string();
}

// Cuts the name first, so that the reserved and duplicate tests see the form that will be stored.
// A free name is saved at once and done runs before this returns; otherwise done waits for a
// button.
void VeloranToolbarMidiConfig::SaveWithEnteredName(const std::string& entered, std::function<void(bool)> done)
{
    const std::string name = CutConfigName(entered);
    if (IsReservedName(name))
    {
        ShowQuestion(kSaveAsTitle, kReservedMessage, {{"Ok", [done] { done(false); }}});
        return;
    }
    if (mMidiConfigManager.HasMIDIConfig(name))
    {
        ShowQuestion(kSaveAsTitle, "This config name is already in use. Overwrite ?",
                     {{"Overwrite",
                       [this, name, done] {
                           SaveCurrentConfigAs(name);
                           done(true);
                       }},
                      {"Cancel", [done] { done(false); }}});
        return;
    }
    SaveCurrentConfigAs(name);
    done(true);
}

// Stores the current assignments under the name and makes that configuration current. The copy is
// taken first, since SetCurrentMIDIConfig changes what the manager returns as current, and the
// name must be in the store before it is selected. The assignments stay the same, so nothing is
// published again.
void VeloranToolbarMidiConfig::SaveCurrentConfigAs(const std::string& name)
{
    MidiAssignmentConfig copy(name);
    copy.CopyAssignmentsFrom(mMidiConfigManager.GetCurrentMIDIConfig(false));
    mMidiConfigManager.AddMIDIConfig(copy, false);
    mMidiConfigManager.SetCurrentMIDIConfig(name);
    mMidiConfigManager.WriteStoreFile();
    UpdateConfigNameDisplay();
}

// Chooses the question by the current name. "Live" can be saved in place, so a message with
// Discard and Save is enough; "Default" cannot, so the name popup opens with Discard visible. The
// pending action runs after a save or a discard.
void VeloranToolbarMidiConfig::AskToSaveBeforeChange(std::function<void()> pending)
{
    const std::string current = mMidiConfigManager.GetCurrentMIDIConfigName();
    if (!IsReservedName(current))
    {
        if (mMessagePopup == nullptr)
            return;
        ShowQuestion(kUnsavedTitle, "Would you like to save your current MIDI config ?",
                     {{"Discard", [pending] { pending(); }}, {"Save", [this, current, pending] {
                                                                  // Saved under its own name without making it current
                                                                  // again, because the pending action selects another
                                                                  // configuration next.
                                                                  MidiAssignmentConfig copy(CutConfigName(current));
                                                                  copy.CopyAssignmentsFrom(
                                                                      mMidiConfigManager.GetCurrentMIDIConfig(false));
                                                                  mMidiConfigManager.AddMIDIConfig(copy, false);
                                                                  mMidiConfigManager.WriteStoreFile();
                                                                  pending();
                                                              }}});
        return;
    }
    OpenSavePopup(kUnsavedTitle, "Enter a name to save the config or discard the changes", true, std::move(pending));
}

// The withdrawal has to come before the switch: a parameter assigned only in the old configuration
// could not be found afterwards, and its view would go on showing the old controller.
void VeloranToolbarMidiConfig::LoadMidiConfig(const std::string& name)
{
    ClearPublishedAssignments();
    mMidiConfigManager.SetCurrentMIDIConfig(name);
    UpdateConfigNameDisplay();
    PublishAssignments();
}

void VeloranToolbarMidiConfig::DeleteCurrentConfig()
{
    // The assignments are withdrawn while the configuration to be deleted can still be read.
    ClearPublishedAssignments();
    mMidiConfigManager.RemoveMIDIConfig(mMidiConfigManager.GetCurrentMIDIConfigName());
    // Repeated for whatever the manager reports as assigned after the removal, before "Default"
    // takes over and is published.
    ClearPublishedAssignments();
    mMidiConfigManager.SetCurrentMIDIConfig("Default");
    UpdateConfigNameDisplay();
    PublishAssignments();
}

// Fills the shared message popup and returns without waiting; the answer arrives through the
// chosen button's action. Buttons beyond kButtonCount are left out, and without the popup no
// action runs.
void VeloranToolbarMidiConfig::ShowQuestion(const std::string& title, const std::string& message,
                                            const std::vector<std::pair<std::string, std::function<void()>>>& buttons)
{
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->Reset();
    mMessagePopup->SetTitle(title);
    mMessagePopup->SetMessage(message);
    for (std::size_t i = 0; i < buttons.size() && i < IMessagePopup::kButtonCount; ++i)
    {
        // Copied into the button's callback, because the caller's list is a temporary that is gone
        // when the user clicks. An empty action is allowed and does nothing.
        std::function<void()> action = buttons[i].second;
        mMessagePopup->SetButton(
            static_cast<int>(i), buttons[i].first,
            [action] {
                if (action)
                    action();
                return true;
            },
            true, true);
    }
    mMessagePopup->Show();
}

std::string VeloranToolbarMidiConfig::FilePattern() const
{
    // The extension is given without its dot: "abc" becomes "*.abc", and an empty one becomes "*".
    return mFileExtension.empty() ? std::string("*") : "*." + mFileExtension;
}

std::string VeloranToolbarMidiConfig::ExportNameOf(const std::string& path)
{
    // Only the last extension goes: "/midi/Live.v2.abc" gives "Live.v2".
    return juce::File(juce::String::fromUTF8(path.c_str())).getFileNameWithoutExtension().toStdString();
}

void VeloranToolbarMidiConfig::timerCallback()
{
    // A JUCE timer repeats until stopped, so stopping it here makes the activation happen once per
    // opening.
    stopTimer();
    if (mSaveNameEditor != nullptr)
        mSaveNameEditor->SetActive(true);
}
} // namespace Veloran::JuceVeloranLib
