/*
 * Shows the controller's collected presets as a source column beside two editable lists,
 * "Featured" and "Candidate". A list is loaded from and saved to XML whose items hold preset paths
 * relative to the preset base folder, so ImportList and ExportList must agree on the form of those
 * paths. Each list keeps its entries in mItems, which its row model works on, and can show an info
 * panel below the rows. When the controller reports a change, TabOrganize refreshes
 * asynchronously, and it leaves the collected presets alone while a task is running.
 */
#include "juceveloranlib/src/SoundDesignManager/Window/TabOrganize.h"

#include "basictools/Log.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/buttons/FileChooserRunner.h"

#include <algorithm>
#include <filesystem>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
namespace fs = std::filesystem;

namespace
{
const juce::Colour kButtonColour(0xFF47464Du);
constexpr int kRowHeight = 35;

void StyleButton(juce::TextButton& button)
{
    button.setColour(juce::TextButton::buttonColourId, kButtonColour);
    button.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
}

std::string WithoutTrailingSlash(std::string folder)
{
    // The size test keeps a lone root: "/a/b//" becomes "/a/b", but "/" stays.
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}
} // namespace

std::string ListNameFromPath(const std::string& path)
{
    // Accepts both separators on any platform. The last dot ends the name, so "/lists/My.Best.xml"
    // gives "My.Best".
    const std::size_t slash = path.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

// ---------------------------------------------------------------- featured list

FeaturedPresetList::FeaturedPresetList(ControllerSoundDesigner& controller, const std::string& name)
    : mController(controller), mPanel(controller), mList(controller, &mPanel), mModel(mList, mItems)
{
    setLookAndFeel(&mLookAndFeel);
    for (juce::TextButton* button : {&mImport, &mExport, &mInfos})
    {
        StyleButton(*button);
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    mName.setText(juce::String::fromUTF8(name.c_str()), true);
    addAndMakeVisible(mName);
    // The list carries its name as component ID, as the source column does with "Source".
    mList.setComponentID(juce::String::fromUTF8(name.c_str()));
    mList.setModel(&mModel);
    mList.setRowHeight(kRowHeight);
    mList.getViewport()->setScrollBarThickness(10);
    addAndMakeVisible(mList);
    // Stays hidden until the infos button shows it.
    addChildComponent(mPanel);
}

FeaturedPresetList::~FeaturedPresetList()
{
    // Detaches the model first, so the list can't call into it during destruction.
    mList.setModel(nullptr);
    setLookAndFeel(nullptr);
}

// Works in two stages: everything that can fail comes first and returns with the old list intact,
// and mItems is cleared only after that. Failures are shown through the controller's status.
bool FeaturedPresetList::ImportList(const std::string& path)
{
    IPresetManager* manager = mController.GetPresetManager();
    // The cast gives null for a browser controller of another type, which is handled like having
    // none.
    auto* browser =
        manager != nullptr ? dynamic_cast<PresetBrowserController*>(manager->GetBrowserController()) : nullptr;
    if (browser == nullptr)
    {
        mController.SetStatus(kNoBrowserText, kStatusError);
        mController.NotifyStatusChanged();
        return false;
    }
    std::unique_ptr<XmlTools::Document> document;
    // rapidxml nodes point into the parsed text, so this string has to live as long as root is
    // used.
    std::string text;
    const XmlTools::Node* root = nullptr;
    try
    {
        // A failed read, an empty document and a parser exception all end with root null and share
        // one error path.
        if (XmlTools::ParseFile(path, document, text) && document != nullptr)
            root = document->first_node();
    }
    catch (const std::exception& failure)
    {
        VLOG("common", kLogError, "cannot read the featured list ", path, ": ", failure.what());
        root = nullptr;
    }
    if (root == nullptr)
    {
        // A file that is no list leaves the list as it was.
        mController.SetStatus("Cannot read the list " + path, kStatusError);
        mController.NotifyStatusChanged();
        return false;
    }

    std::error_code error;
    const std::string database = browser->GetDatabasePath();
    // A database path without a folder part gives an empty parent; the presets folder is used
    // then.
    std::string base = fs::path(database).parent_path().string();
    if (base.empty())
        base = GetPresetsFolderPath();
    // Resolves dots and links as far as the path exists. On an error the base stays as it was.
    const fs::path canonical = fs::weakly_canonical(fs::absolute(fs::path(base), error), error);
    if (!error)
        base = canonical.string();
    // Stored paths begin with a slash, so the base must not end with one: "/presets" and
    // "/Bass/One" join to "/presets/Bass/One".
    base = WithoutTrailingSlash(base);

    mItems.clear();
    mPanel.Reset();
    for (const XmlTools::Node* child = root->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Skips nodes that are not elements, such as comments and text between the items.
        if (child->type() != rapidxml::node_element)
            continue;
        const XmlTools::Attribute* attribute = XmlTools::FindAttribute(child, "path");
        // An element without a path names no preset.
        if (attribute == nullptr)
            continue;
        // Built with its length, so the value needs no terminating zero.
        PresetDataId preset = browser->GetPresetByPath(base + std::string(attribute->value(), attribute->value_size()));
        // A preset that can't be found still gets a row, so the gap in the list is visible.
        if (preset.mName.empty())
            preset.mName = "Preset Not Found";
        // A preset listed twice gets one row, at its first position.
        if (std::find(mItems.begin(), mItems.end(), preset) == mItems.end())
            mItems.push_back(preset);
        mPanel.Add(preset);
    }
    // A list without presets still shows that its counts went back to zero.
    if (mItems.empty())
    {
        mPanel.UpdateTypeText();
        mPanel.UpdateDesignerText();
    }
    // The panel's wanted height may differ with the new counts, so the layout is worked out again.
    resized();
    mList.triggerAsyncUpdate();
    return true;
}

bool FeaturedPresetList::ExportList(const std::string& path) const
{
    auto document = std::make_unique<XmlTools::Document>();
    XmlTools::Node* root = XmlTools::CreateDocument(document);
    if (root == nullptr)
        return false;
    for (const PresetDataId& preset : mItems)
    {
        // A negative index would turn into a huge number in the unsigned conversion, so it is read
        // as 0.
        const std::int32_t instrument = std::max(preset.mInstrumentIndex, 0);
        // The leading slash is what ImportList expects when it appends the path to its base.
        const std::string relative =
            "/" +
            preset.GetPresetFilePath(GetInstrumentName(static_cast<std::uint32_t>(instrument), true), preset.mFactory);
        XmlTools::Node* item = XmlTools::AddChildNode(*document, "item", root);
        XmlTools::AddAttribute(*document, item, "path", relative);
    }
    return XmlTools::SaveDocument(path, document);
}

void FeaturedPresetList::buttonClicked(juce::Button* button)
{
    const juce::Component::SafePointer<FeaturedPresetList> list(this);
    const std::string cwd = juce::File::getCurrentWorkingDirectory().getFullPathName().toStdString();
    if (button == &mImport)
        GetFileChooserRunner()("Choix du fichier", cwd, "*.xml", false, [list](std::string path) {
            if (list == nullptr || path.empty())
                return;
            // A failed import keeps the old name along with the old entries.
            if (!list->ImportList(path))
                return;
            list->mName.clear();
            list->mName.setText(juce::String::fromUTF8(ListNameFromPath(path).c_str()), true);
        });
    else if (button == &mExport)
    {
        // Proposes a file named after the list in the working directory.
        const std::string initial = cwd + "/" + mName.getText().toStdString();
        GetFileChooserRunner()("Select a location", initial, "*.xml", true, [list](std::string path) {
            if (list != nullptr && !path.empty())
                list->ExportList(path);
        });
    }
    else if (button == &mInfos)
    {
        mPanel.setVisible(!mPanel.isVisible());
        // Showing or hiding the panel doesn't resize this component, so the layout has to be asked
        // for.
        resized();
    }
}

void FeaturedPresetList::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF27272Du));
}

// Example for 320 by 640: the margin is 10, the top and bottom rows are 20 high, and the list gets
// 580. A visible panel that wants 100 leaves the list 480 and starts at y 510, just above the
// bottom row at 610.
void FeaturedPresetList::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    const int c = width / 32;
    const int w = std::max(0, width - 2 * c);
    const int h = std::max(0, height - 2 * c);
    const int t = std::min(h, height / 32);
    const int u = std::min(h - t, height / 32);
    mImport.setBounds(c, c, std::min(w, w / 4), t);
    mName.setBounds(c + w / 4, c, w - w / 4, t);
    mInfos.setBounds(c, c + h - u, w / 2, u);
    mExport.setBounds(c + w / 2, c + h - u, w - w / 2, u);
    int listHeight = std::max(0, h - t - u);
    if (mPanel.isVisible())
    {
        // Capped at the space of the list, which can shrink to nothing but not below.
        const int panel = std::min(listHeight, mPanel.GetWantedHeight());
        listHeight -= panel;
        mPanel.setBounds(c, c + t + listHeight, w, panel);
    }
    mList.setBounds(c, c + t, w, listHeight);
}

// ---------------------------------------------------------------- tab

TabOrganize::TabOrganize(ControllerSoundDesigner& controller)
    : mController(controller), mFeatured(controller, "Featured"), mCandidate(controller, "Candidate"),
      mSource(controller, &mFeatured.GetPanel()), mSourceModel(mSource, controller.GetCollectedPresets())
{
    addAndMakeVisible(mFeatured);
    addAndMakeVisible(mCandidate);
    mSource.setComponentID("Source");
    mSource.setModel(&mSourceModel);
    mSource.setRowHeight(kRowHeight);
    mSource.getViewport()->setScrollBarThickness(10);
    addAndMakeVisible(mSource);
    // Registered last, when the columns and the model that a refresh touches are set up.
    mController.AddObserver(this);
}

TabOrganize::~TabOrganize()
{
    // Drops a refresh still queued, which would otherwise run on a destroyed tab.
    cancelPendingUpdate();
    mSource.setModel(nullptr);
}

void TabOrganize::ModelChanged(std::int32_t currentTab)
{
    // Changes on other tabs are ignored. The asynchronous call moves the work to the message
    // thread and folds several changes into one refresh.
    if (currentTab == kTabFeatured)
        triggerAsyncUpdate();
}

void TabOrganize::handleAsyncUpdate()
{
    // The collected presets belong to a running task until it ends.
    if (!mController.IsIdle())
        return;
    // Makes the list box read its row count again. A refresh skipped above is not queued anew; it
    // takes another ModelChanged to bring it.
    mSource.updateContent();
    // Called directly because setting unchanged bounds would not lay the columns out again, though
    // their panels may want another height.
    mFeatured.resized();
    mCandidate.resized();
}

void TabOrganize::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF27272Du));
    // Painted by the parent, so the columns cover the middle of the shadows and the part around
    // their edges remains.
    for (juce::Component* column : {static_cast<juce::Component*>(&mSource), static_cast<juce::Component*>(&mFeatured),
                                    static_cast<juce::Component*>(&mCandidate)})
    {
        juce::Path outline;
        outline.addRectangle(column->getBounds());
        mShadow.drawForPath(g, outline);
    }
}

void TabOrganize::resized()
{
    // At a width of 640 the margin is 10 and a third is 213, so the columns are 193 wide at x 10,
    // 224 and 437. Candidate and Featured are placed from the right edge, which puts the pixel
    // lost in the division into the gap after the source.
    const int width = getWidth();
    const int height = getHeight();
    const int m = width / 64;
    const int third = width / 3;
    const int columnWidth = std::max(0, third - 2 * m);
    const int columnHeight = std::max(0, height - 2 * m);
    mSource.setBounds(m, m, columnWidth, columnHeight);
    mCandidate.setBounds(width - 2 * third + m, m, columnWidth, columnHeight);
    mFeatured.setBounds(width - 2 * third + third + m, m, columnWidth, columnHeight);
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
