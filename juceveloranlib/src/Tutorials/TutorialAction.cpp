/*
 * Runs guided tutorials over the editor: it reads them from the tutorials folder, lists them by
 * category and walks the user through one of them step by step. A request by name or id waits for
 * a confirmation when the preset has unsaved edits, then closes the running tutorial and loads the
 * new one. Loading copies the steps; showing a step applies its preset, parameter values and
 * signals before the overlay, texts and buttons change. The components are looked up once the GUI
 * is loaded, so no step can be shown before that.
 */
#include "juceveloranlib/src/Tutorials/TutorialAction.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/AdapterArguments.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "juceveloranlib/src/Preset/IPresetBrowserLoader.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "juceveloranlib/src/Tutorials/TutoFocusComponent.h"
#include "juceveloranlib/src/Tutorials/TutoListComponent.h"
#include "juceveloranlib/src/Tutorials/TutoTextDisplay.h"
#include "juceveloranlib/src/actions/MultipleStepComponentAnimator.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/windows/MessagePopup.h"
#include "juceveloranlib/src/windows/TopLevelComponent.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kChannel = "gui";

// The folder of the build context wins over the shared Resources singleton. Callers append
// "gui_xml/tutorials" without adding a separator, so the returned path has to end with one.
std::string ResourcesFolder(const UI::UIBuilder& builder)
{
    const std::string& folder = builder.GetBuildContext().mResourcesFolder;
    if (!folder.empty())
        return folder;
    return CSingleton<Resources>::GetInstance()->GetResourcesFolder();
}

std::vector<std::string> SplitFields(const std::string& text, char separator)
{
    return ActionSupport::Split(text, separator);
}

// Parses one number. ConvertNumberArgument reports a failure as a text and success as null; the
// text becomes an exception, which SendPreSignal catches and turns into a failed step.
template <class T>
T Convert(const std::string& field)
{
    T value{};
    if (const char* error = UI::ConvertNumberArgument(field, value))
        throw std::invalid_argument(error);
    return value;
}

// Text passes through unparsed; if constexpr keeps Convert from being instantiated for
// std::string.
template <class T>
T ConvertField(const std::string& field)
{
    if constexpr (std::is_same_v<T, std::string>)
        return field;
    else
        return Convert<T>(field);
}

// Builds the typed arguments in field order: for a tuple of int and float, the fields "3" and
// "0.5" give {3, 0.5f}. The fields need at least as many entries as the tuple has elements, since
// operator[] checks nothing.
template <class Tuple, std::size_t... I>
Tuple ConvertFields(const std::vector<std::string>& fields, std::index_sequence<I...>)
{
    return Tuple{ConvertField<std::tuple_element_t<I, Tuple>>(fields[I])...};
}

// A slot or a pop-up button runs from an event of the editor: a failing step
// is logged there instead of leaving the handler.
void Guarded(const std::function<void()>& work)
{
    // Only exceptions derived from std::exception stop here; anything else thrown still leaves the
    // handler.
    try
    {
        work();
    }
    catch (const std::exception& error)
    {
        VLOG(kChannel, kLogError, "Tutorials - ", error.what());
    }
}

// Walks the tree depth first, so a top-level component is listed before those nested inside it.
// The component passed in is not tested itself, only its descendants.
void CollectTopLevels(juce::Component& component, std::vector<ZTopLevelComponent*>& found)
{
    for (juce::Component* child : component.getChildren())
    {
        if (auto* topLevel = dynamic_cast<ZTopLevelComponent*>(child))
            found.push_back(topLevel);
        CollectTopLevels(*child, found);
    }
}
} // namespace

// The ids go to the IViewControlled base, which is why Create has to read the tutorial files
// before it can construct the object. Signals are registered by the address of members and slots
// capture this, so the object must not move.
TutorialAction::TutorialAction(const std::string& name, IPresetManager* presetManager, UI::UIBuilder& builder,
                               const std::vector<std::uint32_t>& ids, std::vector<Tutorial> tutorials,
                               bool hasCategories)
    : NonVisualAction(name), IViewControlled(builder.GetBuildContext().mControllerGenerator, ids, nullptr),
      mPresetManager(presetManager), mBuilder(builder), mTutorials(std::move(tutorials)), mHasCategories(hasCategories)
{
    mListTitle = std::string("Explore The ") + (IsEffectInstrument(OwnInstrumentIndex) ? "Effect" : "Instrument");
    mTutorialsFolder = ResourcesFolder(builder) + "gui_xml/tutorials";
    RegisterSignal("TutoLaunched", &mLaunchedSignal);
    RegisterSignal("TutoLaunchedVoid", &mLaunchedVoidSignal);
    RegisterSignal("TutoHelpLaunched", &mHelpLaunchedSignal);
    RegisterSignal("TutoClosedVoid", &mClosedVoidSignal);
    // Does nothing when the help tutorial is unknown or already running, so a repeated trigger
    // does not restart it at its first step.
    RegisterSlot("LoadTutoHelp", std::function<void()>([this] {
                     Guarded([this] {
                         const std::int32_t id = GetTutoIdFromName(mHelpTutoName);
                         if (id == -1 || id == mCurrentTutoId)
                             return;
                         CloseTuto();
                         LoadTuto(id);
                     });
                 }));
    RegisterSlot("CloseTutoHelp", std::function<void()>([this] {
                     const std::int32_t id = GetTutoIdFromName(mHelpTutoName);
                     // An unknown name gives -1 and mCurrentTutoId is -1 after a close, so without
                     // the first test the two would match. A tutorial other than the help one
                     // keeps running.
                     if (id != -1 && id == mCurrentTutoId)
                         CloseTuto();
                 }));
    RegisterSlot("CloseTuto", std::function<void()>([this] {
                     if (mLaunched)
                         CloseTuto();
                 }));
}

TutorialAction::~TutorialAction() = default;

// Collects the tutorials and the parameters their steps edit, then builds the action bound to
// those parameters. The id list has a fixed layout: the host parameter first, the tutorial
// parameters after it.
std::unique_ptr<TutorialAction> TutorialAction::Create(const XmlTools::Node* node, const std::string& name,
                                                       UI::UIBuilder& builder)
{
    const bool launchFirstTime = ActionSupport::BoolAttribute(node, "launch-first-time", name, builder, false);
    IPresetManager* presetManager = builder.GetPresetManager();
    if (presetManager != nullptr)
    {
        float stored = 0.0f;
        // The attribute counts only while no preference is stored. Once a value exists, for
        // instance the 0 that ShowFirstStartTour writes, it is kept on later launches.
        if (!presetManager->GetPreferenceValue(kStartPreference, stored, 0))
            presetManager->SetPreferenceValue(kStartPreference, launchFirstTime ? 1.0f : 0.0f, false, 0);
    }
    std::vector<TutorialFileEntry> entries;
    FindTutorialFiles(ResourcesFolder(builder) + "gui_xml/tutorials", entries);
    std::vector<Tutorial> tutorials;
    bool hasCategories = false;
    std::vector<std::int32_t> found;
    GetTutosAndParams(entries, tutorials, hasCategories, found, builder, name);
    // Several steps may edit the same parameter; unique removes only neighbouring duplicates,
    // hence the sort: 7, 3, 7 becomes 3, 7.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());

    std::vector<std::uint32_t> ids;
    std::uint32_t hostParam = kNoParam;
    if (node->first_attribute("param") != nullptr)
        hostParam =
            UI::GetParamIdFromAttribute(node, name, node->first_attribute("param"), builder.GetBuildContext()).mId;
    if (hostParam == kNoParam && builder.ToleratesMissingComponents())
        hostParam = 0;
    // Pushed even when it is kNoParam, because UpdateViewFromModel takes index 0 for the host
    // parameter. Leaving it out would put a tutorial parameter in that place.
    ids.push_back(hostParam);
    for (std::int32_t id : found)
        ids.push_back(static_cast<std::uint32_t>(id));
    return std::make_unique<TutorialAction>(name, presetManager, builder, ids, std::move(tutorials), hasCategories);
}

void TutorialAction::GetTutosAndParams(const std::vector<TutorialFileEntry>& entries, std::vector<Tutorial>& tutorials,
                                       bool& hasCategories, std::vector<std::int32_t>& paramIds, UI::UIBuilder& builder,
                                       const std::string& componentName)
{
    std::string presetsRoot = GetPresetsFolderPath();
    // An empty root stays empty; adding the slash to it would turn it into the root of the file
    // system.
    if (!presetsRoot.empty() && presetsRoot.back() != '/')
        presetsRoot += '/';
    const TutorialReadContext read{builder.GetBuildContext(), componentName, presetsRoot};
    ReadTutorialFiles(entries, tutorials, hasCategories, paramIds, read);
}

// Reads the files again and refills the list. The parameter ids found are dropped because the
// controllers were bound in the constructor, so a step that edits a newly added parameter stops in
// ExecuteAction. A running tutorial goes on with its own copy of the steps.
void TutorialAction::ReloadTutos(UI::UIBuilder& builder)
{
    mTutorials.clear();
    std::vector<TutorialFileEntry> entries;
    FindTutorialFiles(mTutorialsFolder, entries);
    std::vector<std::int32_t> unused;
    GetTutosAndParams(entries, mTutorials, mHasCategories, unused, builder, mName);
    FillList();
}

// The id is the position in mTutorials and holds only until the next ReloadTutos. When two
// tutorials share a name the first one wins, and a miss is logged as an error, even for a caller
// that merely probes.
std::int32_t TutorialAction::GetTutoIdFromName(const std::string& name) const
{
    for (std::size_t i = 0; i < mTutorials.size(); ++i)
        if (mTutorials[i].mName == name)
            return static_cast<std::int32_t>(i);
    VLOG(kChannel, kLogError, "Tutorials - [GetTutoIdFromName] Couldn't load Tutorial ", name);
    return -1;
}

std::vector<std::string> TutorialAction::GetTutoNames() const
{
    std::vector<std::string> names;
    for (const Tutorial& tutorial : mTutorials)
        names.push_back(tutorial.mName);
    return names;
}

// Categories keep the order in which they first appear, which a sorted map would lose. Tutorials
// t1, t2, t3 in categories B, A, B give B with t1 and t3, then A with t2.
std::vector<std::pair<std::string, std::vector<std::string>>> TutorialAction::GetTutosByCategory() const
{
    std::vector<std::pair<std::string, std::vector<std::string>>> categories;
    for (const Tutorial& tutorial : mTutorials)
    {
        auto found = std::find_if(categories.begin(), categories.end(),
                                  [&](const auto& entry) { return entry.first == tutorial.mCategory; });
        // The insertion may reallocate the vector, so the iterator is replaced by the one insert
        // returns.
        if (found == categories.end())
            found = categories.insert(categories.end(), {tutorial.mCategory, {}});
        found->second.push_back(tutorial.mName);
    }
    return categories;
}

UI::SmartComponent* TutorialAction::FindNamed(const std::string& name) const
{
    return mBuilder.FindComponent(name);
}

void TutorialAction::FillList()
{
    if (mList == nullptr)
        return;
    for (const auto& [category, names] : GetTutosByCategory())
        mList->SetCategory(category, names);
    mList->LayOut();
}

// Resolves the components by name, then fills the list and offers the first tour. The lookups come
// first because ReloadTutos fills mList and the tour needs its popup.
void TutorialAction::onAllGUILoaded()
{
    const bool tolerant = mBuilder.ToleratesMissingComponents();
    // A component of the wrong type counts as missing too, as the dynamic_cast gives null. A
    // tolerant builder leaves such pointers null, which is why the other methods test them before
    // use.
    const auto require = [tolerant](bool present, const std::string& message) {
        if (!present && !tolerant)
            VELORAN_THROW(message);
    };
    mFocus = dynamic_cast<TutoFocusComponent*>(FindNamed(mName + "_Focus"));
    require(mFocus != nullptr, "TutoFocusComponent " + mName + "_Focus not found .");
    mMainPanel = FindNamed(mName + "_Main");
    require(mMainPanel != nullptr, "Tuto_ " + mName + " not found .");
    mList = dynamic_cast<TutoListComponent*>(FindNamed("Tuto_List"));
    require(mList != nullptr, "Tuto_List not found .");
    mTextDisplay = dynamic_cast<TutoTextDisplay*>(FindNamed(mName + "_TextDisplay"));
    require(mTextDisplay != nullptr, "TutoTextDisplay " + mName + "_TextDisplay not found.");
    mTitle = FindNamed(mName + "_Title");
    require(mTitle != nullptr, "TutoTitle " + mName + "_Title not found.");
    mTextViewport = dynamic_cast<ZoomableComponent*>(FindNamed("Tuto Text Viewport"));
    require(mTextViewport != nullptr, "Tuto Text Viewport from tuto-gui-generated not found.");

    // Emptied first so that a second call does not list an animator twice.
    mAnimators.clear();
    for (const auto& [name, action] : mBuilder.GetBuildContext().mNamedActions)
        if (auto* animator = dynamic_cast<MultipleStepComponentAnimator*>(action))
            mAnimators.push_back(animator);
    ReloadTutos(mBuilder);
    if (mFocus != nullptr && mBuilder.GetRootComponent() != nullptr)
    {
        std::vector<ZTopLevelComponent*> topLevels;
        CollectTopLevels(*mBuilder.GetRootComponent(), topLevels);
        mFocus->SetTopLevelComponents(topLevels);
    }
    ShowFirstStartTour();
}

// Returns true only when the popup was shown. The preference must be above 0 and the edited preset
// must not come from a host state, so reopening a saved session does not bring up the welcome.
bool TutorialAction::ShowFirstStartTour()
{
    if (mPresetManager == nullptr)
        return false;
    float start = 0.0f;
    if (!mPresetManager->GetPreferenceValue(kStartPreference, start, 0))
        start = 0.0f;
    if (start <= 0.0f || mPresetManager->GetEditedPreset().mId.mFromHostState)
        return false;
    const std::string popupName = std::string("First Start ") + "MessagePopup";
    auto* popup = dynamic_cast<MessagePopup*>(FindNamed(popupName));
    if (popup == nullptr)
        throw std::runtime_error("Mandatory component " + popupName + " not found");
    popup->Reset();
    popup->SetTitle("Welcome");
    popup->SetMessage("Hello! Thank you for installing this Veloran plugin. Would you like to take a quick tour of "
                      "some of its features?");
    // The popup may outlive the toolbar. The SafePointer turns null when the toolbar is deleted,
    // and "Yes" then does nothing but return.
    juce::Component::SafePointer<UI::SmartComponent> toolbar(FindNamed("ToolbarPreset"));
    popup->SetButton(
        0, "Yes",
        [toolbar] {
            if (auto* signals = dynamic_cast<UI::Signals*>(toolbar.getComponent()))
            {
                UI::SignalSlotEntry entry;
                if (signals->GetSignal("TutoClicked", entry) && entry.mSignature == UI::e_void_void)
                    UI::EmitSignal(boost::any_cast<UI::SignalType<UI::e_void_void>*>(entry.mValue));
            }
            return true;
        },
        true, true);
    popup->SetButton(
        1, "No", [] { return true; }, true, true);
    auto* parent = popup->findParentComponentOfClass<UI::SmartComponent>();
    if (parent == nullptr)
        return false;
    // Cleared before the user answers, so the offer is not repeated even if neither button is
    // pressed. The return above, for a popup without a parent, leaves it set for a later load.
    mPresetManager->SetPreferenceValue(kStartPreference, 0.0f, true, 0);
    popup->Show();
    // Relative to the parent: a popup 400 wide in a parent 1000 wide gets x = 300.
    popup->setTopLeftPosition((parent->getWidth() - popup->getWidth()) / 2,
                              (parent->getHeight() - popup->getHeight()) / 2);
    return true;
}

// Follows the host parameter only, the one Create put at index 0. Its text becomes the name of the
// help tutorial, which the LoadTutoHelp and CloseTutoHelp slots look up.
void TutorialAction::UpdateViewFromModel(std::uint32_t paramId)
{
    if (GetParamCount() == 0 || paramId != GetParamIdFromIdx(0) || paramId == kNoParam)
        return;
    IParameterController& controller = GetParameterController(paramId);
    const std::vector<std::string> items = controller.GetItemTexts();
    const std::int32_t index = controller.GetDiscreteValueIndex();
    // The index is checked against the item texts because it can lie outside them; the
    // controller's own value text is used then.
    std::string host = index >= 0 && static_cast<std::size_t>(index) < items.size()
                           ? items[static_cast<std::size_t>(index)]
                           : controller.GetValueText();
    // A text that contains one of these names, say with a version behind it, is reduced to the
    // bare name, since GetTutoIdFromName compares whole names.
    for (const char* known : {"Ableton Live", "Cakewalk", "Steinberg Cubase"})
        if (host.find(known) != std::string::npos)
        {
            host = known;
            break;
        }
    mHelpTutoName = host;
    if (mList == nullptr)
        return;
    for (const auto& [category, names] : GetTutosByCategory())
        if (category == "Routing Help")
            mList->SetCategory(category, names);
    mList->LayOut();
}

void TutorialAction::SwitchPresetLibraryOff()
{
    if (auto* button = dynamic_cast<Button*>(FindNamed("Toolbar_Preset_Lib")))
        button->SetToggleState(false);
}

// Fills the popup before showing it; Reset comes first so that nothing from an earlier use
// remains, such as a second button. Throws when no MessagePopup has that name.
void TutorialAction::ShowPopup(const std::string& name, const std::string& title, const std::string& message,
                               std::function<bool()> ok, bool withCancel, bool keepOpen)
{
    auto* popup = dynamic_cast<MessagePopup*>(FindNamed(name));
    if (popup == nullptr)
        throw std::runtime_error("Mandatory component " + name + " not found");
    popup->Reset();
    popup->SetTitle(title);
    popup->mKeepOpenOnOutsideClick = keepOpen;
    popup->SetMessage(message);
    popup->SetButton(0, "Ok", std::move(ok), true, true);
    if (withCancel)
        popup->SetButton(
            1, "Cancel", [] { return true; }, true, true);
    popup->Show();
}

// An unknown name leaves a running tutorial alone and shows an error instead, whose button also
// switches off the preset library.
void TutorialAction::RequestTutoByName(const std::string& name)
{
    const std::int32_t id = GetTutoIdFromName(name);
    if (id != -1)
    {
        RequestTuto(id);
        return;
    }
    ShowPopup(
        "MessagePopup", "Error", "Error while loading Tutorial : " + name,
        [this] {
            SwitchPresetLibraryOff();
            return true;
        },
        false, true);
}

// With unsaved edits nothing is closed or loaded until the user confirms, so "Cancel" leaves both
// the preset and a running tutorial as they are.
void TutorialAction::RequestTuto(std::int32_t id)
{
    if (mPresetManager != nullptr && mPresetManager->IsModified())
    {
        ShowPopup(
            "MessagePopup", "Warning",
            "Launching tutorial will override your current preset. Make sure you have saved your modifications "
            "before continuing.",
            [this, id] {
                // The id was taken when the popup opened and the list may have been reloaded
                // since; LoadTuto checks its range again.
                Guarded([this, id] {
                    SwitchPresetLibraryOff();
                    CloseTuto();
                    LoadTuto(id);
                });
                return true;
            },
            true, true);
        return;
    }
    CloseTuto();
    LoadTuto(id);
}

// Announces the launch, suspends the animators until CloseTuto resumes them, and shows the first
// step. It does not close a running tutorial, so callers run CloseTuto first.
bool TutorialAction::LoadTuto(std::int32_t id)
{
    // A stale id (the list reloaded meanwhile) launches nothing.
    if (id < 0 || static_cast<std::size_t>(id) >= mTutorials.size())
        return false;
    UI::EmitSignal(&mLaunchedSignal, 1);
    UI::EmitSignal(&mLaunchedVoidSignal);
    for (MultipleStepComponentAnimator* animator : mAnimators)
        animator->SetSuspended(true);
    mLaunched = true;
    mCurrentTutoId = id;
    // A copy, so that mCurrentStep, which points into it, survives a ReloadTutos that empties
    // mTutorials. With mCurrentStep null, ShowStep starts at index 0 whatever mStepIndex still
    // holds.
    mRunningSteps = mTutorials[static_cast<std::size_t>(id)].mSteps;
    mCurrentStep = nullptr;
    if (GetTutoIdFromName(mHelpTutoName) == id)
        UI::EmitSignal(&mHelpLaunchedSignal);
    if (mMainPanel != nullptr && mFocus != nullptr && mList != nullptr && mTitle != nullptr)
    {
        mFocus->setVisible(true);
        mFocus->setWantsKeyboardFocus(true);
        mMainPanel->setVisible(true);
        mTitle->SetText(GetTutoDisplayName(mTutorials[static_cast<std::size_t>(id)].mName));
        mTitle->repaint();
    }
    return ShowStep(true);
}

// Moves one step on or back and shows it; past either end the tutorial closes. Returns false when
// a needed component is missing or the step's action fails.
bool TutorialAction::ShowStep(bool forward)
{
    if (mFocus == nullptr || mMainPanel == nullptr || mList == nullptr)
        return false;
    if (mTextViewport != nullptr)
        mTextViewport->GetViewport().setViewPosition(0, 0);
    for (ZTopLevelComponent* topLevel : mFocus->GetTopLevelComponents())
        if (topLevel != nullptr && topLevel->isVisible())
            topLevel->Hide();
    if (mRunningSteps.empty())
        return CloseTuto();
    std::size_t index = 0;
    // Going back from step 0 wraps to the largest size_t, so the range test below catches both
    // ends: with 5 steps, forward from 4 gives 5 and closes as well.
    if (mCurrentStep != nullptr)
        index = forward ? mStepIndex + 1 : mStepIndex - 1;
    if (index >= mRunningSteps.size())
        return CloseTuto();
    mStepIndex = index;
    mCurrentStep = &mRunningSteps[index];
    const bool last = index + 1 == mRunningSteps.size();
    // The same button ends the tutorial: on the last step, going forward leaves the range and
    // closes it. The label is written for each step so that it returns to normal after going back.
    if (UI::SmartComponent* next = mList->GetNextButton())
        next->SetText(last ? std::string("Close") : mList->GetNextLabel());
    // The action runs before the overlay changes. If it fails, the zones and texts of the previous
    // step stay, although mStepIndex already names the new one.
    if (!ExecuteAction(*mCurrentStep))
        return false;

    const TutorialScreen& screen = mCurrentStep->mScreen;
    mFocus->SetZones(screen.mZones);
    mFocus->UpdateFocusZones();
    mFocus->repaint();
    mFocus->SetTooltips(screen.mTooltips);
    std::vector<UI::SmartComponent*> focused;
    for (const std::string& name : SplitFields(screen.mComponents, ';'))
        if (UI::SmartComponent* component = FindNamed(name))
            focused.push_back(component);
    // Names that match no component were skipped above, so the list may be empty. The zones are
    // updated again because the first update ran before these components were set.
    mFocus->SetFocusedComponents(focused);
    mFocus->UpdateFocusZones();

    // Steps with any other condition hide the button.
    if (UI::SmartComponent* next = mList->GetNextButton())
        next->setVisible(screen.mCondition == static_cast<std::int32_t>(TutoCondition::kNext));
    if (UI::SmartComponent* previous = mList->GetPreviousButton())
        previous->setVisible(index != 0);
    // Hidden while the texts are replaced and laid out, and shown again only afterwards.
    UI::SmartComponent* textBox = mList->GetTextBox();
    if (textBox != nullptr)
        textBox->setVisible(false);
    if (mTextDisplay != nullptr)
    {
        mTextDisplay->SetTexts(screen.mTexts);
        mTextDisplay->LayOut();
    }
    if (textBox != nullptr)
        textBox->setVisible(true);
    // Counts from 1 for the reader: index 1 of 5 steps shows "2/5".
    if (UI::SmartComponent* steps = mList->GetStepsLabel())
        steps->SetText(std::to_string(index + 1) + "/" + std::to_string(mRunningSteps.size()));
    return true;
}

// Also runs when no tutorial is open, since RequestTuto calls it before each load, so listeners
// may get a close without a launch before it. Always returns true.
bool TutorialAction::CloseTuto()
{
    UI::EmitSignal(&mLaunchedSignal, 0);
    UI::EmitSignal(&mClosedVoidSignal);
    for (MultipleStepComponentAnimator* animator : mAnimators)
        animator->SetSuspended(false);
    // Reset before the steps are cleared, because it points into mRunningSteps.
    mCurrentStep = nullptr;
    mRunningSteps.clear();
    if (mMainPanel != nullptr && mFocus != nullptr)
    {
        mFocus->setVisible(false);
        mMainPanel->setVisible(false);
        mFocus->setWantsKeyboardFocus(false);
    }
    mCurrentTutoId = -1;
    return true;
}

// Applies the preset, then the parameter values, then the signals, so that the later ones act on
// the loaded preset. The first failure stops the step, and what was already applied is not undone.
bool TutorialAction::ExecuteAction(const TutorialStep& step)
{
    if (!step.mPreset.empty())
    {
        IPresetBrowserLoader* loader =
            mPresetManager != nullptr ? mPresetManager->GetPresetBrowserController() : nullptr;
        if (loader == nullptr)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        if (!loader->LoadPresetFromPath(false, 0, TutorialPresetPath(step.mPreset), 3))
        {
            VLOG(kChannel, kLogError, "Tutorials - [ExecuteAction] Couldn't load preset ", step.mPreset);
            return false;
        }
    }
    for (const TutorialParamValue& value : step.mParamValues)
    {
        const auto id = static_cast<std::uint32_t>(value.mParamId);
        float normalized = value.mValue;
        // A parameter that a reload brought in has no controller: the step stops there.
        if (GetParamIdxFromId(id) < 0)
        {
            VLOG(kChannel, kLogError, "Tutorials - [ExecuteAction] Parameter not bound: ", value.mParamId);
            return false;
        }
        if (value.mMapped)
        {
            IParameterController& controller = GetParameterController(id);
            const std::int32_t count = controller.GetParamNbDiscreteValues();
            // Discrete values are indices spread evenly over 0 to 1: index 4 of 9 values gives 4 /
            // 8 = 0.5, and 4.7 is cut to 4 first. A single value gives 0 to avoid dividing by
            // zero; without discrete values the parameter's mapping converts.
            if (count > 0)
                normalized = count - 1 == 0 ? 0.0f
                                            : static_cast<float>(static_cast<std::int32_t>(value.mValue)) /
                                                  static_cast<float>(count - 1);
            else
                normalized = controller.GetParamMapping().MappedToNormalized(value.mValue);
        }
        ActionSupport::EditValue(*this, id, normalized, false);
    }
    for (const PreSignal& signal : step.mPreSignals)
        if (!SendPreSignal(signal))
            return false;
    return true;
}

// Makes a pre-action signal on demand from its name, the prefix followed by the kind of signature.
// Returns false for a name without the prefix or with an unknown kind.
bool TutorialAction::CreateSignal(const std::string& name)
{
    if (name.compare(0, std::char_traits<char>::length(kPreActionPrefix), kPreActionPrefix) != 0)
        return false;
    const std::string kind = name.substr(std::char_traits<char>::length(kPreActionPrefix));
    for (std::int32_t code = 0; code < UI::kSignalSignatureCount; ++code)
    {
        if (std::string(UI::SignalSignatureNames[static_cast<std::size_t>(code)].substr(7)) != kind)
            continue;
        // Turns the runtime code into a compile-time constant so that the signal gets its exact
        // type. RegisterSignal receives a plain pointer, and mPreActionSignals keeps the object
        // alive behind it.
        return UI::SignalConnector::CallWithSignature(code, [&](auto tag) {
            constexpr UI::SignalSignature kCode = decltype(tag)::value;
            auto signal = std::make_shared<UI::SignalType<kCode>>();
            RegisterSignal(name, signal.get());
            mPreActionSignals[static_cast<std::size_t>(code)] = signal;
            return true;
        });
    }
    return false;
}

// Sends one value to a slot of another component: the slot's signature decides how the text is
// split and parsed, then a signal of that type is connected, emitted once and disconnected.
// Failures are logged and returned as false, which ends the step.
bool TutorialAction::SendPreSignal(const PreSignal& signal)
{
    const auto log = [](const std::string& message) { VLOG(kChannel, kLogError, message); };
    try
    {
        UI::Slots* receiver = UI::FindSlotsOwner(mBuilder.GetBuildContext(), signal.mDest);
        const std::vector<std::string> fields = SplitFields(signal.mValue, '|');
        UI::SignalSlotEntry slot;
        if (!receiver->GetSlot(signal.mSlot, slot))
        {
            log("Tutorials - [SendPreSignal] slot doesn't exist : " + signal.mSlot);
            return false;
        }
        const std::int32_t code = slot.mSignature;
        // The clamp only keeps the table lookup in range; CallWithSignature still gets the slot's
        // own code. The same first 7 characters are cut in CreateSignal, so both sides form the
        // same name.
        const std::string kind(UI::SignalSignatureNames[static_cast<std::size_t>(std::clamp<std::int32_t>(
                                                            code, 0, UI::kSignalSignatureCount - 1))]
                                   .substr(7));
        const std::string signalName = kPreActionPrefix + kind;
        return UI::SignalConnector::CallWithSignature(code, [&](auto tag) {
            constexpr UI::SignalSignature kCode = decltype(tag)::value;
            using Values = UI::SignatureValues<kCode>;
            constexpr std::size_t kCount = std::tuple_size_v<Values>;
            std::vector<std::string> arguments = fields;
            if constexpr (kCount == 1)
            {
                // A single text takes the whole value, separators included.
                if constexpr (std::is_same_v<std::tuple_element_t<0, Values>, std::string>)
                    arguments = {signal.mValue};
            }
            // For a slot with two arguments, "1|2" passes and "1|2|3" is refused. Slots without
            // arguments ignore the value.
            if (kCount > 1 && arguments.size() != kCount)
            {
                log("Tutorials - [SendPreSignal] Couldn't send signal to" + signal.mDest);
                return false;
            }
            const Values values = ConvertFields<Values>(arguments, std::make_index_sequence<kCount>());
            UI::SignalConnector connector(*this, *receiver);
            if (!connector.Connect(signalName, signal.mSlot))
            {
                log("Tutorials - [SendPreSignal] Couldn't connect signal " + signalName);
                if (kCount == 0)
                    log("Tutorials - [SendPreSignal] Couldn't send signal to : " + signal.mDest);
                else
                    log("Tutorials - [SendPreSignal] Couldn't send signal to" + signal.mDest);
                return false;
            }
            // Read only after Connect, since CreateSignal is what fills this entry. The cast is
            // right because the entry is indexed by the same code that chose the signal's type
            // there.
            auto* typed = static_cast<UI::SignalType<kCode>*>(mPreActionSignals[static_cast<std::size_t>(kCode)].get());
            std::apply([typed](const auto&... value) { UI::EmitSignal(typed, value...); }, values);
            // One signal object serves every pre-signal of this signature, so a connection left in
            // place would make the next one reach this slot too.
            connector.DisconnectByName(signalName, signal.mSlot);
            return true;
        });
    }
    catch (const std::exception& error)
    {
        // A field that does not parse as a number ends up here as well; the text at the end of the
        // message tells the cases apart.
        log(std::string("Tutorials - [SendPreSignal] Slot destination doesn't exist ") + error.what());
        return false;
    }
}
} // namespace Veloran::JuceVeloranLib
