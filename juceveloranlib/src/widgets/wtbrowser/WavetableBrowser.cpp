/*
 * Keeps two positions: the current one, which is derived from the data parameter, and the browsed
 * one, which is what the lists show. Choosing a bank moves only the browsed position; choosing a
 * wavetable writes its path into the parameter, and UpdateViewFromModel reads the path back and
 * brings both positions together. RefreshLists then pushes the browsed position into the two
 * lists. Imports, deletions and stepping work by changing the browsed position and refreshing. The
 * child components must have been looked up before clicks, keys or imports can have their full
 * effect.
 */
#include "juceveloranlib/src/widgets/wtbrowser/WavetableBrowser.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "juceveloranlib/src/SampleBrowser/NameUtils.h"
#include "juceveloranlib/src/widgets/browsertools/BrowserTools.h"
#include "juceveloranlib/src/widgets/wtbrowser/WTBrowserNames.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Veloran::JuceVeloranLib::LumoraShared
{
namespace fs = std::filesystem;

namespace
{
constexpr const char* kSource = "lumora_shared/gui/wtbrowser/WavetableBrowser";

// Looks at the entry itself without following links, so a link whose target is gone still counts
// as existing and can be deleted.
bool Exists(const std::string& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// The last element of a path as a chooser hands it over, a trailing "/" ignored.
fs::path LastElement(const std::string& path)
{
    // "/a/Pads/" keeps its trailing slash when normalised and so has no file name; its parent path
    // "/a/Pads" then gives "Pads".
    fs::path source = fs::path(path).lexically_normal();
    if (!source.has_filename())
        source = source.parent_path();
    return source.filename();
}

} // namespace

// Throws unless the parameter carries data and a sample root is given, so the other methods can
// rely on both.
WavetableBrowser::WavetableBrowser(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   std::uint32_t paramId, Config config)
    : SmartComponent(name), IViewControlled(generator, std::vector<std::uint32_t>{paramId}, this),
      ISmartComponentListener(name + "_Listener"), mParamId(paramId), mConfig(std::move(config))
{
    if (!GetParameterController(mParamId).IsDataParameter())
        throw CException("WavetableBrowser : Sample path param muts be a data.", kSource, __LINE__);
    if (mConfig.mSampleRoot.empty())
        throw CException("WavetableBrowser : sample root folder not defined.", kSource, __LINE__);
    // BankFolder adds its own "/" and UpdateViewFromModel cuts paths at the root's length, so the
    // root is kept without trailing slashes. "/s//" becomes "/s", while a lone "/" stays.
    while (mConfig.mSampleRoot.size() > 1 && mConfig.mSampleRoot.back() == '/')
        mConfig.mSampleRoot.pop_back();

    RegisterSignal("WTNameChanged", &mWTNameChanged);
    RegisterSignal("BankChanged", &mBankChanged);
    RegisterSignal("OpenFolderNavigator", &mOpenFolderNavigator);
    RegisterSignal("OpenFileNavigator", &mOpenFileNavigator);
    RegisterSlot<void(const std::string&)>("AddFolder", [this](const std::string& path) { AddFolder(path, true); });
    RegisterSlot<void(const std::string&)>("AddFile", [this](const std::string& path) { AddFile(path, true, true); });
    RegisterSlot<void(const std::string&)>("AddMultipleFiles",
                                           [this](const std::string& text) { AddMultipleFiles(text); });
    RegisterSlot<void()>("LoadPrevious", [this] { Step(-1); });
    RegisterSlot<void()>("LoadNext", [this] { Step(1); });
    RegisterSlot<void()>("LoadingFailed", [this] { ShowLoadingFailed(); });
    RegisterSlot<void(const std::string&)>("LoadInSampleRoot",
                                           [this](const std::string& text) { LoadInSampleRoot(text); });
}

// The pointers are null when the children were never looked up, hence the test.
WavetableBrowser::~WavetableBrowser()
{
    for (DeclarativeUI::SmartComponent* button : {mClose, mImportFolder, mImportFile})
        if (button != nullptr)
            button->RemoveListener(this);
}

std::unique_ptr<WavetableBrowser> WavetableBrowser::Create(const XmlTools::Node* node, const std::string& name,
                                                           DeclarativeUI::UIBuilderContext& context)
{
    const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
    // The first id of a list wins over the single id.
    const std::uint32_t paramId = !params.mIds.empty() ? params.mIds.front() : params.mId;
    if (paramId == DeclarativeUI::ParametersAttributes::kNoParam)
        throw CException("Attribute (params) required not defined", kSource, __LINE__);
    // Without a samples manager the root stays empty, and the constructor then throws.
    Config config;
    if (context.mSamplesManager != nullptr)
        config.mSampleRoot = context.mSamplesManager->GetSamplesFolder();
    const auto& constants = context.mStringConstants;
    config.mDefaultBank = DeclarativeUI::GetRequiredAttribute("default-bank", node, nullptr, constants);
    config.mDefaultWavetable = DeclarativeUI::GetRequiredAttribute("default-wt", node, nullptr, constants);
    config.mDefaultUserBank = DeclarativeUI::GetRequiredAttribute("default-user-bank", node, nullptr, constants);
    config.mBankSubfolder = DeclarativeUI::GetAttributeOrDefault("bank-subfolder", node, nullptr, "", constants);
    return std::make_unique<WavetableBrowser>(name, context.mControllerGenerator, paramId, std::move(config));
}

// ---- Children ----------------------------------------------------------------------------------------------

void WavetableBrowser::UpdateAfterChildrenLoading()
{
    const std::string name = GetName();
    // The cast gives null for a component of another type, which is therefore reported like a
    // missing one.
    mBankList = dynamic_cast<WavetableBankList*>(FindSmartBelow(*this, name + "_BankList"));
    if (mBankList == nullptr)
        throw CException("WavetableBrowser : couldn't find wavetable bank list component.", kSource, __LINE__);
    mWavetableList = dynamic_cast<WavetableList*>(FindSmartBelow(*this, name + "_WTList"));
    if (mWavetableList == nullptr)
        throw CException("WavetableBrowser : couldn't find wavetable list component.", kSource, __LINE__);
    const auto button = [&](const char* suffix, const char* message) {
        DeclarativeUI::SmartComponent* found = FindSmartBelow(*this, name + suffix);
        if (found == nullptr)
            throw CException(message, kSource, __LINE__);
        return found;
    };
    mClose = button("_Close", "WavetableBrowser : couldn't find close button.");
    mImportFolder = button("_ImportFolder", "WavetableBrowser : couldn't find import folder button.");
    mImportFile = button("_ImportFile", "WavetableBrowser : couldn't find import file button.");
    // Done once all three are found, so a missing button throws before any listener is added.
    for (DeclarativeUI::SmartComponent* found : {mClose, mImportFolder, mImportFile})
        found->AddListener(this);
    mBankList->SetOwner(this);
    mBankList->SetDefaultUserBank(mConfig.mDefaultUserBank);
    mBankList->SetBankSubfolder(mConfig.mBankSubfolder);
    mWavetableList->SetOwner(this);
    mWavetableList->SetDefaultWavetable(mConfig.mDefaultWavetable);
}

void WavetableBrowser::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    // The popup is not known yet at this point; ShowFailure and ShowLoadingFailed test for null
    // for that reason.
    UpdateViewFromModel(mParamId);
    mMessagePopup = FindMandatoryMessagePopup(root);
}

void WavetableBrowser::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (component == mClose)
        Hide();
    else if (component == mImportFolder)
        mOpenFolderNavigator();
    else if (component == mImportFile)
        mOpenFileNavigator();
}

// Hands over the addresses of the button pointers so that the one naming the deleted component can
// be reset; the destructor would otherwise call into it.
void WavetableBrowser::OnComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    ForgetDeleted(component, {&mClose, &mImportFolder, &mImportFile});
}

// ---- Paths -------------------------------------------------------------------------------------------------

std::string WavetableBrowser::Category(bool factory) const
{
    return BankKindPath(factory, mConfig.mBankSubfolder);
}

// Only joins the pieces. Callers that go on to delete, copy or store a path check the names with
// IsPlainName first, since a name holding ".." would lead out of the bank.
std::string WavetableBrowser::BankFolder(const std::string& category, const std::string& bank) const
{
    return mConfig.mSampleRoot + "/" + category + "/" + bank;
}

// ---- Following the parameter ----------------------------------------------------------------------------------

void WavetableBrowser::UpdateViewFromModel(std::uint32_t paramId)
{
    if (paramId != mParamId)
        return;
    // An empty value stands for the default wavetable in the default factory bank;
    // OnWavetableChosen writes it that way.
    const std::string value = GetParameterController(mParamId).GetDataAsText();
    if (value.empty())
    {
        mCurrentCategory = Category(true);
        mCurrentBank = mConfig.mDefaultBank;
        mCurrentWavetable = mConfig.mDefaultWavetable;
    }
    else
    {
        const std::string& root = mConfig.mSampleRoot;
        // The prefix has at most the root's length and is compared as a folder on disk, not as
        // text. If the comparison fails, for example because the folder does not exist, the value
        // counts as lying outside the root.
        const std::string prefix = value.substr(0, std::min(value.size(), root.size()));
        std::error_code error;
        // The same folder, however its name is written.
        const bool underRoot = !prefix.empty() && fs::equivalent(prefix, root, error) && !error;
        if (underRoot)
        {
            // With root "/s", subfolder "T" and value "/s/User/T/Pads/Warm.wav", the rest is
            // "/User/T/Pads/Warm.wav". That gives the wavetable "Warm.wav", the bank folder
            // "/User/T/Pads" and, with the subfolder taken off, the base "/User". The category to
            // compare is then "User/T" and the bank "Pads".
            const fs::path relative(value.substr(root.size()));
            mCurrentWavetable = relative.filename().string();
            const fs::path bankFolder = relative.parent_path();
            fs::path base = bankFolder.parent_path();
            if (!mConfig.mBankSubfolder.empty())
                base = base.parent_path();
            const std::string category = mConfig.mBankSubfolder.empty()
                                             ? base.filename().string()
                                             : base.filename().string() + "/" + mConfig.mBankSubfolder;
            if (category == Category(true) || category == Category(false))
            {
                mCurrentCategory = category;
                mCurrentBank = bankFolder.filename().string();
            }
            else
            {
                // Neither factory nor user: the lists have no such place, so they show the default
                // bank while the wavetable keeps its name.
                mCurrentCategory = Category(true);
                mCurrentBank = mConfig.mDefaultBank;
            }
        }
        else
        {
            // A file outside the root has no bank here, so just its name without extension is kept
            // for display.
            mCurrentWavetable = fs::path(value).stem().string();
            mCurrentCategory = Category(true);
            mCurrentBank = mConfig.mDefaultBank;
        }
    }
    // A change of the parameter ends any browsing elsewhere: the lists go back to the bank of the
    // loaded wavetable.
    mBrowsedCategory = mCurrentCategory;
    mBrowsedBank = mCurrentBank;
    RefreshLists(false, false);
    // Listeners get the name without extension, "Warm" for "Warm.wav".
    mWTNameChanged(mCurrentWavetable.empty() ? std::string("Empty") : fs::path(mCurrentWavetable).stem().string());
    mBankChanged(mCurrentBank);
}

// Brings both lists and the import button in line with the browsed position. The flags ask for a
// new scan of the disk; without them each list is still given its folder and selection. Any child
// may be null, as the call can come before they are looked up.
void WavetableBrowser::RefreshLists(bool rescanBanks, bool rescanWavetables)
{
    const bool factory = mBrowsedCategory == Category(true);
    // Files can be imported into user banks only, so the button is off while a factory bank is
    // shown.
    if (mImportFile != nullptr)
        mImportFile->setEnabled(!factory);
    if (mBankList != nullptr)
    {
        mBankList->SetFolder(mConfig.mSampleRoot, rescanBanks, false, false);
        mBankList->SetSelected(mBrowsedBank);
    }
    if (mWavetableList == nullptr)
        return;
    // The default item belongs to the default bank alone, and only if a default wavetable is
    // configured.
    const bool withDefault = mBrowsedBank == mConfig.mDefaultBank && !mConfig.mDefaultWavetable.empty();
    mWavetableList->SetFolder(BankFolder(mBrowsedCategory, mBrowsedBank), rescanWavetables, factory, withDefault);
    // The loaded wavetable is marked only in its own bank; a file of the same name in another bank
    // must not look selected.
    const bool same = mCurrentCategory == mBrowsedCategory && mCurrentBank == mBrowsedBank;
    mWavetableList->SetSelected(same ? mCurrentWavetable : std::string());
}

// ---- Owners of the lists ---------------------------------------------------------------------------------------

void WavetableBrowser::OnBankChosen(const std::string& name, bool factory)
{
    // The parameter stays as it is, so the sound does not change until a wavetable is chosen.
    mBrowsedBank = name;
    mBrowsedCategory = Category(factory);
    RefreshLists(false, false);
}

// Writes the choice into the parameter, with an empty value for the default item. The current
// position is not set here; it follows when UpdateViewFromModel reads the parameter. The bank
// comes from the browsed position, so callers must set that first.
void WavetableBrowser::OnWavetableChosen(const std::string& name, bool isDefault)
{
    std::string value;
    if (!isDefault)
    {
        // A name from a list or a slot is one element inside the bank.
        if (!IsPlainName(name) || !IsPlainName(mBrowsedBank))
        {
            VLOG("gui", kLogError, "WavetableBrowser : refused wavetable name " + name);
            return;
        }
        value = BankFolder(mBrowsedCategory, mBrowsedBank) + "/" + name;
    }
    // A cut path would name another file or none.
    if (value.size() > kMaxPathBytes)
    {
        ShowFailure("Loading failed", "The path of this wavetable is longer than 256 bytes.",
                    "WavetableBrowser : path too long: " + value);
        return;
    }
    IParameterController& controller = GetParameterController(mParamId);
    // Begin and end enclose the write so that it forms one complete edit.
    controller.BeginEdit();
    SetParamData(mParamId, reinterpret_cast<const std::uint8_t*>(value.data()), static_cast<std::int32_t>(value.size()),
                 true);
    controller.EndEdit();
    // Focus makes the up and down keys reach keyPressed. Hide switches the wish for focus off, so
    // it is switched on again here, and focus is grabbed only while the component is on screen.
    if (!hasKeyboardFocus(false))
    {
        setWantsKeyboardFocus(true);
        if (isShowing())
            grabKeyboardFocus();
    }
}

void WavetableBrowser::OnWavetableDoubleClicked(const std::string&)
{
    Hide();
}

void WavetableBrowser::OnDeleteWavetable(const std::string& name)
{
    // This has to come before the path is built: remove_all deletes whole trees, and a name such
    // as ".." would aim it outside the bank.
    if (!IsPlainName(name) || !IsPlainName(mBrowsedBank))
        return;
    const std::string path = BankFolder(mBrowsedCategory, mBrowsedBank) + "/" + name;
    if (!Exists(path))
        return;
    std::error_code error;
    fs::remove_all(path, error);
    if (error)
    {
        ShowFailure("Deletion failed", "The wavetable could not be deleted.",
                    "Cannot delete " + path + ": " + error.message());
        return;
    }
    // Posted rather than called, so the list that reported the deletion is not refilled while its
    // own call is still running. The message queue takes ownership of the object.
    postMessage(new WTBrowserMessage(1));
}

void WavetableBrowser::OnDeleteBank(const std::string& name)
{
    if (!IsPlainName(name))
        return;
    // The path always leads to the user banks, so a factory bank of the same name is not deleted.
    const std::string path = BankFolder(Category(false), name);
    if (!IsDirectory(path))
        return;
    std::error_code error;
    // Links inside are removed, never followed.
    fs::remove_all(path, error);
    if (error)
    {
        ShowFailure("Deletion failed", "The bank could not be deleted.",
                    "Cannot delete " + path + ": " + error.message());
        return;
    }
    // Both positions must leave the deleted folder before the refresh, which would otherwise point
    // the wavetable list at it. The parameter itself is not written.
    if (name == mBrowsedBank)
    {
        mBrowsedCategory = Category(true);
        mBrowsedBank = mConfig.mDefaultBank;
    }
    if (name == mCurrentBank)
    {
        mCurrentCategory = Category(true);
        mCurrentBank = mConfig.mDefaultBank;
        mCurrentWavetable.clear();
    }
    postMessage(new WTBrowserMessage(0));
}

void WavetableBrowser::handleMessage(const juce::Message& message)
{
    // Messages of other types are ignored.
    const auto* own = dynamic_cast<const WTBrowserMessage*>(&message);
    if (own == nullptr)
        return;
    if (own->mKind == 0)
        RefreshLists(true, false);
    else if (own->mKind == 1)
        RefreshLists(false, true);
}

// ---- Messages ---------------------------------------------------------------------------------------------------

void WavetableBrowser::ShowLoadingFailed()
{
    if (mMessagePopup == nullptr)
        return;
    ShowInformation(
        *mMessagePopup, "Loading failed",
        "Failed to load wavetable.\nWavetables are .wav files that must contain 1 to 256 waves of 2048 samples each.");
}

void WavetableBrowser::ShowFailure(const std::string& title, const std::string& message, const std::string& log)
{
    // Logged first, so a failure leaves a trace even when there is no popup to show it.
    VLOG("gui", kLogError, log);
    if (mMessagePopup == nullptr)
        return;
    ShowInformation(*mMessagePopup, title, message);
}

// ---- Import -----------------------------------------------------------------------------------------------------

bool WavetableBrowser::AddFolder(const std::string& path, bool refresh)
{
    const std::string source = LastElement(path).string();
    // The stem drops what follows the last dot: a folder "Pads.v2" asks for a bank named "Pads".
    const std::string name = fs::path(source).stem().string();
    if (!IsDirectory(path) || !IsPlainName(name))
    {
        ShowFailure("Import failed", "This is not a folder that can be imported.", "Cannot import folder " + path);
        return false;
    }
    // The bank gets a name not yet taken, so an import is not mixed into an existing bank; its
    // final name is read back from this path below.
    const fs::path bank = FreeName(mConfig.mSampleRoot + "/" + Category(false), name, "");
    std::error_code error;
    fs::create_directories(bank, error);
    // Without its bank nothing can be copied, even from a folder without wavetables.
    if (!error)
        for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error))
        {
            std::error_code status;
            if (!it->is_regular_file(status) || mWavetableList == nullptr ||
                !mWavetableList->Accepts(it->path().filename().string()))
                continue;
            // The import stops at the first file that cannot be copied; what was copied stays.
            std::error_code copy;
            fs::copy_file(it->path(), bank / it->path().filename(), fs::copy_options::none, copy);
            if (copy)
            {
                error = copy;
                break;
            }
        }
    if (error)
    {
        ShowFailure("Import failed", "The folder could not be imported completely.",
                    "Cannot import " + path + " into " + bank.string() + ": " + error.message());
        return false;
    }
    // Set only after a complete import. AddMultipleFiles passes refresh as false and refreshes
    // once at its end.
    mBrowsedCategory = Category(false);
    mBrowsedBank = bank.filename().string();
    if (refresh)
        RefreshLists(true, true);
    return true;
}

bool WavetableBrowser::AddFile(const std::string& path, bool refresh, bool choose)
{
    const fs::path source = LastElement(path);
    const std::string base = source.stem().string();
    const std::string extension = source.extension().string();
    if (!IsRegularFile(path) || !IsPlainName(base + extension))
    {
        ShowFailure("Import failed", "This is not a file that can be imported.", "Cannot import file " + path);
        return false;
    }
    // Factory banks take no imports, so the default user bank becomes the browsed one and receives
    // the file.
    if (mBrowsedCategory == Category(true) || !IsPlainName(mBrowsedBank))
    {
        mBrowsedCategory = Category(false);
        mBrowsedBank = mConfig.mDefaultUserBank;
    }
    const std::string folder = BankFolder(mBrowsedCategory, mBrowsedBank);
    std::error_code error;
    fs::create_directories(folder, error);
    const fs::path target = FreeName(folder, base, extension);
    if (!error)
        fs::copy_file(path, target, fs::copy_options::none, error);
    // Reached with the error of either step: if the folder could not be created, the copy was not
    // tried.
    if (error)
    {
        ShowFailure("Import failed", "The file could not be imported.",
                    "Cannot copy " + path + " to " + target.string() + ": " + error.message());
        return false;
    }
    // The target's name is used because it can differ from the source's when that was taken.
    // OnWavetableChosen builds the path from the browsed bank, which is the one just copied into.
    if (choose)
        OnWavetableChosen(target.filename().string(), false);
    if (refresh)
        RefreshLists(false, true);
    return true;
}

// Imports entries separated by ";" in their order, skipping those that are neither a folder nor an
// accepted file. Order matters: after a folder its new bank is the browsed one, so in
// "/x/Pads;/x/a.wav" the file a.wav lands in the bank made from Pads. The first failed import ends
// the run.
void WavetableBrowser::AddMultipleFiles(const std::string& text)
{
    const std::vector<std::string> entries = SplitText(text, ';', true);
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const std::string& entry = entries[i];
        if (IsDirectory(entry))
        {
            if (!AddFolder(entry, false))
                return;
        }
        else if (IsRegularFile(entry) && mWavetableList != nullptr &&
                 mWavetableList->Accepts(LastElement(entry).string()))
        {
            // Only a file in last place is loaded, so the parameter is not rewritten for each
            // file.
            if (!AddFile(entry, false, i + 1 == entries.size()))
                return;
        }
    }
    RefreshLists(true, true);
}

// ---- Stepping and choosing by name ------------------------------------------------------------------------------

void WavetableBrowser::Step(int delta)
{
    if (mBankList == nullptr || mWavetableList == nullptr)
        return;
    // Steps start from the loaded wavetable, not from a bank the user is merely looking at.
    if (mBrowsedCategory != mCurrentCategory || mBrowsedBank != mCurrentBank)
    {
        mBrowsedCategory = mCurrentCategory;
        mBrowsedBank = mCurrentBank;
        RefreshLists(false, false);
    }
    std::int64_t selected = mWavetableList->GetSelectedIndex();
    // The default item and its file share a name, and the selection marks
    // the file: the empty value is the default item, or the up key would
    // never leave it.
    const WTBrowserItem* first = mWavetableList->GetItem(0);
    if (selected >= 0 && first != nullptr && first->IsDefault() &&
        GetParameterController(mParamId).GetDataAsText().empty())
        selected = 0;
    const std::int64_t target = selected + delta;
    // Asked anew at each use, because a bank step puts another bank's wavetables into the list.
    const auto count = [this] { return static_cast<std::int64_t>(mWavetableList->GetItemCount()); };
    if (target >= 0 && target < count())
    {
        mWavetableList->StepSelection(delta, selected);
        return;
    }
    // With 5 items, index 4 and delta 1 the target 5 is past the end, so the direction is 1; index
    // 0 and delta -1 give -1 and the direction is -1.
    const std::int64_t direction = target < 0 ? -1 : 1;
    mBankList->StepSelection(direction);
    const auto banks = static_cast<std::int64_t>(mBankList->GetItemCount());
    for (std::int64_t further = 0; count() == 0;)
    {
        // Every bank has been tried: none holds a wavetable.
        if (++further > banks)
            return;
        mBankList->StepSelection(direction);
    }
    // From no selection: the last or the first item, also when the steps
    // came round to the bank whose wavetable is selected.
    mWavetableList->StepSelection(direction < 0 ? count() : 1, -1);
}

void WavetableBrowser::LoadInSampleRoot(const std::string& text)
{
    const std::vector<std::string> pieces = SplitText(text, '/', false);
    // Expects "bank/file", with the bank taken from the factory banks. Empty pieces are dropped,
    // so "/Basic/Saw.wav" works too, while text with one or three pieces is ignored.
    if (pieces.size() != 2 || !IsPlainName(pieces[0]) || !IsPlainName(pieces[1]))
        return;
    // The bank goes first, as OnWavetableChosen takes the folder from the browsed position.
    OnBankChosen(pieces[0], true);
    OnWavetableChosen(pieces[1], pieces[1] == mConfig.mDefaultWavetable);
}

// ---- Showing and keys -------------------------------------------------------------------------------------------

void WavetableBrowser::Show()
{
    // Opening the panel drops earlier browsing and scans the disk again, so changes made to the
    // folders while it was hidden appear.
    mBrowsedCategory = mCurrentCategory;
    mBrowsedBank = mCurrentBank;
    RefreshLists(true, true);
    SmartComponent::Show();
}

void WavetableBrowser::Hide()
{
    // A hidden panel must not keep taking the arrow keys; OnWavetableChosen switches this on
    // again.
    setWantsKeyboardFocus(false);
    SmartComponent::Hide();
}

bool WavetableBrowser::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::upKey)
        Step(-1);
    else if (key.getKeyCode() == juce::KeyPress::downKey)
        Step(1);
    else
        return SmartComponent::keyPressed(key);
    // True marks the key as used, so it goes no further; other keys are left to the base class.
    return true;
}
} // namespace Veloran::JuceVeloranLib::LumoraShared
