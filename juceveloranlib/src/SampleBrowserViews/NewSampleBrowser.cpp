/*
 * Keeps the bank lists and the sample list in step with the sample path parameters, and turns
 * clicks, keys, slots and imports into parameter writes or file copies. Two sets of fields carry
 * the state: the viewed bank and kind say what the lists show, the loaded ones say where the
 * parameter's sample lies, and the sample highlight depends on the two agreeing. Choices go out
 * through WritePath; UpdateViewFromModel reads the parameter back, works out the loaded fields and
 * calls RefreshLists, which fills and highlights the lists. One class serves an older and a newer
 * browser, told apart by mConfig.mOlderBrowser.
 */
#include "juceveloranlib/src/SampleBrowserViews/NewSampleBrowser.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "juceveloranlib/src/SampleBrowser/NameUtils.h"
#include "juceveloranlib/src/SampleBrowserViews/UserFolderIndex.h"
#include "juceveloranlib/src/widgets/browsertools/BrowserTools.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

namespace Veloran::JuceVeloranLib
{
namespace fs = std::filesystem;

namespace
{
constexpr const char* kSource = "juceveloranlib/src/SampleBrowser/Views/NewSampleBrowser.cpp";

// Fills the settings both elements share. config.mOlderBrowser must be set before the call,
// because it decides how two of the attributes are read.
void ReadBrowserAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context,
                           NewSampleBrowser::Config& config)
{
    const auto& constants = context.mStringConstants;
    // The older element takes its default sample and default user bank as written.
    static const std::map<std::string, std::string> kAsWritten;
    const auto& names = config.mOlderBrowser ? kAsWritten : constants;
    config.mDefaultBank = DeclarativeUI::GetRequiredAttribute("default-bank", node, nullptr, constants);
    config.mDefaultSample = DeclarativeUI::GetRequiredAttribute("default-sample", node, nullptr, names);
    config.mDefaultUserBank = DeclarativeUI::GetRequiredAttribute("default-user-bank", node, nullptr, names);
    config.mBankSubfolder = DeclarativeUI::GetAttributeOrDefault("bank-subfolder", node, nullptr, "", constants);
    // Without a samples manager the folder stays empty, a state RefreshLists, DeleteBank and the
    // import methods test for before they build a path.
    if (context.mSamplesManager != nullptr)
        config.mSamplesFolder = context.mSamplesManager->GetSamplesFolder();
}

// Empty pieces are kept: "a;;b" gives three texts and "" gives one empty text. The result
// therefore holds at least one element, and callers may use its size to tell a single text from
// several.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> texts(1);
    for (const char c : text)
    {
        if (c == separator)
            texts.emplace_back();
        else
            texts.back() += c;
    }
    return texts;
}
} // namespace

// The config is moved into mConfig in the initializer list, so the body must read mConfig and not
// the parameter.
NewSampleBrowser::NewSampleBrowser(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<std::uint32_t>& ids, Config config)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), IViewControlled(generator, ids, this),
      mConfig(std::move(config))
{
    // GetCurrentSlot uses the selector's discrete index as an index into mSamplePathParams, so the
    // two counts have to agree: a selector with 4 values needs 4 path parameters. Without a
    // selector there is one slot and nothing to compare.
    if (mConfig.mCurrentSampleParam != kNoParam && GetParamNbDiscreteValues(mConfig.mCurrentSampleParam) !=
                                                       static_cast<std::int32_t>(mConfig.mSamplePathParams.size()))
        throw CException("SampleBrowser : Invalid correspondance between current slot discrete values and nb of "
                         "samples.",
                         kSource, 64);
    // Paths are written as bytes with SetParamData and read with GetDataAsText, which needs a data
    // parameter.
    for (const std::uint32_t id : mConfig.mSamplePathParams)
        if (!GetParameterController(id).IsDataParameter())
            throw CException("SampleBrowser : Sample path param must be a data.", kSource, 69);
    // The samples folder is the machine's, not the GUI file's: without one
    // the editor still opens, the browser stays empty and refuses imports.
    if (mConfig.mSamplesFolder.empty())
        VLOG("sample", kLogInfo, "SampleBrowser : sample root folder not defined.");

    RegisterSignal("FileNameChanged", &mFileNameChanged);
    RegisterSignal("OpenFolderNavigator", &mOpenFolderNavigator);
    RegisterSignal("OpenFileNavigator", &mOpenFileNavigator);
    RegisterSignal("RemovedSample", &mRemovedSample);
    RegisterSignal("RemovedFolder", &mRemovedFolder);
    RegisterSignal("SwitchedToFactoryBankList", &mSwitchedToFactoryBankList);
    RegisterSignal("SampleDoubleClicked", &mSampleDoubleClicked);
    RegisterSlot<void(const std::string&)>("AddFolder", [this](const std::string& path) { AddFolder(path, true); });
    RegisterSlot<void(const std::string&)>("AddSample",
                                           [this](const std::string& path) { AddSample(path, true, true); });
    // A single path is loaded once it is copied. With several, such as "a.wav;b.wav", each is
    // copied without being loaded or refreshing the lists, and the refill at the end shows them
    // together.
    RegisterSlot<void(const std::string&)>("AddSamples", [this](const std::string& text) {
        const std::vector<std::string> texts = Split(text, ';');
        const bool one = texts.size() == 1;
        for (const std::string& path : texts)
            AddSample(path, one, one);
        RefreshLists(false, true, true, false);
    });
    RegisterSlot<void(const std::string&)>("AddMultipleSamples",
                                           [this](const std::string& text) { AddMultipleSamples(text); });
    RegisterSlot<void()>("LoadPrevious", [this] { StepSample(-1, true); });
    RegisterSlot<void()>("LoadNext", [this] { StepSample(1, true); });
    RegisterSlot<void()>("LoadingFailed", [this] { ShowLoadingFailed(std::string()); });
    RegisterSlot<void(const std::string&)>("LoadInSampleRoot",
                                           [this](const std::string& text) { LoadInSampleRoot(text); });
    RegisterSlot<void(int)>("ViewFactoryBankList", [this](int value) { ViewFactoryBankList(value); });
    RegisterSlot<void()>("CloseBrowser", [this] { Hide(); });
    if (mConfig.mOlderBrowser)
    {
        RegisterSignal("FileNameChangedOnIdx", &mFileNameChangedOnIdx);
        RegisterSignal("AdditionalDisplaySelected", &mAdditionalDisplaySelected);
        // UpdateViewFromModel reads a value below 0.5 as the default factory bank's sound. So 0.0
        // is written when a non-zero trigger arrives while the factory banks are viewed, and 1.0
        // in the other cases.
        RegisterSlot<void(int)>("AdditionalParamTrigger", [this](int value) {
            if (mConfig.mAdditionalParams)
                SetAdditionalParam(value != 0 && mViewedKindPath == KindPath(true) ? 0.0 : 1.0);
        });
        // Same two values as above, but chosen by the selected row: the default bank gives 0.0,
        // another bank or no selection gives 1.0.
        RegisterSlot<void()>("FactoryButtonClicked", [this] {
            if (mConfig.mAdditionalParams)
                SetAdditionalParam(mBankList != nullptr && mBankList->GetSelectedName() == mConfig.mDefaultBank ? 0.0
                                                                                                                : 1.0);
        });
    }
    // JUCE gives the keyboard focus to components that ask for it, and keyPressed depends on that
    // focus.
    setWantsKeyboardFocus(true);
}

// The buttons hold this object as a listener, so it has to leave them before it goes. The null
// test covers a browser destroyed before its buttons were found and buttons deleted earlier.
NewSampleBrowser::~NewSampleBrowser()
{
    for (DeclarativeUI::SmartComponent* button : {mClose, mImportFolder, mImportSample})
        if (button != nullptr)
            button->RemoveListener(this);
}

// Builds the newer browser, whose parameters get their role from their titles. Ids and titles are
// paired by position up to the end of the shorter list, so an id without a title takes no role.
std::unique_ptr<NewSampleBrowser> NewSampleBrowser::Create(const XmlTools::Node* node, const std::string& name,
                                                           DeclarativeUI::UIBuilderContext& context)
{
    const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
    Config config;
    std::vector<std::uint32_t> ids = params.mIds;
    std::vector<std::pair<std::uint32_t, std::string>> named;
    for (std::size_t i = 0; i < params.mIds.size() && i < params.mTitles.size(); ++i)
        named.emplace_back(params.mIds[i], params.mTitles[i]);
    for (const auto& [id, title] : named)
    {
        // This is a prefix test, so "sample-path", "sample-path1" and "sample-path-b" each add a
        // slot, while the other two titles must match in full.
        if (title.rfind("sample-path", 0) == 0)
            config.mSamplePathParams.push_back(id);
        else if (title == "current-sample")
            config.mCurrentSampleParam = id;
        else if (title == "cue-sample-path")
            config.mCueParam = id;
    }
    // Slot order is the order of the ids, not of the GUI file: ids 12, 10 and 11 become slots 0 to
    // 2 as 10, 11 and 12. The selector's index counts in this order.
    std::sort(config.mSamplePathParams.begin(), config.mSamplePathParams.end());
    // Only "param": that parameter is the one slot's sample path.
    if (named.empty() && params.mId != kNoParam)
    {
        ids = {params.mId};
        config.mSamplePathParams = {params.mId};
    }
    ReadBrowserAttributes(node, context, config);
    return std::make_unique<NewSampleBrowser>(name, context.mControllerGenerator, ids, std::move(config));
}

// Builds the older browser, whose parameters get their role from their position in the list rather
// than from titles. A lone "param" is treated as a list of one.
std::unique_ptr<NewSampleBrowser> NewSampleBrowser::CreateOlder(const XmlTools::Node* node, const std::string& name,
                                                                DeclarativeUI::UIBuilderContext& context)
{
    const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
    std::vector<std::uint32_t> ids = params.mIds;
    if (ids.empty() && params.mId != kNoParam)
        ids = {params.mId};
    Config config;
    config.mOlderBrowser = true;
    config.mAdditionalParams = DeclarativeUI::GetAttributeOrDefault<bool>("additional-parameters", node, nullptr, false,
                                                                          context.mNumericConstants);
    const std::size_t count = ids.size();
    // With several slots the ids are the selector, then the paths, then the additional parameters.
    // 9 ids with additional parameters give 9 / 2 = 4 slots: id 0 selects, 1 to 4 are paths, 5 to
    // 8 additional. 5 ids without them also give 4 slots. One slot has no selector, so its path
    // comes first.
    const std::size_t slots = count <= 1 ? 1 : (config.mAdditionalParams ? count / 2 : count - 1);
    if (slots == 1)
    {
        // With no ids the path list stays empty; GetCurrentPathParam then answers kNoParam and
        // WritePath writes nothing.
        if (count >= 1)
            config.mSamplePathParams = {ids[0]};
        if (config.mAdditionalParams && count >= 2)
            config.mAdditionalParamIds = {ids[1]};
    }
    else
    {
        config.mCurrentSampleParam = ids[0];
        config.mSamplePathParams.assign(ids.begin() + 1, ids.begin() + static_cast<std::ptrdiff_t>(slots + 1));
        if (config.mAdditionalParams)
            for (std::size_t i = slots + 1; i <= 2 * slots && i < count; ++i)
                config.mAdditionalParamIds.push_back(ids[i]);
    }
    ReadBrowserAttributes(node, context, config);
    return std::make_unique<NewSampleBrowser>(name + "_Browser", context.mControllerGenerator, ids, std::move(config));
}

// ---- Children ----------------------------------------------------------------------------------------------

void NewSampleBrowser::UpdateAfterChildrenLoading()
{
    // The children's names start with the holder's name when there is a holder, otherwise with
    // this component's own. For "Osc" the sample list must be called "Osc_SampleList".
    const std::string name = mHolder != nullptr ? mHolder->GetName() : GetName();
    const auto list = [&](const char* suffix, const char* message, int line) {
        auto* found = dynamic_cast<NewSampleBrowserList*>(FindSmartBelow(*this, name + suffix));
        if (found == nullptr)
            throw CException(message, kSource, line);
        return found;
    };
    // The helper throws for a component that is missing or is no list. A list of another type
    // passes it and turns null in the outer cast, which the three checks after these casts catch
    // before a pointer is used.
    mBankList = dynamic_cast<NewSampleBankList*>(
        list("_FactoryBankList", "SampleBrowser : couldn't find sample factory bank list component.", 170));
    mFolderList = dynamic_cast<NewSampleBankList*>(
        list("_UserBankList", "SampleBrowser : couldn't find sample user bank list component.", 182));
    mSampleList =
        dynamic_cast<NewSampleList*>(list("_SampleList", "SampleBrowser : couldn't find sample list component.", 195));
    if (mBankList == nullptr)
        throw CException("SampleBrowser : couldn't find sample factory bank list component.", kSource, 170);
    if (mFolderList == nullptr)
        throw CException("SampleBrowser : couldn't find sample user bank list component.", kSource, 182);
    if (mSampleList == nullptr)
        throw CException("SampleBrowser : couldn't find sample list component.", kSource, 195);
    // Besides finding the button, this registers the browser as its listener, which is what brings
    // clicks to OnClick. The destructor undoes it.
    const auto button = [&](const char* suffix, const char* message, int line) {
        DeclarativeUI::SmartComponent* found = FindSmartBelow(*this, name + suffix);
        if (found == nullptr)
            throw CException(message, kSource, line);
        found->AddListener(this);
        return found;
    };
    mClose = button("_Close", "SampleBrowser : couldn't find close button.", 205);
    mImportFolder = button("_ImportFolder", "SampleBrowser : couldn't find import folder button.", 214);
    mImportSample = button("_ImportSample", "SampleBrowser : couldn't find import sample button.", 223);
    // Both lists call back through mOwner and get the same default bank and subfolder. They differ
    // in the factory flag set below.
    for (NewSampleBankList* banks : {mBankList, mFolderList})
    {
        banks->mOwner = this;
        banks->mDefaultUserBank = mConfig.mDefaultUserBank;
        banks->mBankSubfolder = mConfig.mBankSubfolder;
    }
    mBankList->mFactoryFlag = true;
    mFolderList->mFactoryFlag = false;
    mBankList->mBanksOfOneKind = mConfig.mOlderBrowser;
    mFolderList->mBanksOfOneKind = mConfig.mOlderBrowser;
    mSampleList->mOwner = this;
    mSampleList->mCueItemText = mConfig.mDefaultSample;
    // The older browser keeps the stem of the sample's file name in mCurrentSamplePath, so its
    // lists have to find a row by name instead of by path.
    for (NewSampleBrowserList* each : std::initializer_list<NewSampleBrowserList*>{mBankList, mFolderList, mSampleList})
        each->mSelectsByName = mConfig.mOlderBrowser;
    // Starting value; ShowBank and ViewFactoryBankList choose the list again whenever the kind or
    // the view changes.
    mCurrentBankList = mBankList;
}

void NewSampleBrowser::InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root)
{
    // Shows the current slot's sample for the first time. The popup is looked up afterwards, and
    // until then ShowLoadingFailed shows nothing.
    UpdateViewFromModel(GetCurrentPathParam());
    mMessagePopup = FindMandatoryMessagePopup(root);
}

// The import buttons copy nothing themselves. They emit a signal, and the chosen paths come in
// through the slots registered in the constructor.
void NewSampleBrowser::OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (component == mClose)
        Hide();
    else if (component == mImportFolder)
        mOpenFolderNavigator();
    else if (component == mImportSample)
        mOpenFileNavigator();
}

void NewSampleBrowser::OnComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    // The addresses of the fields are passed so that a deleted button can be cleared from them;
    // the destructor would otherwise call RemoveListener on a dead object.
    ForgetDeleted(component, {&mClose, &mImportFolder, &mImportSample});
}

// ---- Paths -------------------------------------------------------------------------------------------------

std::string NewSampleBrowser::KindPath(bool factory) const
{
    // This text is a piece of a bank's path and also the key by which the viewed and loaded kinds
    // are compared. UpdateViewFromModel must rebuild it in exactly the same form.
    return BankKindPath(factory, mConfig.mBankSubfolder);
}

std::string NewSampleBrowser::SamplesFolderText() const
{
    return GenericPath(mConfig.mSamplesFolder);
}

std::string NewSampleBrowser::BankFolder(const std::string& kindPath, const std::string& bank) const
{
    // A bank lies at samples folder, kind, bank, and UpdateViewFromModel takes a sample path apart
    // by the same layout. Callers test the samples folder first: an empty one would give
    // "/kind/bank", a path from the root of the disk.
    return SamplesFolderText() + "/" + kindPath + "/" + bank;
}

// The index is held within the path list: with 4 slots, -1 becomes 0 and 7 becomes 3. An empty
// list also answers 0, so a caller must test for that before indexing, as GetCurrentPathParam
// does.
std::size_t NewSampleBrowser::GetCurrentSlot()
{
    if (mConfig.mCurrentSampleParam == kNoParam || mConfig.mSamplePathParams.empty())
        return 0;
    const auto index = static_cast<std::size_t>(
        std::max(0, GetParameterController(mConfig.mCurrentSampleParam).GetDiscreteValueIndex()));
    return std::min(index, mConfig.mSamplePathParams.size() - 1);
}

std::uint32_t NewSampleBrowser::GetCurrentPathParam()
{
    if (mConfig.mSamplePathParams.empty())
        return kNoParam;
    return mConfig.mSamplePathParams[GetCurrentSlot()];
}

// Moves the viewed bank to the loaded one but fills no list, so a RefreshLists call has to follow.
// With additional parameters and nothing known about the loaded sample, the default factory bank
// is shown instead.
void NewSampleBrowser::SelectBankOfSample()
{
    // A sample of no known kind shows the user bank list, with no bank chosen.
    if (!mConfig.mAdditionalParams || !mLoadedKindPath.empty() || !mLoadedBank.empty())
        ShowBank(mLoadedKindPath == KindPath(true), mLoadedBank);
    else
        ShowBank(true, mConfig.mDefaultBank);
}

// In the older browser the kind alone picks the list, which overrides the choice its callers made
// just before. In the newer browser this does nothing, since there the folder view decides.
void NewSampleBrowser::FollowViewedKind()
{
    if (mConfig.mOlderBrowser)
        mCurrentBankList = mViewedKindPath == KindPath(false) ? mFolderList : mBankList;
}

// The additional parameters run parallel to the sample paths, one per slot, but there may be fewer
// of them; a slot beyond their end has none.
std::uint32_t NewSampleBrowser::GetCurrentAdditionalParam()
{
    const std::size_t slot = GetCurrentSlot();
    return slot < mConfig.mAdditionalParamIds.size() ? mConfig.mAdditionalParamIds[slot] : kNoParam;
}

void NewSampleBrowser::SetAdditionalParam(double value)
{
    const std::uint32_t param = GetCurrentAdditionalParam();
    if (param == kNoParam)
        return;
    DeclarativeUI::IParameterController& controller = GetParameterController(param);
    // BeginEdit and EndEdit enclose the change as a pair, so no early return may come between
    // them.
    controller.BeginEdit();
    SetParamValue(param, value, true);
    controller.EndEdit();
}

// Writes a path, possibly an empty one, into a parameter. The result is false when there is no
// such parameter or the path is too long, and callers take the focus only after a real write.
bool NewSampleBrowser::WritePath(std::uint32_t param, const std::string& path)
{
    if (param == kNoParam)
        return false;
    // The limit counts the characters without the closing zero: a path of exactly kMaxPathLength
    // still passes and is written as one byte more.
    if (path.size() > kMaxPathLength)
    {
        Refuse("The selected sample path is too long to be loaded. (" + path + ").", "Sample path is too long.");
        return false;
    }
    // The closing zero is part of the data. An empty path is therefore still a write, of one byte,
    // and that is how choosing the default sample reaches the parameter.
    std::vector<std::uint8_t> bytes(path.begin(), path.end());
    bytes.push_back(0);
    DeclarativeUI::IParameterController& controller = GetParameterController(param);
    controller.BeginEdit();
    SetParamData(param, bytes.data(), static_cast<std::int32_t>(bytes.size()), true);
    controller.EndEdit();
    return true;
}

// The log gets the full story with paths, the popup the short detail. An empty detail leaves the
// user with the general sentence.
void NewSampleBrowser::Refuse(const std::string& log, const std::string& detail)
{
    VLOG("sample", kLogError, log);
    ShowLoadingFailed(detail);
}

void NewSampleBrowser::ShowLoadingFailed(const std::string& detail)
{
    if (mMessagePopup == nullptr)
        return;
    // An empty detail gives "Failed to load sample."; with "Sample path is too long." it reads
    // "Failed to load sample: Sample path is too long."
    ShowInformation(*mMessagePopup, "Loading failed",
                    "Failed to load sample" + (detail.empty() ? std::string(".") : ": " + detail));
}

// ---- Lists -------------------------------------------------------------------------------------------------

void NewSampleBrowser::RefreshLists(bool forceBanks, bool forceSamples, bool refreshSamples, bool selectCue)
{
    // This signal goes out before the test for a samples folder, so the additional display stays
    // right even when the lists can't be filled.
    if (mConfig.mOlderBrowser && mConfig.mAdditionalParams)
    {
        const std::uint32_t additional = GetCurrentAdditionalParam();
        if (additional != kNoParam)
            mAdditionalDisplaySelected(GetParameterController(additional).GetValue() != 0.0f ? 1 : 0);
    }
    if (mConfig.mSamplesFolder.empty())
        return;
    // The newer browser shows its default bank while none is viewed; the older one shows no bank then.
    const std::string bank = mViewedBank.empty() && !mConfig.mOlderBrowser ? mConfig.mDefaultBank : mViewedBank;
    if (mCurrentBankList != nullptr)
    {
        // The list is filled before the selection is made, since the bank's row has to be there to
        // be found.
        mCurrentBankList->SetFolder(mConfig.mSamplesFolder, forceBanks, false, false);
        mCurrentBankList->SelectItemByName(bank, false);
        // Only the item of the bank shown says what that bank is.
        NewSampleBrowserItem* last = mCurrentBankList->GetLastSelectedItem();
        // When the bank has no row, the last selected item may still be another bank's.
        // mViewedBankIsFactory then keeps the value the caller gave it.
        if (last != nullptr && last->GetPath() == bank)
            mViewedBankIsFactory = mCurrentBankList->IsFactoryBank(*last);
    }
    // The bank list has to come first: its row may have just corrected mViewedBankIsFactory, which
    // decides how the sample list is filled here.
    if (refreshSamples && mSampleList != nullptr)
    {
        mSampleList->mExplorerMode = mFolderView;
        // An added folder is a whole path; a bank's bare name there would be
        // a folder of the working directory, so the list then shows nothing.
        if (mFolderView)
            mSampleList->SetFolder(fs::path(bank).is_absolute() ? bank : std::string(), forceSamples, false, false);
        else
            mSampleList->SetFolder(BankFolder(mViewedKindPath, bank), forceSamples, mViewedBankIsFactory,
                                   bank == mConfig.mDefaultBank && mViewedBankIsFactory &&
                                       !mConfig.mDefaultSample.empty());
    }
    if (mSampleList == nullptr)
        return;
    // A sample is highlighted only while its own bank is shown. Otherwise "Kick" loaded from one
    // bank would also light up a "Kick" in another, as the older browser compares names. In the
    // folder view the bank is a whole path, so the kind adds nothing.
    const bool sameKind = mFolderView || mLoadedKindPath == mViewedKindPath;
    if (selectCue)
    {
        // No cue yet: an empty name would clear the loaded sample's highlight.
        if (sameKind && bank == mLoadedBank && !mCueSamplePath.empty())
            mSampleList->SelectItemByName(mCueSamplePath, true);
    }
    else if (sameKind && bank == mLoadedBank)
        mSampleList->SelectItemByName(mCurrentSamplePath, false);
    else
        mSampleList->ClearSelection();
}

// Sets everything that describes the viewed bank and announces the kind. It doesn't refill the
// lists: callers do that with RefreshLists, directly or through a posted message.
void NewSampleBrowser::ShowBank(bool factory, const std::string& bank)
{
    mViewedKindPath = KindPath(factory);
    mCurrentBankList = mFolderView ? mFolderList : mBankList;
    FollowViewedKind();
    mViewedBank = bank;
    mViewedBankIsFactory = factory;
    // A control connected to this signal may answer by calling ViewFactoryBankList. The flag makes
    // that call stop early, so it can't replace the bank that was just set.
    mEmitting = true;
    mSwitchedToFactoryBankList(factory ? 1 : 0);
    mEmitting = false;
}

void NewSampleBrowser::ViewFactoryBankList(int value)
{
    // The older browser has no folder view: 0 shows its user bank list.
    mFolderView = value == 0 && !mConfig.mOlderBrowser;
    if (mSampleList != nullptr)
        mSampleList->mExplorerMode = mFolderView;
    // During ShowBank's own signal only the folder view flag and the explorer mode are taken over;
    // the viewed bank and kind stay as ShowBank set them.
    if (mEmitting)
        return;
    mViewedKindPath = KindPath(value > 0);
    mCurrentBankList = mFolderView ? mFolderList : mBankList;
    FollowViewedKind();
    // The list that has just become current may still have a selection from the last time it was
    // shown, and that bank is taken up again. Without one, the default bank of the kind is used.
    const std::string selected = mCurrentBankList != nullptr ? mCurrentBankList->GetSelectedName() : std::string();
    mViewedBank = !selected.empty() ? selected : (value > 0 ? mConfig.mDefaultBank : mConfig.mDefaultUserBank);
    mViewedBankIsFactory = value > 0;
    // The newer bank list holds user banks too: the bank shown again keeps
    // its own kind, which the refill below can no longer tell.
    NewSampleBrowserItem* row = mCurrentBankList != nullptr ? mCurrentBankList->GetSelectedItem() : nullptr;
    if (value > 0 && !mConfig.mOlderBrowser && row != nullptr)
    {
        mViewedBankIsFactory = mCurrentBankList->IsFactoryBank(*row);
        mViewedKindPath = KindPath(mViewedBankIsFactory);
    }
    // The refill comes last, because it reads the viewed kind, bank and factory flag settled
    // above.
    RefreshLists(true, true, true, false);
}

// ---- Following the parameters -----------------------------------------------------------------------------------

void NewSampleBrowser::UpdateViewFromModel(std::uint32_t paramId)
{
    // An unset selector or cue also holds kNoParam, so without this test the comparisons below
    // would take it for one of them.
    if (paramId == kNoParam)
        return;
    if (paramId == mConfig.mCurrentSampleParam)
    {
        // With a factory sound chosen by its additional parameter, the
        // slot shows the default factory bank and has no sample name.
        const std::uint32_t additional =
            mConfig.mOlderBrowser && mConfig.mAdditionalParams ? GetCurrentAdditionalParam() : kNoParam;
        if (additional != kNoParam)
        {
            // The slot's path isn't read in this case: the loaded fields are set to the default
            // factory bank, the lists are refilled, and no sample name is announced.
            if (GetParameterController(additional).GetValue() < 0.5f)
            {
                mLoadedKindPath = KindPath(true);
                mLoadedBank = mConfig.mDefaultBank;
                ShowBank(true, mConfig.mDefaultBank);
                RefreshLists(true, true, true, false);
                return;
            }
            // The loaded fields can still name the default bank from the branch above, left by a
            // slot that played a factory sound. They are replaced before this slot's path is read;
            // a path that isn't empty then overwrites them again.
            if (mLoadedBank == mConfig.mDefaultBank && mLoadedKindPath == KindPath(true))
            {
                mLoadedBank = "Factory";
                ShowBank(true, "Factory");
            }
        }
        // The call goes one level deep, since a path parameter isn't the selector. While the flag
        // is set, the older browser keeps the viewed bank instead of jumping to the sample's.
        mSelectorUpdate = true;
        UpdateViewFromModel(GetCurrentPathParam());
        mSelectorUpdate = false;
        return;
    }
    const bool current = paramId == GetCurrentPathParam();
    const bool cue = paramId == mConfig.mCueParam;
    if (!current && !cue)
    {
        // Another slot's sample: only its name is told.
        const auto& paths = mConfig.mSamplePathParams;
        const auto slot = std::find(paths.begin(), paths.end(), paramId);
        if (mConfig.mOlderBrowser && slot != paths.end())
        {
            // The index told is the position in the path list: the third path parameter reports 2.
            // "/S/F/A/Kick.wav" is told as "Kick", an empty path as "Empty".
            const std::string text = GenericPath(GetParameterController(paramId).GetDataAsText());
            mFileNameChangedOnIdx(text.empty() ? std::string("Empty") : fs::path(text).stem().generic_string(),
                                  static_cast<int>(slot - paths.begin()));
        }
        return;
    }
    const std::string text = GenericPath(GetParameterController(paramId).GetDataAsText());
    if (!text.empty())
    {
        const std::string root = SamplesFolderText();
        // With an error_code, fs::equivalent answers false instead of throwing when a folder
        // doesn't exist. A sample whose root can't be found thus counts as outside the samples
        // folder.
        std::error_code error;
        const bool inRoot = fs::equivalent(text.substr(0, std::min(text.size(), root.size())), root, error);
        // The older browser knows its sample by name only.
        (current ? mCurrentSamplePath : mCueSamplePath) =
            mConfig.mOlderBrowser ? fs::path(text).stem().generic_string() : text;
        // In the folder view the sample may lie deeper than the added folder, by the depth noted
        // when it was chosen. For "/M/Drums/808/Kick.wav" with depth 1, the parent is "808" and
        // one step up gives "/M/Drums", the path the folder list knows.
        fs::path bankFolder = fs::path(text).parent_path();
        if (mFolderView)
            for (std::int64_t i = 0; i < mSelectedDepth && bankFolder.has_parent_path(); ++i)
                bankFolder = bankFolder.parent_path();
        if (mFolderView)
        {
            // The folder view names a bank by its whole path, so the loaded bank must be a whole
            // path too for RefreshLists to match it.
            mLoadedBank = bankFolder.generic_string();
            mLoadedKindPath = bankFolder.parent_path().generic_string();
        }
        else
        {
            // "/S/F/A/Kick.wav" gives bank "A" and kind "F". With a bank subfolder "Sub",
            // "/S/F/Sub/A/Kick.wav" also gives "A", but one more level is climbed and the kind
            // becomes "F/Sub", the form used for comparing with KindPath.
            mLoadedBank = bankFolder.filename().generic_string();
            fs::path kind = bankFolder.parent_path();
            if (!mConfig.mBankSubfolder.empty())
                kind = kind.parent_path();
            mLoadedKindPath = mConfig.mBankSubfolder.empty()
                                  ? kind.filename().generic_string()
                                  : kind.filename().generic_string() + "/" + mConfig.mBankSubfolder;
        }
        // The older browser shows a sample from outside the samples folder
        // in the default factory bank.
        if ((mConfig.mOlderBrowser && !inRoot) ||
            (inRoot && mLoadedKindPath != KindPath(true) && mLoadedKindPath != KindPath(false)))
        {
            // The newer browser leaves a sample from outside the samples folder with the folder
            // names read above.
            mLoadedBank = mConfig.mDefaultBank;
            mLoadedKindPath = KindPath(true);
        }
    }
    else if (current)
    {
        // An empty path stands for the default sample of the default factory bank. If no default
        // sample is configured, the loaded bank stays as it was and the name shown is "Empty".
        if (!mConfig.mDefaultSample.empty())
        {
            mLoadedKindPath = KindPath(true);
            mLoadedBank = mConfig.mDefaultBank;
        }
        mCurrentSamplePath = mConfig.mDefaultSample;
    }
    // An emptied cue leaves the cue and the loaded bank as they were, so the
    // loaded sample keeps its highlight.
    if (cue)
    {
        // A cue with a path has by now replaced the loaded bank as well, so the highlight rule in
        // RefreshLists works with the cue's own bank. No file name is announced for a cue.
        RefreshLists(false, false, false, true);
        return;
    }
    // The two browsers part here: the newer one stays on the bank being viewed and renews just the
    // highlight, without refilling the sample list.
    if (mConfig.mOlderBrowser)
    {
        // The older browser shows the bank of the sample, unless a slot
        // change is being shown.
        if (!mSelectorUpdate || mConfig.mCurrentSampleParam == kNoParam)
            SelectBankOfSample();
        RefreshLists(false, false, true, false);
    }
    else
        RefreshLists(false, false, false, false);
    // The older browser already holds the stem. Taking it twice would cut too much: "Kick.808.wav"
    // gives "Kick.808", and a second pass would leave "Kick".
    std::string shown =
        mConfig.mOlderBrowser ? mCurrentSamplePath : fs::path(mCurrentSamplePath).stem().generic_string();
    if (shown.empty())
        shown = "Empty";
    mFileNameChanged(shown);
    if (mConfig.mOlderBrowser)
        mFileNameChangedOnIdx(shown, static_cast<int>(GetCurrentSlot()));
}

// ---- Owners of the lists ---------------------------------------------------------------------------------------

void NewSampleBrowser::OnBankSelected(const std::string& bank, bool factory)
{
    // Selecting a bank changes what is viewed; the parameter and the loaded fields stay as they
    // are until a sample is chosen.
    mViewedBank = bank;
    // The older browser's bank lists hold one kind each: the kind shown stays.
    if (!mConfig.mOlderBrowser)
    {
        mViewedKindPath = KindPath(factory);
        mViewedBankIsFactory = factory;
    }
    RefreshLists(false, false, true, false);
}

void NewSampleBrowser::FocusSampleList()
{
    if (mSampleList == nullptr || mSampleList->GetItemCount() == 0)
        return;
    // A negative index means that nothing is selected, and the first sample is taken. The count
    // was tested above, so row 0 exists.
    std::int64_t index = mSampleList->GetSelectedIndex(true);
    if (index < 0)
        index = 0;
    mSampleList->ItemClicked(mSampleList->GetItem(static_cast<std::size_t>(index)), true);
}

void NewSampleBrowser::FocusBankList()
{
    if (mCurrentBankList != nullptr)
        mCurrentBankList->TakeFocus();
}

void NewSampleBrowser::LoadSample(const std::string& path, bool emptyChoice, std::int64_t depth)
{
    // The depth is stored before the write, because UpdateViewFromModel climbs by it when it reads
    // the new path in the folder view.
    mSelectedDepth = depth;
    const std::string text = emptyChoice ? std::string() : path;
    // TakeKeyboardFocus makes the component want the focus again before it looks at visibility.
    // The test here keeps a load in a hidden browser, say through LoadNext, from undoing what Hide
    // did.
    if (WritePath(GetCurrentPathParam(), text) && isShowing())
        TakeKeyboardFocus();
}

void NewSampleBrowser::CueSample(const std::string& path, std::int64_t depth)
{
    mSelectedDepth = depth;
    // A browser without a cue parameter still notes the depth but writes nothing.
    if (mConfig.mCueParam == kNoParam)
        return;
    if (WritePath(mConfig.mCueParam, path) && isShowing())
        TakeKeyboardFocus();
}

void NewSampleBrowser::CloseBrowser(const std::string&)
{
    Hide();
    if (!mConfig.mOlderBrowser)
        mSampleDoubleClicked();
}

void NewSampleBrowser::DeleteSample(const std::string& path)
{
    // Only a file of the list shown can go: a path from elsewhere is refused.
    if (path.empty() || mSampleList == nullptr || mSampleList->FindItem(path) == nullptr || !IsRegularFile(path))
        return;
    std::error_code error;
    // fs::remove also answers false, without an error, when the file is already gone. That too
    // ends here, with no refill and no RemovedSample signal.
    if (!fs::remove(path, error) || error)
    {
        VLOG("sample", kLogError, "Cannot delete " + path + ": " + error.message());
        return;
    }
    // The refill is posted rather than done at once, so the list isn't rebuilt while the call that
    // asked for the deletion is still running. JUCE takes ownership of the message.
    postMessage(new NewSampleBrowserMessage(1));
    mRemovedSample(path);
}

void NewSampleBrowser::DeleteBank(const std::string& bank)
{
    // In the folder view the bank is the path of an added folder. It is taken out of the user
    // folder index, and this branch deletes nothing from the folder itself.
    if (mFolderView)
    {
        if (UserFolderIndex(mConfig.mSamplesFolder).Remove(bank))
            mRemovedFolder(bank);
        if (mViewedBank.find(bank) != std::string::npos)
            mViewedBank.clear();
        RefreshLists(true, true, true, false);
        if (bank == mLoadedBank || (mCurrentBankList != nullptr && mCurrentBankList->GetItemCount() == 0))
            mLoadedBank.clear();
        return;
    }
    // The name becomes part of a path that is deleted with everything in it. It must be a plain
    // name below a known samples folder, or the deletion would reach some other place.
    if (!IsPlainName(bank) || mConfig.mSamplesFolder.empty())
        return;
    // The older browser deletes from its user bank list only.
    if (mConfig.mOlderBrowser && mCurrentBankList != mFolderList)
        return;
    // The path is built with the user kind whatever is viewed. The name of a factory bank
    // therefore leads to no folder, unless a user bank has the same name.
    const std::string folder = BankFolder(KindPath(false), bank);
    if (!IsDirectory(folder))
        return;
    std::error_code error;
    fs::remove_all(folder, error);
    // After an error part of the bank may already be gone. The viewed and loaded fields are left
    // alone, and neither the message nor the signal is sent.
    if (error)
    {
        VLOG("sample", kLogError, "Cannot delete " + folder + ": " + error.message());
        return;
    }
    if (bank == mViewedBank && mConfig.mOlderBrowser)
    {
        ShowBank(false, mConfig.mDefaultUserBank);
        // The posted message makes the older browser call ViewFactoryBankList(0), which starts
        // from the selected row. Selecting the default user bank now keeps that call from going
        // back to the deleted one.
        mCurrentBankList->SelectItemByName(mConfig.mDefaultUserBank, false);
    }
    else if (bank == mViewedBank)
        ShowBank(true, mConfig.mDefaultBank);
    // This resets what the browser remembers, not the parameter, which keeps the path of the
    // deleted sample until another one is written.
    if (bank == mLoadedBank)
    {
        mLoadedKindPath = KindPath(true);
        mLoadedBank = mConfig.mDefaultBank;
        mCurrentSamplePath.clear();
    }
    postMessage(new NewSampleBrowserMessage(0));
    mRemovedFolder(folder);
}

// Kind 0 follows a deleted bank and refills the bank list by force, kind 1 follows a deleted
// sample and does so for the sample list. The older browser deletes from its user list alone, so
// it shows that list again.
void NewSampleBrowser::handleMessage(const juce::Message& message)
{
    const auto* own = dynamic_cast<const NewSampleBrowserMessage*>(&message);
    if (own == nullptr)
        return;
    if (own->mKind == 0 && mConfig.mOlderBrowser)
        ViewFactoryBankList(0);
    else if (own->mKind == 0)
        RefreshLists(true, false, true, false);
    else if (own->mKind == 1)
        RefreshLists(false, true, true, false);
}

// ---- Import -----------------------------------------------------------------------------------------------------

bool NewSampleBrowser::AddSample(const std::string& path, bool update, bool select)
{
    if (mConfig.mSamplesFolder.empty())
    {
        Refuse("SampleBrowser : sample root folder not defined.", "There is no samples folder.");
        return false;
    }
    if (mFolderView)
    {
        Refuse("Samples are imported into the banks, not into the folder view: " + path, "");
        return false;
    }
    // Outside sound design mode samples go into user banks, so a viewed factory bank gives way to
    // the default user bank. In that mode the viewed kind is kept, and a factory bank can take the
    // sample.
    if (!ReadModeMarkerFiles().mSoundDesignMode && mViewedKindPath != KindPath(false))
        ShowBank(false, mConfig.mDefaultUserBank);
    // A bank switched to above is shown whatever becomes of the copy.
    const auto refreshed = [this, update](bool imported) {
        if (update)
            RefreshLists(false, true, true, false);
        return imported;
    };
    const std::string bank = mViewedBank.empty() ? mConfig.mDefaultUserBank : mViewedBank;
    // A whole path, as the folder view uses for a bank, isn't a plain name and can't be joined
    // below the samples folder.
    if (!IsPlainName(bank))
    {
        VLOG("sample", kLogError, "Samples are imported into a bank of the samples folder, not into " + bank);
        return refreshed(false);
    }
    const fs::path source(path);
    const fs::path folder(BankFolder(mViewedKindPath, bank));
    try
    {
        // A folder that is already there is no error for create_directories, so the usual import
        // into an existing bank passes through here.
        fs::create_directories(folder);
    }
    catch (const fs::filesystem_error& failure)
    {
        // The copy below then says why nothing was imported.
        VLOG("sample", kLogError, "Cannot create directory " + folder.generic_string() + ": " + failure.what());
    }
    fs::path target;
    try
    {
        // Stem and extension are handed over apart, "Kick" and ".wav", so a name that has to
        // change can keep its extension.
        target = FreeName(folder, source.stem().string(), source.extension().string());
        // Never over another file, even one that appeared meanwhile.
        fs::copy_file(source, target, fs::copy_options::none);
    }
    catch (const fs::filesystem_error& failure)
    {
        // The target is declared outside the try block so that the log can name it. It is still
        // empty if the failure came before a name was found.
        const std::string log = "Cannot copy file " + path + " to " + target.generic_string() + ": " + failure.what();
        // The older element only logs it; the newer one tells the user too.
        if (mConfig.mOlderBrowser)
            VLOG("sample", kLogError, log);
        else
            Refuse(log, "");
        return refreshed(false);
    }
    // The depth is 0 because the copy lies directly in its bank's folder.
    if (select)
        LoadSample(target.generic_string(), false, 0);
    return refreshed(true);
}

bool NewSampleBrowser::AddFolder(const std::string& path, bool update)
{
    if (mConfig.mSamplesFolder.empty())
    {
        Refuse("SampleBrowser : sample root folder not defined.", "There is no samples folder.");
        return false;
    }
    // The folder view adds the folder by its path to the user folder index and copies nothing.
    // Outside it, the code further down makes a new user bank and copies the files.
    if (mFolderView && mSampleList != nullptr)
    {
        if (!IsDirectory(path))
        {
            VLOG("sample", kLogError, path + " is not a valid folder path.");
            return false;
        }
        mSampleList->SetFolder(path, update, false, false);
        std::string error;
        if (!UserFolderIndex(mConfig.mSamplesFolder).Add(path, &error))
        {
            Refuse(error, "The list of added folders can't be updated.");
            return false;
        }
        // The sample list was already filled from this path above, so the refresh below forces the
        // list of folders but leaves the sample rows alone.
        mViewedBank = path;
        RefreshLists(true, true, false, false);
        return true;
    }
    if (!IsDirectory(path))
    {
        VLOG("sample", kLogError, path + " is not a valid folder path.");
        return false;
    }
    // A path with a closing separator has no file name: "/x/Drums/" gives an empty one, and its
    // parent path then yields "Drums". Normalizing first also removes steps such as "/x/./Drums".
    const fs::path source = fs::path(path).lexically_normal();
    const std::string name = (source.has_filename() ? source : source.parent_path()).filename().string();
    if (!IsPlainName(name))
        return false;
    const fs::path user(SamplesFolderText() + "/" + KindPath(false));
    const fs::path bank = FreeName(user, name, "");
    // The older browser logs what fails and goes on with the import; the
    // newer one stops at a bank it can't make and tells the user.
    bool failed = false;
    // Notes and reports a failure, then answers whether the import must stop: true for the newer
    // browser, false for the older one.
    const auto fail = [&](const std::string& log) {
        failed = true;
        if (mConfig.mOlderBrowser)
            VLOG("sample", kLogError, log);
        else
            Refuse(log, "");
        return !mConfig.mOlderBrowser;
    };
    try
    {
        fs::create_directories(bank);
    }
    catch (const fs::filesystem_error& failure)
    {
        if (fail("Cannot create directory " + bank.generic_string() + ": " + failure.what()))
            return false;
    }
    try
    {
        // Only the files directly in the folder are looked at, without going into subfolders. An
        // entry whose status can't be read is skipped thanks to the error_code, where the throwing
        // form would end the whole loop.
        for (const fs::directory_entry& entry : fs::directory_iterator(source))
        {
            std::error_code statusError;
            if (!entry.is_regular_file(statusError) || mSampleList == nullptr ||
                !mSampleList->Accepts(entry.path().filename().string()))
                continue;
            std::error_code copyError;
            // A file that fails to copy is logged and remembered, and the loop goes on with the
            // next, so a bank can end up with a part of the files.
            fs::copy_file(entry.path(), bank / entry.path().filename(), fs::copy_options::none, copyError);
            if (copyError)
            {
                failed = true;
                VLOG("sample", kLogError,
                     "Cannot copy " + entry.path().string() + " to " + (bank / entry.path().filename()).string() +
                         ": " + copyError.message());
            }
        }
    }
    catch (const fs::filesystem_error& failure)
    {
        if (fail("Cannot read directory " + source.generic_string() + ": " + failure.what()))
            return false;
    }
    // The new bank is shown even after failed copies, since the files that did arrive are in it.
    ShowBank(false, bank.filename().string());
    if (update)
        RefreshLists(true, true, true, false);
    // One popup stands for all the failed files. The result is false as soon as one of them
    // failed, although the bank exists and is shown.
    if (failed && !mConfig.mOlderBrowser)
        ShowLoadingFailed("Some files of the folder could not be copied.");
    return !failed;
}

void NewSampleBrowser::AddMultipleSamples(const std::string& text)
{
    // The texts are handled in order, and a folder changes where later files go: for "Drums;a.wav"
    // AddFolder makes the new bank the viewed one, and AddSample then copies a.wav into it.
    const std::vector<std::string> texts = Split(text, ';');
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        const std::string& path = texts[i];
        if (IsDirectory(path))
            AddFolder(path, false);
        else if (IsRegularFile(path) && mSampleList != nullptr &&
                 mSampleList->Accepts(fs::path(path).filename().string()))
            AddSample(path, false, i + 1 == texts.size());
    }
    RefreshLists(true, true, true, false);
}

// ---- Stepping ---------------------------------------------------------------------------------------------------

void NewSampleBrowser::StepSample(int step, bool notify)
{
    // The older browser first goes back to the bank of the sample.
    if (mConfig.mOlderBrowser && (mViewedKindPath != mLoadedKindPath || mViewedBank != mLoadedBank))
    {
        SelectBankOfSample();
        RefreshLists(false, false, true, false);
    }
    if (mSampleList == nullptr || mCurrentBankList == nullptr)
        return;
    std::int64_t index = mSampleList->GetSelectedIndex(true);
    // Nothing selected often means that another bank is being viewed. The newer browser goes back
    // to the loaded sample's bank and looks again; if the index is still -1, a step of 1 leads to
    // the first sample.
    if (index < 0 && !mConfig.mOlderBrowser)
    {
        mViewedKindPath = mLoadedKindPath.empty() ? KindPath(true) : mLoadedKindPath;
        mViewedBank = mLoadedBank;
        mViewedBankIsFactory = mViewedKindPath == KindPath(true);
        FollowViewedKind();
        RefreshLists(true, true, true, false);
        index = mSampleList->GetSelectedIndex(true);
    }
    const auto banks = static_cast<std::int64_t>(mCurrentBankList->GetItemCount());
    // Clicking a bank brings in another set of samples through OnBankSelected. That is why the
    // number of samples below is asked for anew each time, while the number of banks is read once.
    const auto bankAt = [&](std::int64_t i) {
        mCurrentBankList->ItemClicked(mCurrentBankList->GetItem(static_cast<std::size_t>(i)), true);
    };
    const auto samples = [&] { return static_cast<std::int64_t>(mSampleList->GetItemCount()); };
    const auto sampleAt = [&](std::int64_t i) {
        // An index outside the list does nothing, so callers may pass 0 or samples() - 1 even for
        // an empty list.
        if (i >= 0 && i < samples())
        {
            mSampleList->ItemClicked(mSampleList->GetItem(static_cast<std::size_t>(i)), notify);
            mSampleList->SetSelectedIndex(i, true);
        }
    };
    // With no banks to move to, the step stays in the sample list and stops at either end.
    if (banks == 0)
    {
        sampleAt(index + step);
        return;
    }
    if (index + step < 0)
    {
        // The previous bank (the first when none is, the last after the
        // first), then further back, without wrapping, past empty ones.
        std::int64_t bank = mCurrentBankList->GetSelectedIndex(true);
        // With 4 banks, bank 2 leads to 1, bank 0 leads to 3, and no selection (-1) leads to 0.
        bank = bank < 0 ? 0 : (bank == 0 ? banks - 1 : bank - 1);
        bankAt(bank);
        for (std::int64_t tries = 0; samples() == 0 && bank > 0 && tries < banks; ++tries)
            bankAt(--bank);
        const std::int64_t shown = mSampleList->GetSelectedIndex(true);
        // Going backwards enters the bank at its end. If the banks tried were all empty, samples()
        // - 1 is -1, which sampleAt ignores.
        sampleAt(!mConfig.mOlderBrowser && shown > 0 ? shown : samples() - 1);
    }
    else if (index + step >= samples())
    {
        // The next bank (the first when none is), wrapping, passing over empty ones.
        mCurrentBankList->SelectRelative(1, true, true);
        for (std::int64_t tries = 0; samples() == 0 && tries < banks; ++tries)
            mCurrentBankList->SelectRelative(1, true, true);
        const std::int64_t shown = mSampleList->GetSelectedIndex(true);
        // If the newer browser finds a sample already highlighted in the bank it enters, it goes
        // on from there: of 5 samples, 1 leads to 2 and 4 wraps to 0. The count is tested first
        // because the remainder by 0 is undefined.
        sampleAt(!mConfig.mOlderBrowser && shown >= 0 && samples() > 0 ? (shown + 1) % samples() : 0);
    }
    else
        sampleAt(index + step);
}

void NewSampleBrowser::LoadInSampleRoot(const std::string& text)
{
    // Exactly two parts are accepted: "A/Kick.wav" passes this test, "Kick.wav" and "A/b/Kick.wav"
    // don't.
    const std::vector<std::string> texts = Split(text, '/');
    // Bank and sample are names inside the samples folder, never paths.
    if (texts.size() != 2 || !IsPlainName(texts[0]) || texts[1].find('\\') != std::string::npos || texts[1] == ".." ||
        texts[1] == ".")
        return;
    OnBankSelected(texts[0], mConfig.mOlderBrowser ? mViewedKindPath == KindPath(true) : true);
    // The default sample is stored as an empty path, so its name is turned into the empty choice
    // rather than written.
    const bool isDefault = texts[1] == mConfig.mDefaultSample;
    LoadSample(texts[1], isDefault, 0);
}

// ---- Showing and keys -------------------------------------------------------------------------------------------

void NewSampleBrowser::Show()
{
    if (mConfig.mOlderBrowser)
    {
        // A holder takes over the showing, as it does in Hide, and the browser's own steps below
        // are left out.
        if (mHolder != nullptr)
        {
            mHolder->Show();
            return;
        }
        // Once visible its bank list takes the keyboard, so Up and Down step through banks.
        PrepareShowing();
        SmartComponent::Show();
        FocusBankList();
        return;
    }
    // The newer browser opens at the loaded sample's bank each time, or with the factory kind when
    // none is loaded, whatever was viewed before.
    mViewedKindPath = mLoadedKindPath.empty() ? KindPath(true) : mLoadedKindPath;
    mViewedBank = mLoadedBank;
    mViewedBankIsFactory = mViewedKindPath == KindPath(true);
    FollowViewedKind();
    // Both lists are forced to refill, as the folders may have changed while the browser was
    // hidden.
    RefreshLists(true, true, true, false);
    FocusBankList();
    SmartComponent::Show();
    // This has to follow Show, because the focus is grabbed only from a visible component. It also
    // takes the focus from the bank list, so keys arrive at the browser itself.
    TakeKeyboardFocus();
}

void NewSampleBrowser::PrepareShowing()
{
    // The older browser goes on with the bank it showed last.
    if (mViewedKindPath.empty() || mViewedBank.empty())
        SelectBankOfSample();
    RefreshLists(true, true, true, false);
}

void NewSampleBrowser::TakeKeyboardFocus()
{
    // Hide switches this off, so it has to be switched on again before the focus can be grabbed.
    setWantsKeyboardFocus(true);
    if (isShowing())
        grabKeyboardFocus();
}

void NewSampleBrowser::Hide()
{
    if (mHolder != nullptr)
    {
        mHolder->Hide();
        return;
    }
    // A hidden browser must not be given the keyboard; the constructor and TakeKeyboardFocus are
    // where this is switched on.
    setWantsKeyboardFocus(false);
    SmartComponent::Hide();
}

bool NewSampleBrowser::keyPressed(const juce::KeyPress& key)
{
    // The older browser steps with Up and Down only.
    if (mConfig.mOlderBrowser)
    {
        // isKeyCode compares the key without its modifiers, so Shift or Ctrl with an arrow steps
        // as well.
        const bool up = key.isKeyCode(juce::KeyPress::upKey);
        if (!up && !key.isKeyCode(juce::KeyPress::downKey))
            return false;
        StepSample(up ? -1 : 1, false);
        return true;
    }
    // Escape hides, then goes on like any other key: no rule below takes it, so
    // the host and the enclosing components still see it.
    if (key.isKeyCode(juce::KeyPress::escapeKey))
        Hide();
    // In the folder view the sample list decides about each key, and its answer is passed on. This
    // includes Escape, after the browser has been hidden.
    if (mFolderView && mSampleList != nullptr)
        return mSampleList->keyPressed(key);
    if (key.isKeyCode(juce::KeyPress::returnKey))
    {
        FocusSampleList();
        return true;
    }
    // Right uses a step of 0, which clicks the selected sample again. The keys pass notify as
    // false, unlike the LoadPrevious and LoadNext slots.
    if (key.isKeyCode(juce::KeyPress::upKey))
        StepSample(-1, false);
    else if (key.isKeyCode(juce::KeyPress::rightKey))
        StepSample(0, false);
    else if (key.isKeyCode(juce::KeyPress::downKey))
        StepSample(1, false);
    else
        return false;
    return true;
}
} // namespace Veloran::JuceVeloranLib
