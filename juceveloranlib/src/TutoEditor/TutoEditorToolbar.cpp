/*
 * Draws the bar above the tutorial editor and turns its buttons and menu into calls on the
 * controller. The bar is in one of three states, normal, asking for a title or asking to confirm a
 * deletion, and SetBarState swaps the visible parts and hides the step views while it asks. A menu
 * choice goes from ShowMenu to OnMenuChosen, which acts at once or opens a prompt whose buttons
 * come back through buttonClicked. Loading, creating, running and parsing catch the exceptions of
 * unreadable files here, log them and leave the bar usable.
 */
#include "juceveloranlib/src/TutoEditor/TutoEditorToolbar.h"

#include "basictools/CSingleton.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/TutoEditor/ContentWindow.h"
#include "juceveloranlib/src/TutoEditor/TutoEditorFiles.h"
#include "juceveloranlib/src/TutoEditor/TutoStepEditor.h"
#include "juceveloranlib/src/Tutorials/TutorialAction.h"
#include "juceveloranlib/src/buttons/FileChooserRunner.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"
#include "juceveloranlib/src/windows/Dialog.h"

#include <ctime>
#include <filesystem>

namespace Veloran::JuceVeloranLib::TutoEditor
{
namespace
{
constexpr const char* kChannel = "TutoEditor";

juce::String FromUtf8(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str());
}

// A trial parse whose document is thrown away: it tells whether a later load of the same path
// would fail, without touching the tutorial that is open. On false, error holds the reason for the
// log.
bool IsReadable(const std::string& path, std::string& error)
{
    std::error_code missing;
    if (!std::filesystem::is_regular_file(std::filesystem::path(path), missing))
    {
        error = "no such file";
        return false;
    }
    try
    {
        std::unique_ptr<XmlTools::Document> document;
        std::string text;
        XmlTools::ParseFileRootNode(path, document, text);
        return true;
    }
    catch (const std::exception& failure)
    {
        error = failure.what();
        return false;
    }
}
} // namespace

// The runtime keeps a reference to action, not a copy, so action has to outlive it. A run closes
// the tutorial being shown before it loads the one with the given id.
TutoRuntime TutoRuntime::Of(TutorialAction& action)
{
    TutoRuntime runtime;
    runtime.mSource = TutorialSource::Of(action);
    runtime.mRun = [&action](std::int32_t id) {
        action.CloseTuto();
        action.LoadTuto(id);
    };
    return runtime;
}

TutoEditorToolbar::TutoEditorToolbar(TutoEditorController& controller, ContentWindow& content)
    : mController(controller), mContent(content)
{
    mMenu.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF00008Bu));
    mMenu.setLookAndFeel(&mLook);
    mTitle.setJustificationType(juce::Justification::centred);
    mSave.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF008000u));
    mSave.setLookAndFeel(&mLook);
    mPrompt.setText("Define the tutorial title:", juce::dontSendNotification);
    mNameExists.setText("Name already exists, save under another name.", juce::dontSendNotification);
    // It stands over the prompt and hides it.
    mNameExists.setColour(juce::Label::backgroundColourId, mBackground);
    mDeleteLabel.setText("Delete the current tutorial ?", juce::dontSendNotification);
    for (juce::Label* label : {&mTitle, &mPrompt, &mNameExists, &mDeleteLabel})
        label->setColour(juce::Label::textColourId, juce::Colours::white);
    // addChildComponent adds a part without showing it, so the bar starts with just the menu and
    // the title, made visible below; Save first appears when a tutorial is loaded or the bar
    // returns to its normal state.
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &mMenu, &mTitle, &mSave, &mPrompt, &mName, &mConfirm, &mCancel, &mNameExists, &mYes, &mNo, &mDeleteLabel})
        addChildComponent(*child);
    for (juce::TextButton* button : {&mMenu, &mSave, &mConfirm, &mCancel, &mYes, &mNo})
        button->addListener(this);
    // The refusal covers the prompt's label, not the name being typed.
    mName.toFront(false);
    mMenu.setVisible(true);
    mTitle.setVisible(true);
}

TutoEditorToolbar::~TutoEditorToolbar()
{
    // The buttons hold a plain pointer to mLook, which must be dropped before mLook is destroyed.
    mMenu.setLookAndFeel(nullptr);
    mSave.setLookAndFeel(nullptr);
}

void TutoEditorToolbar::paint(juce::Graphics& g)
{
    g.fillAll(mBackground);
}

void TutoEditorToolbar::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // The outer buttons take a fifth each and the title the rest, rounding included: a width of
    // 803 gives 160, 483 and 160. The prompts use fixed columns at 10, 200 and 400 instead. Parts
    // of different states may share a place, as the name field and Yes do at x 200, because
    // SetBarState shows one state's parts at a time.
    const int c = w / 5;
    mMenu.setBounds(0, 0, c, h);
    mTitle.setBounds(c, 0, w - 2 * c, h);
    mSave.setBounds(w - c, 0, c, h);
    mPrompt.setBounds(10, 0, 200, h);
    mName.setBounds(200, 0, 200, h);
    mConfirm.setBounds(400, 0, c, h);
    mCancel.setBounds(c + 400, 0, c, h);
    mNameExists.setBounds(10, 0, 200, h);
    mYes.setBounds(200, 0, c, h);
    mNo.setBounds(c + 200, 0, c, h);
    mDeleteLabel.setBounds(10, 0, 200, h);
}

// mNameExists belongs to none of the groups below, so whoever leaves the title prompt hides it
// separately. The controller has to be up to date before the call, since IsLoaded decides whether
// the step editor shows.
void TutoEditorToolbar::SetBarState(TutoEditorBarState state)
{
    mState = state;
    const bool normal = state == TutoEditorBarState::Normal;
    const bool title = state == TutoEditorBarState::TitlePrompt;
    const bool remove = state == TutoEditorBarState::DeletePrompt;
    for (juce::Component* part : std::initializer_list<juce::Component*>{&mMenu, &mTitle, &mSave})
        part->setVisible(normal);
    for (juce::Component* part : std::initializer_list<juce::Component*>{&mPrompt, &mName, &mConfirm, &mCancel})
        part->setVisible(title);
    for (juce::Component* part : std::initializer_list<juce::Component*>{&mYes, &mNo, &mDeleteLabel})
        part->setVisible(remove);
    // The tutorial is not edited while the bar asks; with none loaded there is nothing to edit.
    for (juce::Component* part :
         std::initializer_list<juce::Component*>{&mContent.GetStepList(), &mContent.GetStepViewport()})
        part->setVisible(normal);
    mContent.GetStepEditor().setVisible(normal && mController.IsLoaded());
    // The content lays itself out again now that the visibility of its parts has changed.
    mContent.resized();
}

void TutoEditorToolbar::buttonClicked(juce::Button* button)
{
    if (button == &mMenu)
        ShowMenu();
    else if (button == &mSave)
        mController.SaveTuto();
    else if (button == &mConfirm)
        ConfirmName();
    else if (button == &mCancel)
    {
        mDuplicate = false;
        SetBarState(TutoEditorBarState::Normal);
        mNameExists.setVisible(false);
    }
    else if (button == &mYes)
    {
        // The deletion comes before SetBarState, which reads IsLoaded to decide on the step
        // editor.
        mController.DeleteTuto();
        mTitle.setText({}, juce::dontSendNotification);
        SetBarState(TutoEditorBarState::Normal);
    }
    else if (button == &mNo)
        SetBarState(TutoEditorBarState::Normal);
}

void TutoEditorToolbar::ShowMenu()
{
    const TutoRuntime& runtime = mContent.GetRuntime();
    const std::vector<std::string> names =
        runtime.IsPresent() && runtime.mSource.mNames ? runtime.mSource.mNames() : std::vector<std::string>();
    juce::PopupMenu load;
    // Item ids carry the position in names: the third tutorial gets kFirstLoadItem + 2, and
    // OnMenuChosen subtracts the base to find it again.
    for (std::size_t i = 0; i < names.size(); ++i)
        load.addItem(kFirstLoadItem + static_cast<int>(i), FromUtf8(names[i]));
    juce::PopupMenu menu;
    menu.addItem(kNewItem, "New");
    menu.addItem(kDuplicateItem, "Duplicate");
    menu.addSubMenu("Load", load);
    menu.addSeparator();
    menu.addItem(kParseItem, "Parse Google Docs");
    menu.addSeparator();
    menu.addItem(kDeleteItem, "Delete");
    menu.addItem(kExportItem, "Export");
    menu.addItem(kExportAllItem, "Export All");
    menu.addSeparator();
    menu.addItem(kRunItem, "Run Tuto");
    // The names are those the user saw, whatever the list holds by the answer.
    ShowMenuAt(menu, juce::PopupMenu::Options().withMinimumWidth(mMenu.getWidth()), mMenu,
               [this, names](int result) { OnMenuChosen(result, names); });
}

// names must be the list the menu was built from, as a load item is only a position in it. Result
// 0 means that the menu was dismissed without a choice.
void TutoEditorToolbar::OnMenuChosen(int result, const std::vector<std::string>& names)
{
    switch (result)
    {
    case 0:
        return;
    case kNewItem:
    case kDuplicateItem:
        // Both items open the same title prompt; mDuplicate remembers which one it was until
        // ConfirmName hands it to CreateTuto.
        mDuplicate = result == kDuplicateItem;
        SetBarState(TutoEditorBarState::TitlePrompt);
        return;
    case kDeleteItem:
        // Nothing is deleted yet: that waits for the Yes button.
        SetBarState(TutoEditorBarState::DeletePrompt);
        return;
    case kExportItem:
    case kExportAllItem:
        Export(result == kExportAllItem);
        return;
    case kRunItem:
        Run();
        return;
    case kParseItem:
        OpenConverterDialog();
        return;
    default:
        break;
    }
    // A result below kFirstLoadItem wraps to a huge unsigned index, so the result itself is tested
    // before names is read.
    const auto index = static_cast<std::size_t>(result - kFirstLoadItem);
    if (result >= kFirstLoadItem && index < names.size())
        LoadTutoFromName(names[index]);
    else
        VLOG(kChannel, kLogError, "[ButtonClicked] id ", index, " not found");
}

void TutoEditorToolbar::LoadTutoFromName(const std::string& name)
{
    const TutoRuntime& runtime = mContent.GetRuntime();
    if (!runtime.IsPresent())
        VLOG("gui", kLogError, "[LoadTutoFromName] mTutoAction is null");
    else
    {
        const auto tutorials = runtime.mSource.mTutorials();
        std::size_t id = 0;
        // The name is the only key: of two tutorials with the same name, the first in the list is
        // opened.
        while (id < tutorials.size() && tutorials[id].first != name)
            ++id;
        // A name the list no longer holds (it was read again meanwhile) opens the first tutorial.
        if (id >= tutorials.size())
            id = 0;
        if (tutorials.empty())
        {
            VLOG(kChannel, kLogError, "[LoadTutoFromName] no tutorial to load for ", name);
            return;
        }
        // A file that does not read leaves the open tutorial as it is.
        std::string error;
        // LoadTutoFromPath lets a parse error through to its caller, so the file is tried first
        // and a bad one ends here with a message in the title.
        if (!IsReadable(tutorials[id].second, error))
        {
            VLOG(kChannel, kLogError, "[LoadTutoFromName] can't read ", tutorials[id].second, " : ", error);
            mTitle.setText("Can't read " + FromUtf8(name), juce::dontSendNotification);
            return;
        }
        mController.LoadTutoFromPath(tutorials[id].second);
    }
    mTitle.setText(FromUtf8(name), juce::dontSendNotification);
    mSave.setVisible(true);
}

void TutoEditorToolbar::Export(bool all)
{
    // The folder may be chosen after the toolbar is gone. The safe pointer then reads as null and
    // the callback does nothing, where a captured this would dangle. An empty folder counts as no
    // choice.
    const juce::Component::SafePointer<TutoEditorToolbar> alive(this);
    GetFolderChooserRunner()(all ? "Export all tutorials into: " : "Export current tutorial into: ", std::string(),
                             [alive, all](std::string folder) {
                                 if (alive == nullptr || folder.empty())
                                     return;
                                 if (!alive->mController.ExportTutos(folder, all, std::time(nullptr)))
                                     VLOG(kChannel, kLogError, "Nothing exported into ", folder);
                             });
}

void TutoEditorToolbar::Run()
{
    if (!mController.IsLoaded())
        return;
    // The order matters: the edits are written to the file, the runtime reads its list again from
    // the files, and only then is the tutorial started by its index in that list.
    mController.SaveTuto();
    const TutoRuntime& runtime = mContent.GetRuntime();
    // A tutorial file that does not read, or a step that cannot be applied,
    // must not leave the menu's handler: the host would go down with it.
    try
    {
        if (runtime.mSource.mReload)
            runtime.mSource.mReload();
        if (runtime.mRun)
            runtime.mRun(mController.GetTutoIndex());
    }
    catch (const std::exception& failure)
    {
        VLOG(kChannel, kLogError, "[RunTuto] ", failure.what());
    }
}

// Each failure keeps the title prompt open for another try. mDuplicate is cleared only on success
// or Cancel, so a second Confirm after a refused name still duplicates.
void TutoEditorToolbar::ConfirmName()
{
    const std::string name = mName.getText().toStdString();
    if (!IsAllowedTutoName(name))
    {
        // The typed name is replaced by the notice; false keeps the field from sending a text
        // change for it.
        mName.setText(kWrongCharacter, false);
        return;
    }
    // Stays false when CreateTuto throws, so an exception takes the same path as a refusal and its
    // text goes to the log.
    bool created = false;
    try
    {
        created = mController.CreateTuto(name, mDuplicate);
    }
    catch (const std::exception& failure)
    {
        VLOG(kChannel, kLogError, "[CreateTuto] ", name, " : ", failure.what());
    }
    if (!created)
    {
        mNameExists.setVisible(true);
        return;
    }
    mTitle.setText(FromUtf8(name), juce::dontSendNotification);
    mDuplicate = false;
    SetBarState(TutoEditorBarState::Normal);
    mNameExists.setVisible(false);
}

void TutoEditorToolbar::OpenConverterDialog()
{
    auto dialog = std::make_unique<VeloranDialog>("TEST", 500, 150, &mContent, false);
    dialog->SetTitle("Parse Tutorials from Google Docs");
    dialog->SetDescription("WARNING ! Parsing tutorials from Google Docs will erase the current ones, hence deleting "
                           "zones and linked presets. A backup will be created in the tutorial root folder.",
                           -1);
    dialog->AddTextEditor("tuto_id", "Tuto ID", "Tuto ID", 75, 150, [](VeloranDialog&) { return true; });
    // The callback's answer decides whether the dialog closes. mConverter keeps the dialog alive
    // after this method returns, and the callback reaches the toolbar through this.
    dialog->AddButton("Parse", [this](VeloranDialog& shown) { return OnParseTutorials(shown); });
    // The new dialog is in place before the old one goes.
    std::swap(dialog, mConverter);
    dialog.reset();
    mConverter->Show();
}

// Answers true when the dialog may close. The outcome, good or bad, replaces the warning in the
// dialog's description.
bool TutoEditorToolbar::OnParseTutorials(VeloranDialog& dialog)
{
    // The values are collected before the id is read below, under the name "tuto_id" that
    // OpenConverterDialog gave its field.
    dialog.CollectValues();
    const Resources* resources = CSingleton<Resources>::GetInstance();
    const ConverterPaths paths = GetConverterPaths(resources->GetProgramDataFolder(), resources->GetResourcesFolder());
    // The runtime reads the new files at once: one that does not read is shown, the dialog stays.
    try
    {
        const auto [close, message] =
            mController.ParseTutorials(dialog.GetAttributeValue("tuto_id"), paths, std::time(nullptr));
        dialog.SetDescription(message, -1);
        return close;
    }
    catch (const std::exception& failure)
    {
        VLOG(kChannel, kLogError, "[OnParseTutorials] ", failure.what());
        dialog.SetDescription(failure.what(), -1);
        return false;
    }
}
} // namespace Veloran::JuceVeloranLib::TutoEditor
