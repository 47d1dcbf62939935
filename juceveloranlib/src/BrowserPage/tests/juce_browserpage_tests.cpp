// The preset browser page with its information viewer and tags list, built
// from GUI XML by the real builder (every family) over a real browser
// controller on a temporary presets root: the page is the controller's view
// while it shows, a clicked row loads and is shown by the viewer, the tags
// list selects, toggles and reports its tags, and the elements' errors.

#include "juceveloranlib/src/BrowserPage/PresetBrowser.h"
#include "juceveloranlib/src/BrowserPage/PresetInfoViewer.h"
#include "juceveloranlib/src/BrowserPage/SavePopup/BrowserCombobox.h"
#include "juceveloranlib/src/BrowserPage/TagsListComponent.h"
#include "juceveloranlib/src/BrowserPage/tests/Inside.h"
#include "juceveloranlib/src/Catalogue/Families.h"
#include "juceveloranlib/src/PresetBrowser/FilterControllers.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/EditableButton.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SearchResultDialog.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SimpleFilledComponent.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledComponent.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartSearchBarPresetBrowser.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetResultsBinding.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetsResultList.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/tests/ResultListTestSupport.h"
#include "juceveloranlib/src/PresetBrowser/testing/PresetDatabaseGenerator.h"
#include "juceveloranlib/src/UserPresets/tests/PlaylistTestSupport.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/TextBox.h"
#include "juceveloranlib/src/buttons/tests/Inside.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/tools/tests/FamilyTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

namespace
{
using namespace FamilyTest;
using JVL::PresetBrowser;
using JVL::PresetInfoViewer;
using JVL::TagsListComponent;
using ResultListTest::StyleAttributes;
using ResultListTest::TimedMouse;
using Veloran::Inside;
namespace fs = std::filesystem;

// The editor's manager: it owns the browser controller, as the plug-in's does.
class PagePresetManager : public JVL::IPresetManager
{
public:
    using JVL::IPresetManager::SendStatsEvent;
    void SendStatsEvent(const std::string& category, const std::string& event, const nlohmann::json& value,
                        std::int32_t flag) override
    {
        mStats.push_back(category + "/" + event + "/" + std::to_string(flag));
        mStatValues.push_back(value);
    }
    bool SkipsStyleAndGenreSets() override { return mSkipStylesAndGenres; }

    std::vector<std::string> mStats;
    std::vector<nlohmann::json> mStatValues;
    bool mSkipStylesAndGenres = false;
};

class PageBuilder : public MemoryBuilder
{
public:
    PageBuilder(UI::SmartComponent* root, MemoryGenerator& generator, JVL::IPresetManager* presets)
        : MemoryBuilder(root, generator, presets)
    {
        UI::AddAllWidgetFamilies(*this);
    }
};

const std::string kPopups =
    R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="120" bg-color="FF20242A" visible="0">)"
    R"(<label title="MessagePopup Title" x="0" y="0" w="300" h="20" text-color="FFFFFFFF"/>)"
    R"(<label title="MessagePopup Message" x="0" y="20" w="300" h="40" text-color="FFFFFFFF"/>)"
    R"(<button title="MessagePopup Buttons 1" x="0" y="90" w="60" h="20" text="Ok"/>)"
    R"(<button title="MessagePopup Buttons 2" x="70" y="90" w="60" h="20" text="Cancel"/>)"
    R"(</message-popup>)"
    R"(<text-input-popup title="TextInputPopup" x="0" y="0" w="300" h="140" bg-color="FF20242A" visible="0">)"
    R"(<label title="TextInputPopup Title" x="0" y="0" w="300" h="20" text-color="FFFFFFFF"/>)"
    R"(<label title="TextInputPopup Message" x="0" y="20" w="300" h="20" text-color="FFFFFFFF"/>)"
    R"(<textbox title="TextInputPopup Text Entry" x="0" y="44" w="300" h="22" editable="1"/>)"
    R"(<button title="TextInputPopup Buttons 1" x="0" y="110" w="60" h="20" text="Ok"/>)"
    R"(<button title="TextInputPopup Buttons 2" x="70" y="110" w="60" h="20" text="Cancel"/>)"
    R"(</text-input-popup>)"
    R"(<progressbar-popup title="ProgressBarPopup" x="0" y="0" w="300" h="120" bg-color="FF20242A" visible="0">)"
    R"(<label title="ProgressBarPopup Title" x="0" y="0" w="300" h="20"/>)"
    R"(<label title="ProgressBarPopup Message" x="0" y="20" w="300" h="20"/>)"
    R"(<progressbar title="ProgressBarPopup ProgressBar" x="0" y="50" w="300" h="10"/>)"
    R"(<button title="ProgressBarPopup Buttons 1" x="0" y="90" w="60" h="20" text="Cancel"/>)"
    R"(</progressbar-popup>)";

std::string Editor(const std::string& title, int y)
{
    return R"(<textbox title=")" + title + R"(" x="80" y=")" + std::to_string(y) +
           R"(" w="170" h="22" editable="1" text-color="FFE0E0E0" bg-color="FF14161A"/>)";
}

std::string Selector(const std::string& title, const std::string& kind, int y)
{
    return R"(<browsercombobox title=")" + title + R"(" x="80" y=")" + std::to_string(y) +
           R"(" w="170" h="22" item-type=")" + kind + R"("><textbox title=")" + title +
           R"( text" x="0" y="0" w="150" h="22" editable="1" text-color="FFE0E0E0" bg-color="FF14161A"/>)"
           R"(<button title=")" +
           title + R"( button" x="150" y="0" w="20" h="22" text="v"/></browsercombobox>)";
}

std::string Panel(const std::string& title, int x, int y, int w, int h)
{
    return R"(<smartfilledcomponent title=")" + title + R"(" x=")" + std::to_string(x) + R"(" y=")" +
           std::to_string(y) + R"(" w=")" + std::to_string(w) + R"(" h=")" + std::to_string(h) +
           R"(" item-h="20" elem-by-row="3" padding="2" item-bg-color="FF2A3038" item-active-color="FF3B82F6")"
           R"( text-color-active="FF000000" text-color="FFE0E0E0"/>)";
}

std::string Viewer(const std::string& omit = "")
{
    std::string children;
    const std::vector<std::pair<std::string, std::string>> parts = {
        {"Preset Name Editor", Editor("Preset Name Editor", 0)},
        {"Preset Sound Designer Editor", Editor("Preset Sound Designer Editor", 26)},
        {"Preset Comments Editor", Editor("Preset Comments Editor", 52)},
        {"Preset Type Selector", Selector("Preset Type Selector", "Types", 78)},
        {"Preset Pack Selector", Selector("Preset Pack Selector", "Packs", 104)},
        {"preset_viewer_characteristics", Panel("preset_viewer_characteristics", 0, 130, 250, 24)},
    };
    for (const auto& [name, xml] : parts)
        if (name != omit)
            children += xml;
    return R"(<preset-viewer title="Preset Viewer" x="410" y="0" w="250" h="160" bg-color="FF1A1E24">)" + children +
           "</preset-viewer>";
}

std::string Page(const std::string& omit = "")
{
    const std::string list =
        omit == "PRL Body"
            ? std::string()
            : R"(<presetbrowserresultlistheader title="PRL Header" x="0" y="0" w="400" h="24" bg-color="FF1E2127")"
              R"( text-color="FFFFFFFF")" +
                  StyleAttributes() +
                  R"(><button title="PRL Header Favorites Button" x="0" y="2" w="20" h="20" text="")"
                  R"( bg-color="FF2A3038"/><button title="PRL Header Featured Button" x="120" y="2" w="20" h="20")"
                  R"( text="" bg-color="FF2A3038"/><button title="PRL Header Sort Button 1" x="60" y="2" w="20")"
                  R"( h="20" text="" bg-color="FF2A3038"/></presetbrowserresultlistheader>)"
                  R"(<zoomablecomponent title="PRL Scroller" x="0" y="24" w="400" h="200" attached_comp="PRL Body")"
                  R"( zooming="0"><presetbrowserresultlist title="PRL Body" x="0" y="0" w="400" h="200")"
                  R"( bg-color="FF14161A" text-color="FFE0E0E0")" +
                  StyleAttributes() + "/></zoomablecomponent>";
    return R"(<presetbrowser title="Preset Browser" x="0" y="0" w="660" h="340" bg-color="FF101216">)" + list +
           (omit == "List Packs Filter" ? std::string() : Panel("List Packs Filter", 0, 230, 400, 24)) +
           (omit == "List Types Filter" ? std::string() : Panel("List Types Filter", 0, 258, 400, 48)) +
           R"(<button title="Liked Sounds Button" x="410" y="170" w="120" h="22" text="Liked" bg-color="FF2A3038")"
           R"( text-color="FFE0E0E0"/>)"
           R"(<label title="Browse Panel Title Current Tag" x="540" y="170" w="120" h="22" text-color="FFE0E0E0"/>)"
           R"(<tagslistcomponent title="Tags List" x="410" y="196" w="250" h="120" item-h="20" tag-icon-x="230")"
           R"( item-bg-color="FF1A1E24" item-active-color="FF3B82F6" text-color="FFE0E0E0" text-justify="l"/>)" +
           "</presetbrowser>";
}

// The controller's hooks for the info view, recorded and answered as a test sets.
class HookedController : public JVL::PresetBrowserController
{
public:
    using JVL::PresetBrowserController::PresetBrowserController;
    void OnPresetsDeleted() override { ++mDeletions; }
    bool AcceptPresetInfoChange(const std::string& name, const std::string& bank, const std::string& type) override
    {
        mAsked.push_back(name + "|" + bank + "|" + type);
        return mAccept;
    }
    bool IsPresetInfoLocked() override { return mLocked; }
    void OnPresetDataLoaded(const JVL::PresetData& data) override { mCalls.push_back("loaded " + data.mId.mName); }
    void OnBeforePresetSave(const JVL::PresetData& data) override { mCalls.push_back("save " + data.mId.mName); }
    std::vector<std::string> mCalls;
    int mDeletions = 0;
    std::vector<std::string> mAsked;
    bool mAccept = true;
    bool mLocked = false;
};

struct BrowserPageTest : testing::Test
{
    BrowserPageTest() : presetsRoot(fs::canonical(dir.Path()).string() + "/presets")
    {
        fs::create_directories(presetsRoot);
        fs::copy(fs::path(CONTENT_DIR) / "Presets" / playlisttest::kInstrument,
                 fs::path(presetsRoot) / playlisttest::kInstrument, fs::copy_options::recursive);
        recorder.mRoot = presetsRoot;
        auto controller = std::make_unique<HookedController>(presetsRoot + "/db.db3", &recorder,
                                                             std::vector<std::string>{playlisttest::kInstrument});
        controller->AdoptPlaylists(std::make_unique<JVL::PlaylistController>(host, *controller));
        controller->Init(false);
        host->RunPosted();
        browser = controller.get();
        hooked = controller.get();
        presets.SetPresetBrowserController(std::move(controller));
    }
    ~BrowserPageTest() override
    {
        if (window != nullptr)
            window->removeAllChildren();
        if (root != nullptr)
            root->ClearSmartChildren();
        builder.reset();
        presets.SetPresetBrowserController(nullptr);
    }
    bool Build(const std::string& components = kPopups + Page() + Viewer(), const std::string& actions = "")
    {
        root = std::make_unique<Root>();
        root->setSize(660, 340);
        builder = std::make_unique<PageBuilder>(root.get(), generator, &presets);
        const std::string sets = Panel("Characteristics Set Styles", 0, 310, 130, 24) +
                                 Panel("Characteristics Set Genres", 135, 310, 130, 24) +
                                 Panel("Characteristics Set Characteristics", 270, 310, 130, 24);
        std::string gui = ComponentsGui(components + sets, 660, 340);
        gui.insert(gui.rfind("</rootnode>"), "<actions>" + actions + "</actions>");
        if (!builder->BuildUI(WriteGui(guiDir.Path(), gui)))
            return false;
        page = dynamic_cast<PresetBrowser*>(builder->FindComponent("Preset Browser"));
        viewer = dynamic_cast<PresetInfoViewer*>(builder->FindComponent("Preset Viewer"));
        tags = dynamic_cast<TagsListComponent*>(builder->FindComponent("Tags List"));
        window = std::make_unique<juce::Component>();
        window->setBounds(10, 150, 660, 340);
        window->addAndMakeVisible(*root);
        window->addToDesktop(0);
        window->setVisible(true);
        Pump(2000, [this] { return window->isShowing() && window->getPeer() != nullptr; });
        mouse = std::make_unique<TimedMouse>(*window);
        return page != nullptr;
    }
    std::string Error() const { return builder->GetLastError(); }
    // The list header, found by the name the page finds it by.
    JVL::PresetsResultListHeader* Header() const
    {
        return dynamic_cast<JVL::PresetsResultListHeader*>(builder->FindComponent("PRL Header"));
    }
    JVL::PresetBrowserController& Browser() { return *browser; }
    // A user preset, copied from the first factory result, in its file and its row.
    JVL::PresetDataId AddUserPreset(const std::string& name, const std::string& bank)
    {
        JVL::PresetData preset;
        EXPECT_TRUE(JVL::PresetData::ReadPresetFile(Browser().GetModel().mResults[0].filePath, preset, 0));
        preset.mId.mName = name;
        preset.mId.mPackName = bank;
        preset.mId.mFactory = false;
        const std::string path = UserPath(bank, name);
        EXPECT_TRUE(JVL::PresetData::WritePresetFile(path, preset));
        EXPECT_GT(Browser().AddPresetToDataBase(preset.mId, path, std::uint64_t{0}, true), 0);
        Browser().UpdatePresetList(true, false);
        return preset.mId;
    }
    std::string UserPath(const std::string& bank, const std::string& name) const
    {
        return presetsRoot + "/" + playlisttest::kInstrument + "/User/" + bank + "/" + name;
    }
    // One text of the database; empty when no row.
    std::string Value(const std::string& sql, const std::string& key)
    {
        std::string value;
        Browser().GetModel().mDatabase.execute(sql, {key}, JVL::SingleValueCallback, &value);
        return value;
    }
    // The row of a preset as the viewer's edits change it.
    std::string Row(const std::string& key)
    {
        return Value("SELECT pi.name || '|' || pi.file_path || '|' || p.name || '|' || pi.comment || '|' || t.name "
                     "|| '|' || st.name FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack INNER JOIN "
                     "Types_V2 t ON t.key_id = pi.type_v2 INNER JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 "
                     "WHERE pi.key_id = ?",
                     key);
    }
    // The X server gives the window the focus a moment after it is asked.
    bool Focus(juce::Component& component, const std::function<void()>& grab = {})
    {
        const auto take = [&] { grab ? grab() : component.grabKeyboardFocus(); };
        take();
        Pump(2000, [&] {
            if (!component.hasKeyboardFocus(true))
                take();
            return component.hasKeyboardFocus(true);
        });
        return component.hasKeyboardFocus(true);
    }
    bool Key(const juce::KeyPress& key)
    {
        juce::ComponentPeer* peer = window->getPeer();
        return peer != nullptr && peer->handleKeyPress(key);
    }
    void Type(const std::string& text)
    {
        for (char c : text)
            Key(juce::KeyPress(static_cast<int>(c), juce::ModifierKeys(), static_cast<juce::juce_wchar>(c)));
    }
    // What a user typed into a box and then left: leaving a box commits its text.
    static void TypedAndLeft(JVL::TextBox& box, const std::string& text)
    {
        box.GetEditor().setText(text);
        box.CommitEditorText();
    }
    // Selects the pack "Studio" and the first type: the active filters show two chips.
    void SelectTwoActiveFilters(JVL::SimpleFilledComponent& filters)
    {
        Browser().GetPacksFilter()->ToggleFromPanel("Studio", true);
        ASSERT_FALSE(Browser().GetTypesFilter()->GetNames().empty());
        Browser().GetTypesFilter()->ToggleFromPanel(Browser().GetTypesFilter()->GetNames().front(), true);
        Pump(2000, [&] { return filters.GetShownNames().size() == 2; });
        ASSERT_EQ(filters.GetShownNames().size(), 2u);
    }
    // Clicks the first style the set offers; its name and whether it is ticked now.
    std::pair<std::string, bool> ToggleFirstStyle()
    {
        auto* styles = dynamic_cast<JVL::SimpleFilledComponent*>(builder->FindComponent("Characteristics Set Styles"));
        EXPECT_NE(styles, nullptr);
        for (std::size_t i = 0; styles != nullptr && i < styles->GetCount(); ++i)
        {
            JVL::EditableButton* element = styles->GetElement(i);
            if (element == nullptr || !element->isShowing() || element->GetText() == styles->GetAdditionalElementName())
                continue;
            mouse->Click(*element, element->getLocalBounds().getCentre());
            return {element->GetText(), element->GetToggleState()};
        }
        ADD_FAILURE() << "no style offered";
        return {};
    }
    // The characteristic keys a preset's row is linked to.
    std::string Links(const std::string& key)
    {
        return Value("SELECT group_concat(characteristic_key) FROM (SELECT characteristic_key FROM "
                     "Preset_Characteristics WHERE preset_key = ? ORDER BY characteristic_key)",
                     key);
    }
    // The viewer on a preset it may change, in edit mode.
    void EditInViewer(const JVL::PresetDataId& identity)
    {
        presets.SetEditedIdentity(identity, identity.mInstrumentIndex);
        viewer->UpdateInfo();
        ASSERT_TRUE(viewer->CanEdit());
        ASSERT_TRUE(Inside(*viewer).IsEditMode()) << "a preset it may change opens in edit mode";
        ASSERT_TRUE(Inside(*viewer).GetNameEditor()->isEnabled());
    }
    juce::Point<int> RowPoint(int row) const
    {
        JVL::PresetsResultList& list = *page->GetList();
        const int h = list.GetRowHeightPixels();
        return {Inside<JVL::ResultList>(list).GetColumns()[0].mTextX + 40, row * h + h / 2};
    }

    logtest::TempDir dir;
    logtest::TempDir guiDir;
    std::string presetsRoot;
    playlisttest::RecordingManager recorder;
    std::shared_ptr<playlisttest::RecordingHost> host = std::make_shared<playlisttest::RecordingHost>();
    PagePresetManager presets;
    JVL::PresetBrowserController* browser = nullptr;
    HookedController* hooked = nullptr;
    MemoryGenerator generator;
    std::unique_ptr<Root> root;
    std::unique_ptr<PageBuilder> builder;
    std::unique_ptr<juce::Component> window;
    std::unique_ptr<TimedMouse> mouse;
    PresetBrowser* page = nullptr;
    PresetInfoViewer* viewer = nullptr;
    TagsListComponent* tags = nullptr;
};

// The page, not the list, is the controller's view; it lists the results,
// loads a clicked row through the binding and reports it; hidden, it stays
// the view.
TEST_F(BrowserPageTest, ThePageIsTheControllersViewAndAClickedRowLoadsAndIsReported)
{
    ASSERT_TRUE(Build()) << Error();
    ASSERT_NE(page->GetList(), nullptr);
    EXPECT_EQ(Inside<JVL::PresetsResultList>(*page->GetList()).GetBinding(), nullptr);
    EXPECT_EQ(Browser().GetBrowser(), static_cast<JVL::IPresetBrowserView*>(page));
    // The toolbar shows the banks it saves and imports into on the controller's view.
    EXPECT_EQ(dynamic_cast<JVL::IToolbarBrowserPage*>(Browser().GetBrowser()),
              static_cast<JVL::IToolbarBrowserPage*>(page));
    const JVL::PresetResultRows& results = Browser().GetModel().mResults;
    ASSERT_GE(results.size(), 10u);
    EXPECT_EQ(page->GetList()->GetNbRows(), static_cast<int>(results.size()));

    // What the header counts when the viewer hears of the new preset.
    std::vector<std::string> shownCounts;
    int selections = 0;
    Listen<void(const std::string&, int)>(*page, "NewPresetToDisplay", [&](const std::string&, int) {
        shownCounts.push_back(Inside(*Header()).GetCountText());
    });
    Listen<void()>(*page, "ResultListSelectionChanged", [&] { ++selections; });
    mouse->Click(*page->GetList(), RowPoint(2));
    ASSERT_EQ(recorder.mLoaded.size(), 1u);
    EXPECT_EQ(recorder.mLoaded.back(), results[2].filePath);
    EXPECT_FALSE(shownCounts.empty());
    EXPECT_GE(selections, 1);
    EXPECT_EQ(presets.mStats, std::vector<std::string>{"Preset/Clicked/1"});
    // The click's statistics name the clicked preset, not the one before it.
    ASSERT_EQ(presets.mStatValues.size(), 1u);
    EXPECT_EQ(presets.mStatValues[0].value("path", std::string()), results[2].mId.GetInstrumentPresetPath());
    // A second row with Ctrl: the header counts both before the viewer hears.
    shownCounts.clear();
    mouse->Advance(1000);
    mouse->Click(*page->GetList(), RowPoint(4), juce::ModifierKeys::ctrlModifier);
    ASSERT_EQ(page->GetList()->GetSelection(), (std::vector<std::int32_t>{2, 4}));
    const std::string twoSelected = JVL::PresetsResultListHeader::CountText(2, static_cast<int>(results.size()));
    EXPECT_EQ(Inside(*Header()).GetCountText(), twoSelected);
    EXPECT_EQ(shownCounts, std::vector<std::string>{twoSelected});

    page->setVisible(false);
    EXPECT_EQ(Browser().GetBrowser(), static_cast<JVL::IPresetBrowserView*>(page));
    page->setVisible(true);
    EXPECT_EQ(Browser().GetBrowser(), static_cast<JVL::IPresetBrowserView*>(page));
}

// The page's current preset is the manager's identity, found among the
// rows by its file: fields of the row that differ do not replace it.
TEST_F(BrowserPageTest, TheCurrentPresetIsTheManagersIdentityAtItsRow)
{
    ASSERT_TRUE(Build()) << Error();
    const JVL::PresetResultRows& results = Browser().GetModel().mResults;
    ASSERT_GE(results.size(), 3u);
    JVL::PresetDataId current = results[2].mId;
    current.mSoundDesigner = "Somebody Else";
    current.mComment = "edited since the scan";
    recorder.mCurrent = current;
    EXPECT_TRUE(CallSlot<void()>(*page, "UpdateResultListToCurrentPreset"));
    const JVL::PresetBrowserModel& model = Browser().GetModel();
    EXPECT_EQ(model.mCurrentIndex, 2);
    EXPECT_EQ(model.mCurrentPresetPath, results[2].filePath);
    EXPECT_EQ(model.mCurrentPresetId.mName, current.mName);
    EXPECT_EQ(model.mCurrentPresetId.mSoundDesigner, "Somebody Else");
    EXPECT_EQ(model.mCurrentPresetId.mComment, "edited since the scan");
    EXPECT_EQ(page->GetList()->GetSelection(), std::vector<std::int32_t>{2});
}

// Thousands of results: the list shows their count at once and only the
// rows it draws are read from the database, not every page of them.
TEST_F(BrowserPageTest, ManyResultsAreListedWithoutReadingRowsTheListDoesNotShow)
{
    ASSERT_TRUE(Build()) << Error();
    JVL::PresetDatabaseGeneratorOptions options;
    options.presetCount = 3000;
    JVL::GeneratePresetDatabase(Browser().GetModel(), options);
    Browser().UpdatePresetList(true, false);
    const JVL::PresetResultRows& results = Browser().GetModel().mResults;
    ASSERT_GE(results.size(), 1000u);
    EXPECT_EQ(page->GetList()->GetNbRows(), static_cast<int>(results.size()));
    page->GetList()->repaint();
    Pump(2000, [&] { return results.HeldRows() > 0; });
    EXPECT_LT(results.HeldRows(), results.size() / 4);

    mouse->Click(*page->GetList(), RowPoint(3));
    ASSERT_FALSE(recorder.mLoaded.empty());
    EXPECT_EQ(recorder.mLoaded.back(), results[3].filePath);
}

// The viewer shows the edited preset when the page says a new preset is to
// be displayed; a factory preset is read-only and cannot be deleted.
TEST_F(BrowserPageTest, TheViewerShowsTheEditedPresetAndKeepsAFactoryPresetReadOnly)
{
    ASSERT_TRUE(Build()) << Error();
    ASSERT_NE(viewer, nullptr);
    JVL::PresetDataId identity = Browser().GetModel().mResults[1].mId;
    identity.mFactory = true;
    presets.SetEditedIdentity(identity, identity.mInstrumentIndex);
    viewer->UpdateInfo();
    EXPECT_EQ(Inside(*viewer).GetNameEditor()->GetStoredText(), identity.mName);
    EXPECT_EQ(Inside(*viewer).GetDesignerEditor()->GetStoredText(), identity.mSoundDesigner);
    EXPECT_EQ(Inside(*viewer).GetPackSelector()->GetComboText(), identity.mPackName);
    ASSERT_EQ(Inside(*viewer).GetRecord().mKeyIds.size(), 1u);
    EXPECT_FALSE(Inside(*viewer).GetRecord().mKeyIds.front().empty());
    EXPECT_FALSE(viewer->CanEdit());
    EXPECT_FALSE(Inside(*viewer).GetNameEditor()->isEnabled());

    EXPECT_TRUE(CallSlot<void()>(*viewer, "delete-preset"));
    auto* popup = builder->FindComponent("MessagePopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(builder->FindComponent("MessagePopup Message")->GetText(),
              "You are not allowed to delete the selected presets");
}

// A closed page is still the controller's view: each of the viewer's slots
// shows the edited preset, and the page opened again shows it too.
TEST_F(BrowserPageTest, TheViewerOfAClosedPageFollowsTheEditedPreset)
{
    ASSERT_TRUE(Build()) << Error();
    const JVL::PresetDataId shown = Browser().GetModel().mResults[1].mId;
    presets.SetEditedIdentity(shown, shown.mInstrumentIndex);
    viewer->UpdateInfo();
    ASSERT_EQ(Inside(*viewer).GetDesignerEditor()->GetStoredText(), shown.mSoundDesigner);
    ASSERT_EQ(Inside(*viewer).GetCommentEditor()->GetStoredText(), shown.mComment);

    page->setVisible(false);
    ASSERT_EQ(Browser().GetBrowser(), static_cast<JVL::IPresetBrowserView*>(page));
    struct Case
    {
        const char* slot;
        std::function<bool()> call;
        const char* designer;
    };
    const std::vector<Case> slots = {
        {"UpdateInfo", [&] { return CallSlot<void()>(*viewer, "UpdateInfo"); }, "Closed One"},
        {"component-event",
         [&] { return CallSlot<void(const std::string&, int)>(*viewer, "component-event", std::string(), 0); },
         "Closed Two"},
    };
    for (const auto& [slot, call, designer] : slots)
    {
        JVL::PresetDataId edited = shown;
        edited.mSoundDesigner = designer;
        edited.mComment = std::string("written while closed, ") + designer;
        presets.SetEditedIdentity(edited, edited.mInstrumentIndex);
        EXPECT_TRUE(call()) << slot;
        EXPECT_EQ(Inside(*viewer).GetDesignerEditor()->GetStoredText(), edited.mSoundDesigner) << slot;
        EXPECT_EQ(Inside(*viewer).GetCommentEditor()->GetStoredText(), edited.mComment) << slot;
    }

    page->setVisible(true);
    ASSERT_EQ(Browser().GetBrowser(), static_cast<JVL::IPresetBrowserView*>(page));
    EXPECT_EQ(Inside(*viewer).GetDesignerEditor()->GetStoredText(), "Closed Two");
    EXPECT_EQ(Inside(*viewer).GetCommentEditor()->GetStoredText(), "written while closed, Closed Two");
}

// Opening one of the viewer's editors leaves its text unselected and the
// keyboard focus where it was: the click that opens it places the caret.
TEST_F(BrowserPageTest, OpeningAnEditorOfTheViewerNeitherSelectsItsTextNorTakesTheFocus)
{
    ASSERT_TRUE(Build()) << Error();
    JVL::PresetDataId identity = AddUserPreset("My Pad", "Mine");
    identity.mComment = "a comment to select";
    EditInViewer(identity);
    for (JVL::TextBox* editor :
         {Inside(*viewer).GetNameEditor(), Inside(*viewer).GetDesignerEditor(), Inside(*viewer).GetCommentEditor()})
    {
        SCOPED_TRACE(editor->getName().toStdString());
        ASSERT_FALSE(editor->GetEditor().isEmpty());
        editor->GetEditor().setHighlightedRegion({});
        editor->SetActive(true);
        EXPECT_TRUE(editor->mEditorOpen);
        EXPECT_TRUE(editor->GetEditor().getHighlightedRegion().isEmpty());
        EXPECT_FALSE(editor->GetEditor().hasKeyboardFocus(true));
        editor->SetActive(false);
    }
}

// A preset loaded from a playlist is that playlist's copy, found by its
// row's file also once the browser has left playlist mode, not another
// playlist's copy of the same bank and name.
TEST_F(BrowserPageTest, APlaylistPresetStillLoadedIsFoundByItsRowsFileAfterPlaylistModeEnds)
{
    ASSERT_TRUE(Build()) << Error();
    auto* playlists = dynamic_cast<JVL::PlaylistController*>(Browser().GetPlaylists());
    ASSERT_NE(playlists, nullptr);
    playlisttest::RecordingMenu menu;
    playlists->SetPlaylistsMenu(&menu);
    const std::string factory = presetsRoot + "/" + playlisttest::kInstrument + "/Factory/Factory/Breathy Pad";
    ASSERT_TRUE(fs::exists(factory));
    for (std::string name : {"Live", "Rehearsal"})
    {
        std::string error;
        ASSERT_TRUE(playlists->CreatePlaylist(name, error)) << error;
        ASSERT_TRUE(playlists->CreateSong(name, "A", error)) << error;
        playlists->AddPresetsToPlaylist({factory}, name);
    }
    playlists->SetCurrentPlaylist("Live");
    ASSERT_TRUE(playlists->IsActive());
    ASSERT_TRUE(playlists->LoadRow(1, false));
    const std::string path = playlists->GetCurrentPresetPath();
    ASSERT_FALSE(path.empty());
    JVL::PresetData loaded;
    ASSERT_TRUE(JVL::PresetData::ReadPresetFile(path, loaded, 0));
    const std::string key = Value("SELECT key_id FROM Preset_Id WHERE file_path = ?", path);
    ASSERT_FALSE(key.empty());
    // Both copies are listed under the same bank and name.
    ASSERT_EQ(Value("SELECT count(*) FROM Preset_Id WHERE name = ? AND hide_in_browser = 1", loaded.mId.mName), "2");

    playlists->Deactivate();
    ASSERT_FALSE(playlists->IsActive());
    presets.SetEditedIdentity(loaded.mId, loaded.mId.mInstrumentIndex);
    viewer->UpdateInfo();
    EXPECT_EQ(Inside(*viewer).GetRecord().mFilePath, path);
    ASSERT_EQ(Inside(*viewer).GetRecord().mKeyIds.size(), 1u);
    EXPECT_EQ(Inside(*viewer).GetRecord().mKeyIds.front(), key);
    playlists->SetPlaylistsMenu(nullptr);
}

// Two selected rows: the viewer covers both, its name shows the count.
TEST_F(BrowserPageTest, AMultipleSelectionShowsItsCountAndTheSharedFields)
{
    ASSERT_TRUE(Build()) << Error();
    page->GetList()->SetSelection({0, 1}, false);
    viewer->UpdateInfo();
    EXPECT_EQ(Inside(*viewer).GetRecord().mKeyIds.size(), 2u);
    EXPECT_EQ(Inside(*viewer).GetNameEditor()->mEmptyText, "Multiple Selection (2)");
    EXPECT_EQ(Inside(*viewer).GetDesignerEditor()->mEmptyText, "Multiple Selection");
}

// Typed into the viewer and committed with Return: the name (its final "*"
// and outer blanks dropped), the bank, the comment and a subtype alone,
// which takes its type, reach the preset's file, moved to its new bank,
// and its row.
TEST_F(BrowserPageTest, ACommittedEditRenamesAndMovesThePresetFileAndItsRow)
{
    ASSERT_TRUE(Build()) << Error();
    const JVL::PresetDataId identity = AddUserPreset("My Pad", "Mine");
    EditInViewer(identity);
    const std::string key = Inside(*viewer).GetRecord().mKeyIds.front();
    ASSERT_FALSE(key.empty());

    const auto [style, ticked] = ToggleFirstStyle();
    TypedAndLeft(*Inside(*viewer).GetPackSelector()->GetTextBox(), "Moved Bank");
    TypedAndLeft(*Inside(*viewer).GetCommentEditor(), "warm and slow");
    Inside(*viewer).GetTypeSelector()->mPickedType.clear();
    TypedAndLeft(*Inside(*viewer).GetTypeSelector()->GetTextBox(), "Classic Synth Keys");
    // A preset change lets the name take a final "*" (the modified mark).
    viewer->EditedIdentityChangedNotification(identity, 0, -1);
    ASSERT_TRUE(Focus(Inside(*viewer).GetNameEditor()->GetEditor(),
                      [this] { Inside(*viewer).GetNameEditor()->GrabFocusAndSelectAll(); }));
    Type(" Renamed Pad*");
    EXPECT_TRUE(Key(juce::KeyPress(juce::KeyPress::returnKey)));
    // The editor tells of Return through the message loop.
    Pump(2000, [&] { return fs::exists(UserPath("Moved Bank", "Renamed Pad")); });

    EXPECT_EQ(Row(key), "Renamed Pad|" + UserPath("Moved Bank", "Renamed Pad") +
                            "|Moved Bank|warm and slow|Keys|"
                            "Classic Synth Keys");
    EXPECT_FALSE(fs::exists(UserPath("Mine", "My Pad")));
    JVL::PresetData saved;
    ASSERT_TRUE(JVL::PresetData::ReadPresetFile(UserPath("Moved Bank", "Renamed Pad"), saved, 0));
    EXPECT_EQ(saved.mId.mName, "Renamed Pad");
    EXPECT_EQ(saved.mId.mPackName, "Moved Bank");
    EXPECT_EQ(saved.mId.mComment, "warm and slow");
    EXPECT_EQ(saved.mId.mType, "Keys");
    EXPECT_EQ(saved.mId.mSubtype, "Classic Synth Keys");
    const auto& styles = saved.mId.mCharacteristics["Styles"];
    EXPECT_EQ(std::find(styles.begin(), styles.end(), style) != styles.end(), ticked) << style;
    // The sets not touched keep what the preset had.
    const auto names = [](const JVL::CharacteristicsMap& map, const char* kind) {
        const auto found = map.find(kind);
        return found == map.end() ? std::set<std::string>()
                                  : std::set<std::string>(found->second.begin(), found->second.end());
    };
    EXPECT_EQ(names(saved.mId.mCharacteristics, "Genres"), names(identity.mCharacteristics, "Genres"));
    EXPECT_EQ(Inside(*viewer).GetNameEditor()->GetStoredText(), "Renamed Pad");
    EXPECT_FALSE(builder->FindComponent("MessagePopup")->isVisible())
        << builder->FindComponent("MessagePopup Message")->GetText();
}

// A save takes what is being typed in the box that has the keyboard focus
// and closes that box; a box that shows its text shortened to its width
// keeps the whole text it holds.
TEST_F(BrowserPageTest, ASaveTakesTheBoxBeingTypedInAndKeepsAShortenedBoxWhole)
{
    std::string shortening = Viewer();
    const std::string comments = R"(<textbox title="Preset Comments Editor")";
    shortening.replace(shortening.find(comments), comments.size(), comments + R"( ellipsize="1")");
    ASSERT_TRUE(Build(kPopups + Page() + shortening)) << Error();
    const std::string comment = "A long comment about a warm pad that opens slowly and fades away for a while";
    JVL::PresetDataId identity = AddUserPreset("My Pad", "Mine");
    // Saved under its own name: the loaded preset.
    recorder.mCurrent = identity;
    EditInViewer(identity);
    TypedAndLeft(*Inside(*viewer).GetCommentEditor(), comment);
    ASSERT_TRUE(viewer->SaveChanges()) << builder->FindComponent("MessagePopup Message")->GetText();
    identity.mComment = comment;
    EditInViewer(identity);
    JVL::TextBox& commentBox = *Inside(*viewer).GetCommentEditor();
    ASSERT_EQ(commentBox.GetStoredText(), comment);
    const std::string shown = commentBox.GetEditor().getText().toStdString();
    ASSERT_EQ(shown.substr(shown.size() - 3), "...") << "the comment is shown shortened: " << shown;

    JVL::TextBox& name = *Inside(*viewer).GetNameEditor();
    ASSERT_TRUE(Focus(name.GetEditor(), [&] { name.GrabFocusAndSelectAll(); }));
    Type("Renamed Pad");
    ASSERT_TRUE(viewer->SaveChanges()) << builder->FindComponent("MessagePopup Message")->GetText();
    JVL::PresetData saved;
    ASSERT_TRUE(JVL::PresetData::ReadPresetFile(UserPath("Mine", "Renamed Pad"), saved, 0));
    EXPECT_EQ(saved.mId.mName, "Renamed Pad");
    EXPECT_EQ(saved.mId.mComment, comment);
    EXPECT_FALSE(fs::exists(UserPath("Mine", "My Pad")));
    EXPECT_FALSE(Inside(name).IsOpen()) << "the box typed in is closed";
}

// The viewer locks its editors while the controller says so, applies an edit
// only when the controller accepts it, and tells it of deleted presets.
TEST_F(BrowserPageTest, TheViewerAsksTheControllerBeforeItEditsAndTellsItOfDeletions)
{
    ASSERT_TRUE(Build()) << Error();
    const JVL::PresetDataId identity = AddUserPreset("My Pad", "Mine");
    // Saved under its own name: the loaded preset.
    recorder.mCurrent = identity;
    EditInViewer(identity);
    const std::string key = Inside(*viewer).GetRecord().mKeyIds.front();

    hooked->mLocked = true;
    viewer->RefreshEditState();
    EXPECT_FALSE(Inside(*viewer).GetNameEditor()->isEnabled());
    EXPECT_FALSE(Inside(*viewer).GetCommentEditor()->isEnabled());
    hooked->mLocked = false;
    viewer->RefreshEditState();
    EXPECT_TRUE(Inside(*viewer).GetNameEditor()->isEnabled());

    const std::string rowBefore = Row(key);
    hooked->mAccept = false;
    TypedAndLeft(*Inside(*viewer).GetCommentEditor(), "refused");
    EXPECT_FALSE(viewer->SaveChanges());
    ASSERT_EQ(hooked->mAsked.size(), 1u);
    EXPECT_EQ(hooked->mAsked.front().rfind("My Pad|Mine|", 0), 0u) << hooked->mAsked.front();
    EXPECT_EQ(Row(key), rowBefore);
    hooked->mAccept = true;
    JVL::PresetData kept;
    ASSERT_TRUE(JVL::PresetData::ReadPresetFile(UserPath("Mine", "My Pad"), kept, 0));
    EXPECT_NE(kept.mId.mComment, "refused");
    // Accepted, the same edit is applied.
    TypedAndLeft(*Inside(*viewer).GetCommentEditor(), "accepted");
    EXPECT_TRUE(viewer->SaveChanges()) << builder->FindComponent("MessagePopup Message")->GetText();
    EXPECT_EQ(hooked->mAsked.size(), 2u);
    EXPECT_NE(Row(key).find("|accepted|"), std::string::npos) << Row(key);

    EXPECT_EQ(hooked->mDeletions, 0);
    EXPECT_TRUE(viewer->DeleteEditedPresets());
    EXPECT_EQ(hooked->mDeletions, 1);
    EXPECT_FALSE(fs::exists(UserPath("Mine", "My Pad")));
}

// What the preset manager tells its browser controller after a load and
// before a save reaches the controller's own hooks.
TEST_F(BrowserPageTest, ThePresetManagersLoadAndSaveCallsReachTheControllersHooks)
{
    JVL::IPresetBrowserController* owned = presets.GetBrowserController();
    ASSERT_EQ(owned, hooked);
    JVL::PresetData data;
    data.mId.mName = "Applied";
    owned->PresetLoadedHook(data);
    data.mId.mName = "Saved";
    owned->BeforeSaveHook(data);
    EXPECT_EQ(hooked->mCalls, (std::vector<std::string>{"loaded Applied", "save Saved"}));
}

// The type chosen alone clears the preset's subtype, in its file and its row.
TEST_F(BrowserPageTest, ATypeChosenWithoutSubtypeClearsTheSubtypeInFileAndRow)
{
    ASSERT_TRUE(Build()) << Error();
    const JVL::PresetDataId identity = AddUserPreset("My Pad", "Mine");
    // Saved under its own name: the loaded preset.
    recorder.mCurrent = identity;
    EditInViewer(identity);
    const std::string key = Inside(*viewer).GetRecord().mKeyIds.front();
    JVL::BrowserCombobox& selector = *Inside(*viewer).GetTypeSelector();
    const auto choose = [&](const std::string& picked, const std::string& text) {
        selector.mPickedType = picked;
        TypedAndLeft(*selector.GetTextBox(), text);
        return viewer->SaveChanges();
    };
    const auto refusal = [this] { return builder->FindComponent("MessagePopup Message")->GetText(); };
    ASSERT_TRUE(choose("", "Classic Synth Keys")) << refusal();
    ASSERT_EQ(Row(key),
              "My Pad|" + UserPath("Mine", "My Pad") + "|Mine|" + identity.mComment + "|Keys|Classic Synth Keys");

    ASSERT_TRUE(choose("Keys", "Keys")) << refusal();
    EXPECT_EQ(Row(key), "My Pad|" + UserPath("Mine", "My Pad") + "|Mine|" + identity.mComment + "|Keys|");
    JVL::PresetData saved;
    ASSERT_TRUE(JVL::PresetData::ReadPresetFile(UserPath("Mine", "My Pad"), saved, 0));
    EXPECT_EQ(saved.mId.mType, "Keys");
    EXPECT_EQ(saved.mId.mSubtype, "");
    EXPECT_EQ(selector.GetComboText(), "Keys");
}

// Ticking a name in a characteristic set lists it in the viewer's
// characteristics; unticking it there unticks it in the sets.
TEST_F(BrowserPageTest, TheCharacteristicsViewAndTheSetsFollowEachOther)
{
    ASSERT_TRUE(Build()) << Error();
    const JVL::PresetDataId identity = AddUserPreset("My Pad", "Mine");
    EditInViewer(identity);
    auto* styles = dynamic_cast<JVL::SimpleFilledComponent*>(builder->FindComponent("Characteristics Set Styles"));
    ASSERT_NE(styles, nullptr);
    JVL::SmartFilledComponent& view = *Inside(*viewer).GetCharacteristicsView();
    const auto has = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    std::string style;
    for (std::size_t i = 0; i < styles->GetCount() && style.empty(); ++i)
        if (JVL::EditableButton* element = styles->GetElement(i);
            element != nullptr && element->GetText() != styles->GetAdditionalElementName() &&
            !element->GetToggleState())
        {
            style = element->GetText();
            element->SetToggleState(true);
        }
    ASSERT_FALSE(style.empty()) << "no unticked style offered";
    ASSERT_FALSE(has(view.GetNames(), style));

    EXPECT_TRUE(CallSlot<void(const std::string&, int)>(*viewer, "AddOrRemoveCharacteristicsView", style, 1));
    EXPECT_TRUE(has(view.GetNames(), style));
    EXPECT_TRUE(has(view.GetSelectedNames(), style));

    for (std::size_t i = 0; i < view.GetCount(); ++i)
        if (JVL::EditableButton* element = view.GetElement(i); element != nullptr && element->GetText() == style)
            element->SetToggleState(false);
    EXPECT_TRUE(CallSlot<void(const std::string&, int)>(*viewer, "AddOrRemoveCharacteristicsSet", style, 0));
    EXPECT_FALSE(has(styles->GetSelectedNames(), style));
    // The set records the change, so a save writes it.
    const auto& changes = styles->GetChanges();
    EXPECT_TRUE(std::any_of(changes.begin(), changes.end(),
                            [&](const auto& change) { return change.first == style && !change.second; }));
}

// A factory preset is read-only: its characteristics show disabled, under
// the disabled overlay. A click on a row fills them again with that preset's,
// after a user preset's (enabled) and after a read-only preset's with fewer
// chips (so that new chips are made under the disabled view): every chip
// shown carries the overlay.
TEST_F(BrowserPageTest, CharacteristicsRefilledAfterARowClickKeepTheDisabledOverlay)
{
    ASSERT_TRUE(Build()) << Error();
    const JVL::PresetResultRows& results = Browser().GetModel().mResults;
    JVL::SmartFilledComponent& view = *Inside(*viewer).GetCharacteristicsView();
    // The identity the clicked preset's file gives.
    const auto identityOf = [&](int row) {
        JVL::PresetData preset;
        EXPECT_TRUE(JVL::PresetData::ReadPresetFile(results[static_cast<std::size_t>(row)].filePath, preset, 0));
        preset.mId.mFactory = true;
        return preset.mId;
    };
    const auto showRow = [&](int row) {
        mouse->Advance(1000);
        mouse->Click(*page->GetList(), RowPoint(row));
        // As the component does once the clicked preset is loaded.
        const JVL::PresetDataId identity = identityOf(row);
        presets.SetEditedIdentity(identity, identity.mInstrumentIndex);
        viewer->UpdateInfo();
    };
    const auto count = [&](int row) {
        std::size_t names = 0;
        for (const auto& [kind, list] : identityOf(row).mCharacteristics)
            names += list.size();
        return names;
    };
    int fewest = -1;
    int most = -1;
    for (int row = 0; row < static_cast<int>(results.size()); ++row)
        if (count(row) > 0)
        {
            if (fewest < 0 || count(row) < count(fewest))
                fewest = row;
            if (most < 0 || count(row) > count(most))
                most = row;
        }
    ASSERT_GE(fewest, 0);
    ASSERT_GT(count(most), count(fewest)) << "two factory presets with more and fewer characteristics";
    const auto expectOverlaid = [&](const char* after) {
        ASSERT_FALSE(view.isEnabled()) << after;
        const juce::Image picture = GraphicsTest::Snapshot(view);
        std::size_t shown = 0;
        for (std::size_t i = 0; i < view.GetCount(); ++i)
        {
            const JVL::EditableButton* chip = view.GetElement(i);
            if (chip == nullptr || !chip->isVisible() || chip->GetText().empty())
                continue;
            ++shown;
            // A point of the chip's background above its text.
            const juce::Point<int> at = chip->getBounds().getCentre().withY(chip->getY() + 2);
            const juce::Colour background =
                chip->GetToggleState() ? juce::Colour(0xFF3B82F6u) : juce::Colour(0xFF2A3038u);
            const juce::Colour expected = background.overlaidWith(chip->mDisableColour);
            const juce::Colour painted = picture.getPixelAt(at.x, at.y);
            EXPECT_NEAR(painted.getRed(), expected.getRed(), 3) << after << ": " << chip->GetText();
            EXPECT_NEAR(painted.getGreen(), expected.getGreen(), 3) << after << ": " << chip->GetText();
            EXPECT_NEAR(painted.getBlue(), expected.getBlue(), 3) << after << ": " << chip->GetText();
        }
        EXPECT_EQ(shown, count(most)) << after;
    };
    EditInViewer(AddUserPreset("My Pad", "Mine"));
    ASSERT_TRUE(view.isEnabled());
    showRow(most);
    expectOverlaid("after a user preset");
    showRow(fewest);
    showRow(most);
    expectOverlaid("after fewer chips");
}

// The style and genre sets offer their names unless the manager leaves them
// out; the characteristics set offers its names either way.
TEST_F(BrowserPageTest, TheStyleAndGenreSetsAreLeftOutWhenTheManagerSkipsThem)
{
    ASSERT_TRUE(Build()) << Error();
    const JVL::PresetDataId identity = AddUserPreset("My Pad", "Mine");
    // The names a set shows, its add entry aside.
    const auto count = [this](const char* set) {
        auto* panel = dynamic_cast<JVL::SimpleFilledComponent*>(builder->FindComponent(set));
        EXPECT_NE(panel, nullptr) << set;
        return panel != nullptr ? panel->GetShownNames().size() : std::size_t{0};
    };
    const std::size_t characteristics = count("Characteristics Set Characteristics");
    ASSERT_GT(characteristics, 0u);
    for (const bool skip : {false, true, false})
    {
        presets.mSkipStylesAndGenres = skip;
        presets.SetEditedIdentity(identity, identity.mInstrumentIndex);
        viewer->UpdateInfo();
        EXPECT_EQ(count("Characteristics Set Styles") == 0, skip) << "skip " << skip;
        EXPECT_EQ(count("Characteristics Set Genres") == 0, skip) << "skip " << skip;
        EXPECT_EQ(count("Characteristics Set Characteristics"), characteristics) << "skip " << skip;
    }
}

// The characteristics view offers the add entry exactly while the preset
// may be edited, following each change of preset; the sets always offer it.
TEST_F(BrowserPageTest, TheCharacteristicsViewOffersTheAddEntryOnlyWhileEditable)
{
    ASSERT_TRUE(Build()) << Error();
    const JVL::PresetDataId user = AddUserPreset("My Pad", "Mine");
    JVL::PresetDataId factory;
    for (const JVL::PresetResultRow& row : Browser().GetModel().mResults)
        if (row.filePath != UserPath("Mine", "My Pad"))
        {
            factory = row.mId;
            break;
        }
    ASSERT_FALSE(factory.mName.empty());
    factory.mFactory = true;
    auto* styles = dynamic_cast<JVL::SimpleFilledComponent*>(builder->FindComponent("Characteristics Set Styles"));
    ASSERT_NE(styles, nullptr);
    JVL::SmartFilledComponent& view = *Inside(*viewer).GetCharacteristicsView();
    const std::string plus = view.GetAdditionalElementName();
    const auto last = [](const JVL::SimpleFilledComponent& panel) {
        const JVL::EditableButton* element = panel.GetCount() > 0 ? panel.GetElement(panel.GetCount() - 1) : nullptr;
        return element != nullptr ? element->GetText() : std::string();
    };
    struct Case
    {
        const char* name;
        const JVL::PresetDataId* identity;
        bool editable;
    };
    for (const Case& c : {Case{"user", &user, true}, Case{"factory", &factory, false}, Case{"user again", &user, true}})
    {
        presets.SetEditedIdentity(*c.identity, c.identity->mInstrumentIndex);
        EXPECT_TRUE(CallSlot<void()>(*viewer, "UpdateInfo")) << c.name;
        EXPECT_EQ(Inside(*viewer).IsEditMode(), c.editable) << c.name;
        EXPECT_EQ(view.IsEditable(), c.editable) << c.name;
        EXPECT_EQ(last(view) == plus, c.editable) << c.name << ": " << last(view);
        EXPECT_EQ(last(*styles), plus) << c.name;
    }
}

// Two selected presets: the comment typed reaches both, each keeps its own
// name (the name editor shows the count instead).
TEST_F(BrowserPageTest, ACommentSavedForASelectionReachesEachPresetAndKeepsTheirNames)
{
    ASSERT_TRUE(Build()) << Error();
    AddUserPreset("First Pad", "Mine");
    AddUserPreset("Second Pad", "Mine");
    const std::int32_t first = Browser().GetModel().FindResultIndexOfPath(UserPath("Mine", "First Pad"));
    const std::int32_t second = Browser().GetModel().FindResultIndexOfPath(UserPath("Mine", "Second Pad"));
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    page->GetList()->SetSelection({first, second}, false);
    viewer->UpdateInfo();
    ASSERT_EQ(Inside(*viewer).GetRecord().mKeyIds.size(), 2u);
    ASSERT_TRUE(viewer->CanEdit());
    ASSERT_TRUE(Inside(*viewer).IsEditMode()) << "a selection it may change opens in edit mode";
    EXPECT_FALSE(Inside(*viewer).GetNameEditor()->isEnabled());
    const std::vector<std::string> keys = Inside(*viewer).GetRecord().mKeyIds;

    ASSERT_TRUE(Focus(Inside(*viewer).GetCommentEditor()->GetEditor(),
                      [this] { Inside(*viewer).GetCommentEditor()->GrabFocusAndSelectAll(); }));
    Type("shared");
    EXPECT_TRUE(Key(juce::KeyPress(juce::KeyPress::returnKey)));
    Pump(2000, [&] { return Row(keys[1]).find("|shared|") != std::string::npos; });
    for (const std::string& key : keys)
        EXPECT_NE(Row(key).find("|Mine|shared|"), std::string::npos) << Row(key);
    std::set<std::string> names;
    for (const std::string& key : keys)
        names.insert(Row(key).substr(0, Row(key).find('|')));
    EXPECT_EQ(names, (std::set<std::string>{"First Pad", "Second Pad"}));
    EXPECT_TRUE(fs::exists(UserPath("Mine", "First Pad")));
    EXPECT_TRUE(fs::exists(UserPath("Mine", "Second Pad")));
}

// A save the browser refuses (a name another preset of the bank has) or
// cannot write (the new bank's folder is a file) says so, and the preset's
// file, its row and the lookup tables stay as they were.
TEST_F(BrowserPageTest, ARefusedOrFailedSaveSaysSoAndLeavesFileAndRowAsTheyWere)
{
    struct Case
    {
        const char* name;
        const char* newName;
        const char* newBank;
        const char* title;
        // Not checked when null.
        const char* message;
    };
    const Case cases[] = {
        {"taken name", "Other Pad", "", "Operation canceled",
         "You are trying to update to an existing preset.\nOperation not permitted."},
        {"a star inside the name", "Lead*Pad", "", "Operation canceled", "This preset name is not allowed."},
        {"bank folder is a file", "Renamed Pad", "Blocked Bank", "Operation failed", nullptr},
    };
    ASSERT_TRUE(Build()) << Error();
    const JVL::PresetDataId identity = AddUserPreset("My Pad", "Mine");
    AddUserPreset("Other Pad", "Mine");
    const fs::path userFolder = fs::path(presetsRoot) / playlisttest::kInstrument / "User";
    std::ofstream(userFolder / "Blocked Bank") << "not a folder";
    const auto listing = [&userFolder] {
        std::set<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(userFolder))
            files.insert(entry.path().string());
        return files;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EditInViewer(identity);
        const std::string key = Inside(*viewer).GetRecord().mKeyIds.front();
        const std::string rowBefore = Row(key);
        const std::string linksBefore = Links(key);
        const std::int32_t packsBefore = Browser().GetModel().mDatabase.ExecuteInt("SELECT COUNT(*) FROM Packs");
        const std::set<std::string> filesBefore = listing();
        std::ifstream before(UserPath("Mine", "My Pad"), std::ios::binary);
        const std::string bytesBefore((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());

        ToggleFirstStyle();
        TypedAndLeft(*Inside(*viewer).GetPackSelector()->GetTextBox(), c.newBank);
        TypedAndLeft(*Inside(*viewer).GetCommentEditor(), "changed");
        // A preset change lets the name editor take a "*".
        viewer->EditedIdentityChangedNotification(identity, 0, -1);
        ASSERT_TRUE(Focus(Inside(*viewer).GetNameEditor()->GetEditor(),
                          [this] { Inside(*viewer).GetNameEditor()->GrabFocusAndSelectAll(); }));
        Type(c.newName);
        EXPECT_TRUE(Key(juce::KeyPress(juce::KeyPress::returnKey)));
        Pump(2000, [&] { return builder->FindComponent("MessagePopup")->isVisible(); });

        EXPECT_TRUE(builder->FindComponent("MessagePopup")->isVisible());
        EXPECT_EQ(builder->FindComponent("MessagePopup Title")->GetText(), c.title);
        if (c.message != nullptr)
        {
            EXPECT_EQ(builder->FindComponent("MessagePopup Message")->GetText(), c.message);
        }
        EXPECT_EQ(Row(key), rowBefore);
        EXPECT_EQ(Links(key), linksBefore);
        EXPECT_EQ(Browser().GetModel().mDatabase.ExecuteInt("SELECT COUNT(*) FROM Packs"), packsBefore);
        std::ifstream after(UserPath("Mine", "My Pad"), std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), bytesBefore);
        EXPECT_EQ(listing(), filesBefore);
        // The editors show the preset again.
        EXPECT_EQ(Inside(*viewer).GetNameEditor()->GetStoredText(), "My Pad");
        EXPECT_EQ(Inside(*viewer).GetCommentEditor()->GetStoredText(), identity.mComment);
        builder->FindComponent("MessagePopup")->setVisible(false);
    }
}

// The page with its search bar, the bar's suggestions and the active filters.
std::string PageWithSearch()
{
    std::string page = Page();
    std::string extra =
        R"(<smartsearchbarpresetbrowser title="searchbar" x="410" y="300" w="250" h="24" refresh-delay="20")"
        R"( bg-color="FF111111" text-color="FFE0E0E0"/>)"
        R"(<activefilterscomponent title="Active Filters" x="0" y="310" w="400" h="24" item-h="20" padding="2")"
        R"( item-bg-color="FF2A3038" item-active-color="FF3B82F6" text-color="FFE0E0E0"/>)";
    page.insert(page.rfind("</presetbrowser>"), extra);
    std::string dialog = R"(<search-result-dialog title="SearchResultDialog" x="0" y="0" w="250" h="210")"
                         R"( bg-color="FF20242A" hover-color="FF4060A0" item-bg-color="FF303640")"
                         R"( item-text-color="FFE0E0E0" item-text-color-active="FFE0A030">)";
    for (const char* category : {"Instrument", "Type", "Subtype", "Style", "Banks", "SoundStore", "Designer"})
        dialog += std::string(R"(<smartcomponent title=")") + category +
                  R"( Filter Zone" x="0" y="0" w="250" h="30"><flex-horizontal title=")" + category +
                  R"( Filter Result" x="0" y="0" w="250" h="30"/></smartcomponent>)";
    return page + dialog + "</search-result-dialog>";
}

// Keys of the search bar: Tab from its editor leaves the focus on the bar,
// whose Left and Right reach the last and the first active filter and whose
// Backspace asks for a filter's removal; in the editor Down goes to the
// suggestions, where Right and Left move along a row and Up returns.
TEST_F(BrowserPageTest, TheSearchBarKeysReachTheActiveFiltersAndTheSuggestions)
{
    ASSERT_TRUE(Build(kPopups + PageWithSearch() + Viewer())) << Error();
    auto* bar = dynamic_cast<JVL::SmartSearchBarPresetBrowser*>(builder->FindComponent("searchbar"));
    ASSERT_NE(bar, nullptr);
    auto* filters = dynamic_cast<JVL::SimpleFilledComponent*>(builder->FindComponent("Active Filters"));
    ASSERT_NE(filters, nullptr);

    // No active filter: Left stays on the bar.
    ASSERT_TRUE(Focus(bar->GetEditor(), [bar] { bar->GrabFocusAndSelectAll(); }));
    EXPECT_TRUE(Key(juce::KeyPress(juce::KeyPress::tabKey)));
    Pump(2000, [&] { return bar->hasKeyboardFocus(false); });
    ASSERT_TRUE(bar->hasKeyboardFocus(false));
    EXPECT_TRUE(Key(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_TRUE(bar->hasKeyboardFocus(false));

    ASSERT_NO_FATAL_FAILURE(SelectTwoActiveFilters(*filters));
    struct EdgeCase
    {
        int key;
        std::size_t element;
    };
    for (const EdgeCase& c : {EdgeCase{juce::KeyPress::rightKey, 0}, EdgeCase{juce::KeyPress::leftKey, 1}})
    {
        ASSERT_TRUE(Focus(*bar));
        ASSERT_TRUE(bar->hasKeyboardFocus(false));
        EXPECT_TRUE(Key(juce::KeyPress(c.key)));
        EXPECT_TRUE(filters->GetElement(c.element)->hasKeyboardFocus(true)) << c.key;
    }
    int deletes = 0;
    Listen<void()>(*bar, "DeleteKeyPressed", [&] { ++deletes; });
    ASSERT_TRUE(Focus(*bar));
    EXPECT_TRUE(Key(juce::KeyPress(juce::KeyPress::backspaceKey)));
    EXPECT_EQ(deletes, 1);

    // The suggestions of a typed text.
    Browser().ClearAllFilters(true);
    ASSERT_TRUE(Focus(bar->GetEditor(), [bar] { bar->GrabFocusAndSelectAll(); }));
    Type("st");
    JVL::SearchResultDialog& dialog = *Inside(*bar).GetDialog();
    Pump(2000, [&] { return dialog.IsShown(); });
    ASSERT_TRUE(dialog.IsShown());
    ASSERT_GE(Inside(dialog).GetItems().size(), 2u);
    EXPECT_TRUE(Key(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(dialog.GetSelectedIndex(), 0);
    EXPECT_TRUE(dialog.GetItem(0)->hasKeyboardFocus(true));
    EXPECT_TRUE(Key(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_EQ(dialog.GetSelectedIndex(), 1);
    EXPECT_TRUE(Key(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_EQ(dialog.GetSelectedIndex(), 0);
    // Up from the first suggestion goes back to the bar's editor.
    EXPECT_TRUE(Key(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(dialog.GetSelectedIndex(), -1);
    EXPECT_TRUE(bar->EditorHasFocus());
}

// Return in the bar's editor with no suggestion chosen filters by the text
// and moves into the results: the first row is selected and has the keyboard.
TEST_F(BrowserPageTest, ReturnInTheSearchBarMovesIntoTheResults)
{
    ASSERT_TRUE(Build(kPopups + PageWithSearch() + Viewer())) << Error();
    auto* bar = dynamic_cast<JVL::SmartSearchBarPresetBrowser*>(builder->FindComponent("searchbar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(page->GetList(), nullptr);
    ASSERT_GT(page->GetList()->GetNbRows(), 1);
    page->GetList()->SetSelection({1}, false);
    ASSERT_TRUE(Focus(bar->GetEditor(), [bar] { bar->GrabFocusAndSelectAll(); }));
    EXPECT_TRUE(Key(juce::KeyPress(juce::KeyPress::returnKey)));
    Pump(2000, [&] { return page->GetList()->hasKeyboardFocus(true); });
    EXPECT_TRUE(page->GetList()->hasKeyboardFocus(true));
    EXPECT_EQ(page->GetList()->GetSelection(), std::vector<std::int32_t>{0});
}

// Rows put in from outside a search (the sound-design parameter search): the
// page shows their count, empties its search text and says the results changed.
TEST_F(BrowserPageTest, ResultsReplacedFromOutsideShowTheirCountAndClearTheSearch)
{
    ASSERT_TRUE(Build(kPopups + PageWithSearch() + Viewer())) << Error();
    auto* bar = dynamic_cast<JVL::SmartSearchBarPresetBrowser*>(builder->FindComponent("searchbar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(Header(), nullptr);
    bar->SetText("pad");
    std::vector<int> empty;
    int changes = 0;
    Listen<void(int)>(*bar, "IsEmpty", [&](int value) { empty.push_back(value); });
    Listen<void()>(*page, "ResultListSelectionChanged", [&] { ++changes; });

    JVL::PresetBrowserModel& model = Browser().GetModel();
    ASSERT_GE(model.mResults.size(), 3u);
    std::vector<JVL::PresetResultRow> rows(model.mResults.begin(), model.mResults.begin() + 3);
    model.ClearResults();
    for (JVL::PresetResultRow& row : rows)
        model.mResults.push_back(std::move(row));
    Browser().UpdatePresetList(false, false);
    page->OnResultsChanged();

    EXPECT_EQ(Inside(*Header()).GetCountText(), "3 presets");
    EXPECT_EQ(bar->GetStoredText(), "");
    ASSERT_FALSE(empty.empty());
    EXPECT_EQ(empty.back(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(page->GetList()->GetNbRows(), 3);
}

// The keys that leave the active filters close the filter panels and hand
// the keyboard to the search bar; the controller hands it to the results.
TEST_F(BrowserPageTest, LeavingTheActiveFiltersFocusesTheSearchBarAndTheControllerFocusesTheResults)
{
    ASSERT_TRUE(Build(kPopups + PageWithSearch() + Viewer())) << Error();
    auto* bar = dynamic_cast<JVL::SmartSearchBarPresetBrowser*>(builder->FindComponent("searchbar"));
    ASSERT_NE(bar, nullptr);
    auto* filters = dynamic_cast<JVL::SimpleFilledComponent*>(builder->FindComponent("Active Filters"));
    ASSERT_NE(filters, nullptr);
    ASSERT_NE(page->GetList(), nullptr);
    ASSERT_NO_FATAL_FAILURE(SelectTwoActiveFilters(*filters));

    // The bar itself takes the keyboard as a user gives it: in its editor, then Tab.
    const auto focusBar = [&] {
        if (!Focus(bar->GetEditor(), [bar] { bar->GrabFocusAndSelectAll(); }))
            return false;
        Key(juce::KeyPress(juce::KeyPress::tabKey));
        Pump(2000, [&] { return bar->hasKeyboardFocus(false); });
        return bar->hasKeyboardFocus(false);
    };
    std::vector<std::string> emitted;
    Listen<void()>(*page, "CloseFilterPanels", [&] { emitted.push_back("close"); });
    // From the bar, Left reaches the last chip and Right the first; the same
    // key moves to the other chip, and once more leaves past the end.
    struct EdgeCase
    {
        int key;
        std::size_t reached;
    };
    for (const EdgeCase& c : {EdgeCase{juce::KeyPress::leftKey, 1}, EdgeCase{juce::KeyPress::rightKey, 0}})
    {
        ASSERT_TRUE(focusBar());
        EXPECT_TRUE(Key(juce::KeyPress(c.key)));
        ASSERT_TRUE(filters->GetElement(c.reached)->hasKeyboardFocus(true)) << c.key;
        emitted.clear();
        EXPECT_TRUE(Key(juce::KeyPress(c.key)));
        JVL::EditableButton& other = *filters->GetElement(1 - c.reached);
        Pump(2000, [&] { return other.hasKeyboardFocus(true); });
        EXPECT_TRUE(other.hasKeyboardFocus(true)) << c.key;
        EXPECT_TRUE(emitted.empty()) << c.key;
        EXPECT_TRUE(Key(juce::KeyPress(c.key)));
        Pump(2000, [&] { return bar->hasKeyboardFocus(true); });
        EXPECT_TRUE(bar->hasKeyboardFocus(true)) << c.key;
        EXPECT_EQ(emitted, std::vector<std::string>{"close"}) << c.key;
    }

    Browser().FocusResultList();
    Pump(2000, [&] { return page->GetList()->hasKeyboardFocus(true); });
    EXPECT_TRUE(page->GetList()->hasKeyboardFocus(true));
}

// Focus on the bar: Tab from the editor hides the suggestions and names the
// bar and its editor with the active filters; Return on the bar gives the
// editor the focus and its text's suggestions again; a click elsewhere
// hides them.
TEST_F(BrowserPageTest, TheSearchBarFocusShowsOrHidesTheSuggestionsAndNamesTheFilters)
{
    ASSERT_TRUE(Build(kPopups + PageWithSearch() + Viewer())) << Error();
    auto* bar = dynamic_cast<JVL::SmartSearchBarPresetBrowser*>(builder->FindComponent("searchbar"));
    ASSERT_NE(bar, nullptr);
    JVL::SearchResultDialog& dialog = *Inside(*bar).GetDialog();
    ASSERT_TRUE(Focus(bar->GetEditor(), [bar] { bar->GrabFocusAndSelectAll(); }));
    EXPECT_EQ(bar->GetEditor().getTitle().toStdString(),
              "Search editor, Currently  no active filters. Type in to search presets then press Enter to apply "
              "filter, use arrow keys to select filters or tab to exit the editor. ");
    Type("st");
    Pump(2000, [&] { return dialog.IsShown(); });
    ASSERT_TRUE(dialog.IsShown());

    Browser().GetPacksFilter()->ToggleFromPanel("Studio", true);
    EXPECT_TRUE(Key(juce::KeyPress(juce::KeyPress::tabKey)));
    Pump(2000, [&] { return bar->hasKeyboardFocus(false); });
    ASSERT_TRUE(bar->hasKeyboardFocus(false));
    EXPECT_FALSE(dialog.IsShown());
    const std::string filters = bar->GetActiveFiltersText();
    EXPECT_EQ(filters, "Currently 1 Active filters : Studio, ");
    EXPECT_EQ(bar->getTitle().toStdString(), "Preset Searchbar : " + filters);
    EXPECT_EQ(bar->GetEditor().getTitle().toStdString(),
              "Search editor, " + filters +
                  " Press Enter to filter by current name : st, type in to change it, use arrow keys to select "
                  "filters or tab to exit the editor. ");

    EXPECT_TRUE(Key(juce::KeyPress(juce::KeyPress::returnKey)));
    Pump(2000, [&] { return bar->EditorHasFocus() && dialog.IsShown(); });
    EXPECT_TRUE(bar->EditorHasFocus());
    EXPECT_TRUE(dialog.IsShown());

    mouse->Click(*page->GetList(), RowPoint(1));
    Pump(2000, [&] { return !dialog.IsShown(); });
    EXPECT_FALSE(dialog.IsShown());
}

// The tags list: a click selects a tag (browsing mode 2) and names it, the
// liked button selects "Liked", edit mode toggles a tag's menu switch.
TEST_F(BrowserPageTest, TheTagsListSelectsTagsTheLikedEntryAndTogglesInEditMode)
{
    ASSERT_TRUE(Build()) << Error();
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(tags->createAccessibilityHandler()->getRole(), juce::AccessibilityRole::group);
    std::vector<std::string> selected;
    std::vector<std::string> editTexts;
    Listen<void(const std::string&)>(*tags, "SelectTag", [&](const std::string& t) { selected.push_back(t); });
    Listen<void(const std::string&)>(*tags, "SetEditButtonText", [&](const std::string& t) { editTexts.push_back(t); });
    // Edit mode lists every tag, hidden ones too.
    EXPECT_TRUE(CallSlot<void()>(*tags, "ToggleEditMode"));
    EXPECT_EQ(editTexts, std::vector<std::string>{"Done"});
    // The list is rebuilt after the slot: every tag is an item then.
    const auto rebuilt = [&] {
        return tags->GetItemCount() > 0 &&
               tags->GetItemCount() == Veloran::Inside(*tags).GetTagsController().mTags.size() &&
               tags->GetTagItem(0)->isShowing();
    };
    Pump(2000, rebuilt);
    ASSERT_TRUE(rebuilt());
    EXPECT_EQ(tags->GetItemCount(), 7u);
    JVL::TagDetailComponent* first = tags->GetTagItem(0);
    ASSERT_NE(first, nullptr);
    const bool wasShown = first->mTag.mShowInMenu;
    mouse->Click(*first, {first->getWidth() / 2, first->getHeight() / 2});
    EXPECT_NE(first->mTag.mShowInMenu, wasShown);
    EXPECT_EQ(Veloran::Inside(*tags).GetTagsController().mTags.front().mShowInMenu, !wasShown);
    EXPECT_TRUE(Veloran::Inside(*tags).GetTagsController().mSelectedTag.empty())
        << "a click in edit mode does not select";
    EXPECT_TRUE(CallSlot<void()>(*tags, "ToggleEditMode"));
    EXPECT_EQ(editTexts.back(), "Edit");
    Pump(2000, [&] { return rebuilt() && tags->GetItemCount() < 7u; });

    if (tags->GetItemCount() > 0)
    {
        JVL::TagDetailComponent* item = tags->GetTagItem(0);
        mouse->Click(*item, {item->getWidth() / 2, item->getHeight() / 2});
        EXPECT_EQ(Browser().GetModel().mBrowsingMode, 2);
        Pump(2000, [&] { return !selected.empty(); });
        ASSERT_FALSE(selected.empty());
        EXPECT_EQ(selected.back(), item->mTag.mDisplayName);
    }
    JVL::Button* liked = page->GetLikedSoundsButton();
    ASSERT_NE(liked, nullptr);
    EXPECT_EQ(Veloran::Inside(*tags).GetLikedButton(), liked);
    mouse->Click(*liked, {10, 10});
    EXPECT_EQ(Veloran::Inside(*tags).GetTagsController().mSelectedTag, "Liked");
}

// The editor's shortcuts meet the page the controller holds: its
// all-sounds tab is the search and the tags button, pressed as a click
// unless disabled; the tags list selects the liked entry or a tag; a page
// without a search bar says so.
TEST_F(BrowserPageTest, TheShortcutsPressTheAllSoundsTabAndSelectInTheTagsList)
{
    std::string xml = Page();
    xml.insert(xml.rfind("</presetbrowser>"),
               R"(<button title="All Sounds Button" x="540" y="196" w="60" h="20" text="All"/>)");
    ASSERT_TRUE(Build(kPopups + xml + Viewer())) << Error();
    page->setVisible(true);
    auto* shortcuts = dynamic_cast<JVL::IBrowserShortcutView*>(Browser().GetBrowser());
    ASSERT_EQ(shortcuts, static_cast<JVL::IBrowserShortcutView*>(page)) << "the controller's view answers the keys";
    auto* tab = dynamic_cast<JVL::Button*>(builder->FindComponent("All Sounds Button"));
    ASSERT_NE(tab, nullptr);
    int clicks = 0;
    Listen<void()>(*tab, "MouseUpVoid", [&] { ++clicks; });

    shortcuts->PressSearchButton();
    EXPECT_EQ(clicks, 1);
    shortcuts->PressTagsButton();
    EXPECT_EQ(clicks, 2);
    tab->setEnabled(false);
    shortcuts->PressSearchButton();
    shortcuts->PressTagsButton();
    EXPECT_EQ(clicks, 2) << "a disabled tab was pressed";
    EXPECT_FALSE(shortcuts->FocusSearchBox()) << "no search bar on this page";

    ASSERT_TRUE(shortcuts->HasTagsList());
    shortcuts->SelectLikedTag();
    EXPECT_EQ(Veloran::Inside(*tags).GetTagsController().mSelectedTag, JVL::TagsController::kLikedTag);
    ASSERT_FALSE(Veloran::Inside(*tags).GetTagsController().mTags.empty());
    shortcuts->SelectTag(0);
    EXPECT_EQ(Veloran::Inside(*tags).GetTagsController().mSelectedTag,
              Veloran::Inside(*tags).GetTagsController().mTags.front().mName);
}

// The page's slots: the current tag's title, closing the panels, one open
// filter panel at a time.
TEST_F(BrowserPageTest, TheSlotsSetTheTagTitleCloseThePanelsAndOpenOneFilterAtATime)
{
    ASSERT_TRUE(Build()) << Error();
    struct TitleCase
    {
        const char* tag;
        const char* title;
    };
    for (const TitleCase& c : {TitleCase{"Liked", "Liked Presets"}, TitleCase{"Red", "Red"}})
    {
        EXPECT_TRUE(CallSlot<void(const std::string&)>(*page, "SetCurrentTag", std::string(c.tag)));
        EXPECT_EQ(builder->FindComponent("Browse Panel Title Current Tag")->GetText(), c.title);
    }
    std::vector<std::string> emitted;
    Listen<void(int)>(*page, "ShowHideBanksPanel", [&](int v) { emitted.push_back("banks" + std::to_string(v)); });
    Listen<void()>(*page, "CloseFilterPanels", [&] { emitted.push_back("close"); });
    Listen<void(int)>(*page, "ShowHideResultButton", [&](int v) { emitted.push_back("result" + std::to_string(v)); });
    EXPECT_TRUE(CallSlot<void()>(*page, "SetLikedMode"));
    // The panels close first; the mode change may tell more after.
    ASSERT_GE(emitted.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(emitted.begin(), emitted.begin() + 3),
              (std::vector<std::string>{"banks0", "close", "result0"}));
    EXPECT_EQ(Browser().GetModel().mBrowsingMode, 1);

    EXPECT_TRUE(CallSlot<void(int)>(*page, "SetTypesFilterVisible", 1));
    EXPECT_TRUE(CallSlot<void(int)>(*page, "SetPacksFilterVisible", 1));
    EXPECT_TRUE(Browser().GetPacksFilter()->mFilterVisible);
    EXPECT_FALSE(Browser().GetTypesFilter()->mFilterVisible);
}

// The page built hidden, its viewer inside it, and a button that opens it.
std::string HiddenPageWithViewer()
{
    std::string page = Page();
    page.insert(page.find(" bg-color="), R"( hide="1")");
    page.insert(page.rfind("</presetbrowser>"), Viewer());
    return kPopups + page +
           R"(<button title="Open Page Button" x="600" y="0" w="60" h="20" text="Presets" bg-color="FF2A3038"/>)";
}
const std::string kOpenPage =
    R"(<connect src="Open Page Button" signal="MouseDownVoid" dest="Preset Browser" slot="OpenOrCloseVoid"/>)";

// A page built hidden is not filled by the build: the controller has no view
// yet, the list no row and the viewer no preset. A click on the button that
// opens it shows the listed results with the current preset selected, and
// the viewer's preset.
TEST_F(BrowserPageTest, APageBuiltHiddenIsFilledWhenItFirstOpens)
{
    const JVL::PresetDataId edited = [this] {
        // The build fills neither the list nor the viewer: the model lists for the test alone.
        Browser().UpdatePresetList(true, false);
        EXPECT_GE(Browser().GetModel().mResults.size(), 2u);
        return Browser().GetModel().mResults[1].mId;
    }();
    presets.SetEditedIdentity(edited, edited.mInstrumentIndex);
    ASSERT_TRUE(Build(HiddenPageWithViewer(), kOpenPage)) << Error();
    ASSERT_NE(viewer, nullptr);
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(Browser().GetAttachedBrowser(), nullptr);
    EXPECT_TRUE(Browser().IsViewWaiting());
    EXPECT_EQ(page->GetList()->GetNbRows(), 0);
    EXPECT_EQ(Inside(*viewer).GetNameEditor()->GetStoredText(), "");

    auto* open = builder->FindComponent("Open Page Button");
    ASSERT_NE(open, nullptr);
    mouse->Click(*open, open->getLocalBounds().getCentre());
    ASSERT_TRUE(page->isShowing());
    EXPECT_EQ(Browser().GetAttachedBrowser(), static_cast<JVL::IPresetBrowserView*>(page));
    EXPECT_FALSE(Browser().IsViewWaiting());
    const JVL::PresetResultRows& results = Browser().GetModel().mResults;
    ASSERT_GE(results.size(), 10u);
    EXPECT_EQ(page->GetList()->GetNbRows(), static_cast<int>(results.size()));
    EXPECT_EQ(Inside(*viewer).GetNameEditor()->GetStoredText(), edited.mName);
    EXPECT_EQ(Inside(*viewer).GetDesignerEditor()->GetStoredText(), edited.mSoundDesigner);
    // Closed and opened again, the page stays the view with its rows.
    mouse->Advance(1000);
    mouse->Click(*open, open->getLocalBounds().getCentre());
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(Browser().GetAttachedBrowser(), static_cast<JVL::IPresetBrowserView*>(page));
    EXPECT_EQ(page->GetList()->GetNbRows(), static_cast<int>(results.size()));
}

// Whatever needs the closed page before it was ever opened finds it filled:
// the hardware's browsing (which marks the row it reaches), the preset
// steps, the controller's view asked for, the tree browsing.
TEST_F(BrowserPageTest, ACallerNeedingAPageNeverOpenedFindsItFilled)
{
    struct Case
    {
        const char* what;
        std::function<void(BrowserPageTest&)> call;
        std::int32_t highlighted;
    };
    const std::vector<Case> cases = {
        {"hardware browsing",
         [](BrowserPageTest& t) {
             t.Browser().BrowseResults({2, 0.0f});
         },
         2},
        {"next preset", [](BrowserPageTest& t) { EXPECT_GE(t.Browser().SelectNextPreset(true), 0); }, -1},
        {"the view asked for", [](BrowserPageTest& t) { EXPECT_NE(t.Browser().GetBrowser(), nullptr); }, -1},
        {"tree browsing",
         [](BrowserPageTest& t) {
             t.Browser().BrowseTree({1, 0.0f});
         },
         -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Build(HiddenPageWithViewer(), kOpenPage)) << Error();
        ASSERT_EQ(page->GetList()->GetNbRows(), 0);
        c.call(*this);
        EXPECT_EQ(Browser().GetAttachedBrowser(), static_cast<JVL::IPresetBrowserView*>(page));
        EXPECT_FALSE(Browser().IsViewWaiting());
        EXPECT_GE(page->GetList()->GetNbRows(), 10);
        EXPECT_EQ(page->GetList()->GetNbRows(), static_cast<int>(Browser().GetModel().mResults.size()));
        if (c.highlighted >= 0)
            EXPECT_EQ(page->GetList()->GetHighlightedRow(), c.highlighted);
        window->removeAllChildren();
        root->ClearSmartChildren();
        builder.reset();
        EXPECT_EQ(Browser().GetAttachedBrowser(), nullptr);
        EXPECT_FALSE(Browser().IsViewWaiting());
        Browser().StopBrowsing(false);
    }
}

// A filter panel the page shows from the start is open, so it offers only
// the names that still have results; a hidden one opens through its slot,
// which closes the others.
TEST_F(BrowserPageTest, APanelShownFromTheStartIsOpenAndAHiddenOneOpensThroughItsSlot)
{
    struct Case
    {
        const char* hidden;
        bool packsOpen;
        bool typesOpen;
    };
    for (const Case& c :
         {Case{"", true, true}, Case{"List Types Filter", true, false}, Case{"List Packs Filter", false, true}})
    {
        SCOPED_TRACE(c.hidden);
        // A panel that a button opens waits in a hidden container.
        std::string gui = Page();
        if (*c.hidden != '\0')
        {
            const std::size_t start = gui.find(std::string("<smartfilledcomponent title=\"") + c.hidden + "\"");
            const std::size_t end = gui.find("/>", start) + 2;
            gui.insert(end, "</smartcomponent>");
            gui.insert(start, R"(<smartcomponent title="Filter Popup" x="0" y="0" w="400" h="340" hide="1">)");
        }
        ASSERT_TRUE(Build(kPopups + gui + Viewer())) << Error();
        EXPECT_EQ(Browser().GetPacksFilter()->mFilterVisible, c.packsOpen);
        EXPECT_EQ(Browser().GetTypesFilter()->mFilterVisible, c.typesOpen);
        EXPECT_FALSE(Browser().GetCharacteristicsFilter()->mFilterVisible) << "the page has no such panel";
        EXPECT_FALSE(Browser().GetDesignersFilter()->mFilterVisible);
        EXPECT_FALSE(Browser().GetVariationsFilter()->mFilterVisible);
        EXPECT_TRUE(CallSlot<void(int)>(*page, "SetTypesFilterVisible", 1));
        EXPECT_TRUE(Browser().GetTypesFilter()->mFilterVisible);
        EXPECT_FALSE(Browser().GetPacksFilter()->mFilterVisible);
        window->removeAllChildren();
        root->ClearSmartChildren();
        builder.reset();
    }
}

// The page with the buttons that show two entries of the browsing tree.
std::string PageWithEntryButtons()
{
    std::string page = Page();
    page.insert(page.rfind("</presetbrowser>"),
                R"(<button title="Types Filter Button" x="410" y="318" w="80" h="20" text="Types")"
                R"( bg-color="FF2A3038"/><button title="All Sounds Button" x="500" y="318" w="80" h="20")"
                R"( text="All" bg-color="FF2A3038"/>)");
    return page;
}

// The hardware's tree browsing shows on the page's buttons: entering
// "Types" clicks its button as a user would, once (a button already on is
// not clicked again), and leaves it marked; the library page is opened
// unless the all-sounds tab is on and shown. Gone with the page, its buttons
// are no longer the tree's.
TEST_F(BrowserPageTest, TreeBrowsingClicksAndMarksThePagesEntryButtons)
{
    ASSERT_TRUE(Build(kPopups + PageWithEntryButtons() + Viewer())) << Error();
    auto* types = dynamic_cast<JVL::Button*>(builder->FindComponent("Types Filter Button"));
    auto* allSounds = dynamic_cast<JVL::Button*>(builder->FindComponent("All Sounds Button"));
    ASSERT_NE(types, nullptr);
    ASSERT_NE(allSounds, nullptr);
    EXPECT_EQ(page->FindEntryView("No Such Button"), nullptr);
    // The tree is built again when the page goes: the node is looked up each time.
    const auto typesNode = [this]() -> const JVL::BrowsingNode* {
        const JVL::BrowsingNode& tree = Browser().GetRootNode();
        const std::int32_t index = tree.IndexOfChild(JVL::BrowsingNode::kTypes);
        return index >= 0 ? tree.children[static_cast<std::size_t>(index)].get() : nullptr;
    };
    ASSERT_NE(typesNode(), nullptr);
    ASSERT_NE(typesNode()->view, nullptr);
    EXPECT_EQ(typesNode()->view, page->FindEntryView("Types Filter Button"));

    int libraryPages = 0;
    Listen<void()>(*page, "OpenGuiPageLibrary", [&] { ++libraryPages; });
    struct Case
    {
        const char* what;
        bool allSoundsOn;
        bool allSoundsShown;
        bool opensLibrary;
    };
    for (const Case& c : {Case{"all sounds off", false, true, true}, Case{"all sounds on", true, true, false},
                          Case{"all sounds on but hidden", true, false, true}})
    {
        Browser().StopBrowsing(false);
        types->SetToggleState(false);
        allSounds->SetToggleState(c.allSoundsOn);
        allSounds->setVisible(c.allSoundsShown);
        libraryPages = 0;
        Browser().StartBrowsing();
        EXPECT_TRUE(types->GetToggleState()) << c.what;
        EXPECT_TRUE(types->IsHovered()) << c.what;
        EXPECT_EQ(libraryPages > 0, c.opensLibrary) << c.what;
        Browser().BrowseTree({1, 0.0f});
        Browser().EnterTreeNode(true);
        EXPECT_TRUE(types->GetToggleState()) << c.what;
    }

    Browser().StopBrowsing(false);
    window->removeAllChildren();
    root->ClearSmartChildren();
    page = nullptr;
    viewer = nullptr;
    tags = nullptr;
    ASSERT_NE(typesNode(), nullptr);
    EXPECT_EQ(typesNode()->view, nullptr);
    Browser().StartBrowsing();
    EXPECT_TRUE(Browser().IsTreeBrowsing());
}

// The toolbar shows a bank on the page by its name and image; showing it
// leaves the filters alone, selecting it narrows the list to it, and the
// page's slot with an empty name clears the pack, lists every preset and
// hides the banks panel.
TEST_F(BrowserPageTest, TheToolbarShowsOrSelectsABankOnThePage)
{
    ASSERT_TRUE(Build()) << Error();
    JVL::IToolbarBrowserPage& shown = *page;
    JVL::PacksController& packs = *Browser().GetPacksFilter();
    const auto listedIn = [&](const std::vector<std::string>& selected) {
        packs.SetSelection(selected, true);
        return Browser().GetModel().mResults.size();
    };
    const std::size_t all = listedIn({});
    const std::size_t inStudio = listedIn({"Studio"});
    const std::size_t inStage = listedIn({"Stage"});
    ASSERT_LT(inStudio, all);
    ASSERT_LT(inStage, all);
    std::vector<std::string> emitted;
    int banksPanel = -1;
    Listen<void(const std::string&)>(*page, "SetBankName",
                                     [&](const std::string& v) { emitted.push_back("name " + v); });
    Listen<void(const std::string&)>(*page, "SetBankImage",
                                     [&](const std::string& v) { emitted.push_back("image " + v); });
    Listen<void(int)>(*page, "ShowHideBanksPanel", [&](int v) { banksPanel = v; });
    const std::vector<std::string> studio = {"name Studio", "image " + packs.GetItemImagePath("Studio")};
    struct Case
    {
        const char* what;
        std::function<void()> call;
        std::vector<std::string> selected;
        std::vector<std::string> emitted;
        std::size_t listed;
        int banksPanel; // -1: not told
    };
    // Each case starts with the list narrowed to "Stage".
    const std::vector<Case> cases = {
        {"shown", [&] { shown.ShowBank("Studio"); }, {"Stage"}, studio, inStage, -1},
        {"selected", [&] { shown.SelectPack("Studio", true); }, {"Studio"}, studio, inStudio, 1},
        {"an empty name",
         [&] { EXPECT_TRUE(CallSlot<void(const std::string&)>(*page, "SelectPackInBrowser", std::string())); },
         {},
         {},
         all,
         0},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(listedIn({"Stage"}), inStage) << c.what;
        emitted.clear();
        banksPanel = -1;
        c.call();
        EXPECT_EQ(emitted, c.emitted) << c.what;
        EXPECT_EQ(packs.GetSelectedNames(), c.selected) << c.what;
        EXPECT_EQ(Browser().GetModel().mResults.size(), c.listed) << c.what;
        EXPECT_EQ(page->GetList()->GetNbRows(), static_cast<int>(c.listed)) << c.what;
        EXPECT_EQ(banksPanel, c.banksPanel) << c.what;
    }
}

// Choosing a preset, a pack or the filter mode from the page ends the
// hardware's tree browsing; all but clearing the filters close the panels first.
TEST_F(BrowserPageTest, ThePagesChoicesEndTreeBrowsingAndCloseThePanels)
{
    ASSERT_TRUE(Build()) << Error();
    std::vector<std::string> emitted;
    Listen<void(int)>(*page, "ShowHideBanksPanel", [&](int v) { emitted.push_back("banks" + std::to_string(v)); });
    Listen<void()>(*page, "CloseFilterPanels", [&] { emitted.push_back("close"); });
    Listen<void(int)>(*page, "ShowHideResultButton", [&](int v) { emitted.push_back("result" + std::to_string(v)); });
    struct Case
    {
        const char* slot;
        std::function<bool()> call;
        bool closesFirst;
        int loadedRow; // -1: none
    };
    const std::vector<Case> cases = {
        {"SwitchToFilterModePreset", [&] { return CallSlot<void()>(*page, "SwitchToFilterModePreset"); }, true, -1},
        {"SelectFirstPreset", [&] { return CallSlot<void()>(*page, "SelectFirstPreset"); }, true, 0},
        {"SetSelectedPreset",
         [&] { return CallSlot<void(const std::string&, int)>(*page, "SetSelectedPreset", std::string(), 1); }, true,
         1},
        {"SelectPackInBrowser",
         [&] { return CallSlot<void(const std::string&)>(*page, "SelectPackInBrowser", std::string()); }, true, -1},
        {"ClearAllFilters", [&] { return CallSlot<void()>(*page, "ClearAllFilters"); }, false, -1},
    };
    for (const Case& c : cases)
    {
        Browser().StartBrowsing();
        ASSERT_TRUE(Browser().IsTreeBrowsing()) << c.slot;
        emitted.clear();
        recorder.mLoaded.clear();
        EXPECT_TRUE(c.call()) << c.slot;
        EXPECT_FALSE(Browser().IsTreeBrowsing()) << c.slot;
        if (c.loadedRow >= 0)
        {
            const JVL::PresetResultRows& results = Browser().GetModel().mResults;
            ASSERT_GT(results.size(), static_cast<std::size_t>(c.loadedRow)) << c.slot;
            EXPECT_EQ(recorder.mLoaded,
                      std::vector<std::string>{results[static_cast<std::size_t>(c.loadedRow)].filePath})
                << c.slot;
        }
        if (!c.closesFirst)
            continue;
        ASSERT_GE(emitted.size(), 3u) << c.slot;
        EXPECT_EQ(std::vector<std::string>(emitted.begin(), emitted.begin() + 3),
                  (std::vector<std::string>{"banks0", "close", "result0"}))
            << c.slot;
    }
}

// The header's toggles and third column are the user's: stored (unsaved)
// in part slot 0's preferences as they change, shown again when the page
// is built again.
TEST_F(BrowserPageTest, TheHeaderTogglesAndTheThirdColumnComeBackWhenThePageIsBuiltAgain)
{
    ASSERT_TRUE(Build()) << Error();
    JVL::PresetsResultListHeader* header = Header();
    ASSERT_NE(header, nullptr);
    ASSERT_GE(header->GetColumns().size(), 3u);
    ASSERT_GE(header->GetColumns()[2].mTitles.size(), 2u);
    JVL::Button& favorites = *header->GetFavoritesButton();
    JVL::Button& featured = *header->GetFeaturedButton();
    // A first start: nothing stored, the featured order on, the designer column.
    EXPECT_FALSE(favorites.GetToggleState());
    EXPECT_TRUE(featured.GetToggleState());
    EXPECT_EQ(header->GetThirdColumnTitleIndex(), 0);
    const auto stored = [&](const char* key) {
        const auto found = recorder.mPreferences.find({0, key});
        return found != recorder.mPreferences.end() ? found->second : -1.0f;
    };

    mouse->Click(favorites, {10, 10});
    ASSERT_TRUE(favorites.GetToggleState());
    // What a click on the featured toggle tells.
    featured.SetToggleState(false);
    header->NotifyFeaturedChanged(false, true);
    page->GetBinding()->OnColumnTitleChanged(2, 1, true);
    EXPECT_EQ(stored("Pref_presetbrowserresultlist_favorites"), 1.0f);
    EXPECT_EQ(stored("Pref_presetbrowserresultlist_featured"), 0.0f);
    EXPECT_EQ(stored("Pref_presetbrowserresultlist_column2_type"), 1.0f);
    EXPECT_FALSE(recorder.mSavedAtOnce);

    // The editor opened again: a new page, whose header starts as built.
    window->removeAllChildren();
    root->ClearSmartChildren();
    ASSERT_EQ(Browser().GetBrowser(), nullptr) << "a page that went is no longer the view";
    ASSERT_TRUE(Build()) << Error();
    ASSERT_EQ(Browser().GetBrowser(), static_cast<JVL::IPresetBrowserView*>(page));
    header = Header();
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->GetFavoritesButton()->GetToggleState());
    EXPECT_FALSE(header->GetFeaturedButton()->GetToggleState());
    EXPECT_EQ(header->GetThirdColumnTitleIndex(), 1);
    EXPECT_TRUE(Browser().GetModel().mFavoritesFirst);
    EXPECT_FALSE(Browser().GetModel().mFeaturedOrder);
}

// The page as it is drawn: results beside the viewer and the tags.
TEST_F(BrowserPageTest, ThePageLooksAsItsGolden)
{
    ASSERT_TRUE(Build()) << Error();
    const JVL::PresetDataId identity = Browser().GetModel().mResults[0].mId;
    presets.SetEditedIdentity(identity, identity.mInstrumentIndex);
    viewer->UpdateInfo();
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(*root), "browser_page"));
}

// Elements without what they need name what is missing.
struct ErrorCase
{
    const char* name;
    std::string components;
    const char* message;
};

class BrowserPageErrors : public BrowserPageTest, public testing::WithParamInterface<ErrorCase>
{};

TEST_P(BrowserPageErrors, NameWhatIsMissing)
{
    EXPECT_FALSE(Build(GetParam().components));
    EXPECT_NE(Error().find(GetParam().message), std::string::npos) << Error();
    // What the failed build left takes the controller's calls until it goes,
    // and leaves the controller no view behind.
    Browser().UpdatePresetList(true, true);
    root->ClearSmartChildren();
    EXPECT_EQ(Browser().GetBrowser(), nullptr);
    Browser().UpdatePresetList(true, true);
}

INSTANTIATE_TEST_SUITE_P(
    Elements, BrowserPageErrors,
    testing::Values(
        ErrorCase{"pageWithoutList", kPopups + Page("PRL Body"), "Failed to load mandatory component PRL Body"},
        ErrorCase{"pageWithoutPacksPanel", kPopups + Page("List Packs Filter") + Viewer(),
                  "SmartFilledComponent named \"List Packs Filter\" or \"Grid Packs Filter\" not found"},
        ErrorCase{"pageWithoutTypesPanel", kPopups + Page("List Types Filter") + Viewer(),
                  "SmartFilledComponent named \"List Types Filter\" or \"Grid Types Filter\" not found"},
        ErrorCase{"viewerWithoutName", kPopups + Page() + Viewer("Preset Name Editor"),
                  "Mandatory component Preset Name Editor not found"},
        ErrorCase{"viewerWithoutCharacteristics", kPopups + Page() + Viewer("preset_viewer_characteristics"),
                  "Mandatory component preset_viewer_characteristics for the characteristics not found"},
        ErrorCase{"pageWithoutPopup", Page(), "Mandatory component MessagePopup not found"},
        ErrorCase{"badTagIconX",
                  kPopups + R"(<tagslistcomponent title="Bad Tags" x="0" y="0" w="100" h="100" item-h="20")"
                            R"( tag-icon-x="nope"/>)",
                  " : Unknown character in expression nope("}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });
} // namespace
