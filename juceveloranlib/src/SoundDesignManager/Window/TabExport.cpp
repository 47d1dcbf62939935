/*
 * Turns button presses into export and import work for the controller. Plain exports start a task
 * at once, while imports first gather a file, and for a factory import a pack, through a chain of
 * menu and chooser callbacks. Those callbacks can arrive after the tab is gone, so they check a
 * SafePointer before touching the tab or the controller. What was chosen is stored in the
 * controller before the task starts, as the import calls take no arguments. CheckSpelling stands
 * apart and works on any text stream.
 */
#include "juceveloranlib/src/SoundDesignManager/Window/TabExport.h"

#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetTaxonomy.h"
#include "juceveloranlib/src/SoundDesignManager/SpellChecker.h"
#include "juceveloranlib/src/buttons/FileChooserRunner.h"
#include "juceveloranlib/src/buttons/MenuRunner.h"

#include <cstring>
#include <memory>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
namespace
{
// Start folder for the choosers, read anew at each use because the process can change it.
std::string WorkingDirectory()
{
    return juce::File::getCurrentWorkingDirectory().getFullPathName().toStdString();
}
} // namespace

std::vector<std::pair<std::string, std::vector<std::string>>> CheckSpelling(SpellChecker& checker, std::istream& text)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> rejected;
    std::string word;
    // Extraction skips white space and yields at least one character, so back() is valid here.
    while (text >> word)
    {
        // Drops one mark at most: "Wait!!" is checked as "Wait!".
        if (std::strchr("?,;:!+&-;.", word.back()) != nullptr)
            word.pop_back();
        // Repeats are kept, so a word rejected twice is listed twice.
        if (!checker.Spell(word))
            rejected.emplace_back(word, checker.Suggest(word));
    }
    return rejected;
}

TabExport::TabExport(ControllerSoundDesigner& controller) : mController(controller)
{
    // Set on the tab alone; JUCE children without a look of their own inherit it.
    setLookAndFeel(&mLookAndFeel);
    for (juce::TextButton* button :
         {&mYaml, &mInApp, &mCsv, &mComments, &mSpell, &mImportFactory, &mImportDefault, &mSelectFolder})
    {
        button->setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF47464Du));
        button->setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    mFolder.setJustificationType(juce::Justification::centred);
    mFolder.setColour(juce::Label::textColourId, juce::Colours::white);
    mFolder.setText(juce::String::fromUTF8(("Export Folder: " + mController.GetExportFolder()).c_str()),
                    juce::dontSendNotification);
    addAndMakeVisible(mFolder);
}

TabExport::~TabExport()
{
    // The look is a member and dies before the Component base, which must not still point to it
    // then.
    setLookAndFeel(nullptr);
}

void TabExport::ImportAsFactory()
{
    // The instrument's kind decides which bank names are offered.
    const std::vector<std::string>& packs =
        IsEffectInstrument(mController.GetInstrumentId()) ? EffectFactoryBanks : InstrumentFactoryBanks;
    juce::PopupMenu menu;
    // Ids start at 1 because 0 means the menu was dismissed.
    for (std::size_t i = 0; i < packs.size(); ++i)
        menu.addItem(static_cast<int>(i) + 1, juce::String::fromUTF8(packs[i].c_str()));
    ControllerSoundDesigner& controller = mController;
    const juce::Component::SafePointer<TabExport> tab(this);
    ShowMenuAt(menu, juce::PopupMenu::Options().withTargetComponent(&mImportFactory), mImportFactory,
               [tab, &controller, packs](int chosen) {
                   if (tab == nullptr || chosen < 1 || chosen > static_cast<int>(packs.size()))
                       return;
                   // Back from id to index: choice 2 is packs[1].
                   const std::string pack = packs[static_cast<std::size_t>(chosen - 1)];
                   GetFileChooserRunner()("Choose an exported file...", WorkingDirectory(), "*", false,
                                          [tab, &controller, pack](std::string path) {
                                              // The chooser answers later than the menu, so the
                                              // tab is checked again. This also covers the
                                              // controller reference, as ContentWindow destroys
                                              // its tabs before the controller. An empty path
                                              // means that nothing was chosen.
                                              if (tab == nullptr || path.empty())
                                                  return;
                                              // File and pack must both be set before the task
                                              // starts, since ImportAsFactoryBank gets neither as
                                              // an argument.
                                              controller.SetImportFile(path);
                                              controller.SetImportPackName(pack);
                                              controller.RunTask([&controller] { controller.ImportAsFactoryBank(); },
                                                                 true);
                                          });
               });
}

void TabExport::buttonClicked(juce::Button* button)
{
    // A local reference lets the tasks capture the controller without capturing the tab.
    ControllerSoundDesigner& controller = mController;
    const juce::Component::SafePointer<TabExport> tab(this);
    if (button == &mYaml)
        controller.RunTask([&controller] { controller.ExportPackInfoYaml(); }, true);
    else if (button == &mInApp)
        controller.RunTask([&controller] { controller.ExportPackInApp(); }, true);
    else if (button == &mCsv)
        controller.RunTask([&controller] { controller.ExportPackCsv(); }, true);
    else if (button == &mComments)
        controller.RunTask([&controller] { controller.ExportCommentsText(); }, true);
    else if (button == &mSpell)
        controller.RunTask([&controller] { controller.ExportSpellIssuesText(); }, true);
    else if (button == &mImportDefault)
        GetFileChooserRunner()("Choose a exported file...", WorkingDirectory(), "*", false,
                               [tab, &controller](std::string path) {
                                   if (tab == nullptr || path.empty())
                                       return;
                                   // Same order as in the factory import: the file first, then the
                                   // task that takes no path.
                                   controller.SetImportFile(path);
                                   controller.RunTask([&controller] { controller.ImportAsDefaultBank(); }, true);
                               });
    else if (button == &mImportFactory)
        ImportAsFactory();
    else if (button == &mSelectFolder)
        GetFolderChooserRunner()("Choose a directory...", WorkingDirectory(), [tab, &controller](std::string path) {
            if (tab == nullptr || path.empty())
                return;
            // Label and controller change together, and a cancelled chooser changes neither. No
            // task is needed for this.
            tab->mFolder.setText(juce::String::fromUTF8(("Export path: " + path).c_str()), juce::dontSendNotification);
            controller.SetExportFolder(path);
        });
}

void TabExport::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF27272Du));
}

void TabExport::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // A tab of 1000 by 640 gives buttons of 200 by 40: the exports fill a row at y 40, the two
    // imports sit at y 120, and the folder strip on top is 20 high.
    const int a = h / 16;
    const int b = w / 5;
    mFolder.setBounds(0, 0, w / 2, h / 32);
    mSelectFolder.setBounds(w / 2, 0, w / 2, h / 32);
    int x = 0;
    for (juce::TextButton* button : {&mYaml, &mInApp, &mCsv, &mComments, &mSpell})
    {
        button->setBounds(x, a, b, a);
        x += b;
    }
    mImportDefault.setBounds(0, 3 * a, b, a);
    mImportFactory.setBounds(b, 3 * a, b, a);
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
