/*
 * Builds the store's pack list, alone or inside the whole store panel, and drives it by clicks,
 * slots and controller calls to check what it shows and what reaches the controller. The
 * PacksFilter fixture offers two ways in. Open puts the list behind a fake panel and opens the
 * store itself, while BuildStorePanel builds the real panel, which registers with the controller
 * on its own and is opened through its slot. Items are addressed by their place in the list, where
 * the packs used here stand with the higher product id first. The tests at the end need no
 * fixture: they cover refused XML and the choice of a pack's icon.
 */
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/tests/FilterPanelsTestSupport.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/tests/ResultListTestSupport.h"
#include "juceveloranlib/src/SoundStore/Views/PackInfoViewer.h"
#include "juceveloranlib/src/SoundStore/Views/PurchasablePacksFilter.h"
#include "juceveloranlib/src/SoundStore/Views/SoundStore.h"
#include "juceveloranlib/src/SoundStore/Views/SoundStoreViewsFactory.h"
#include "juceveloranlib/src/SoundStore/Views/StoreResultList.h"
#include "juceveloranlib/src/SoundStore/Views/tests/Inside.h"
#include "juceveloranlib/src/SoundStore/Views/tests/StoreViewsTestSupport.h"
#include "juceveloranlib/src/SoundStore/tests/StoreTestSupport.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/buttons/tests/ButtonsTestSupport.h"
#include "juceveloranlib/src/dialogs/DialogsFactory.h"
#include "juceveloranlib/src/dialogs/StatusBars.h"
#include "juceveloranlib/src/graphics/DrawableImage.h"
#include "juceveloranlib/src/graphics/DrawableLine.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgetbases/Spinner.h"
#include "juceveloranlib/src/widgetbases/WidgetBasesFactory.h"
#include "juceveloranlib/src/windows/WindowFactory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using namespace Veloran::JuceVeloranLib::Testing;
namespace JVLib = Veloran::JuceVeloranLib;
using StoreViewsTest::kFont;
using StoreViewsTest::StorePresetManager;
using Veloran::Inside;

// The store panel as the controller sees it, over the built pack list.
class GuiStorePanel : public FakeStorePanel
{
public:
    JVLib::IFilterPanel* FindList(const std::string& name) override
    {
        // Under this name the controller gets the real widget; for any other name, or while no
        // list is set, the fake panel answers. The cast names the base through which the widget is
        // taken as a filter panel.
        if (name == "Sound Banks List" && mList != nullptr)
            return static_cast<JVLib::SimpleFilledComponent*>(mList);
        return FakeStorePanel::FindList(name);
    }
    // Not owned. Open sets it once the widget is built, and the builder's root deletes the widget.
    JVLib::PurchasablePacksFilter* mList = nullptr;
};

// children go inside the list, after its templates.
std::string ListXml(const std::string& children = "")
{
    // A template's title is the list's title plus a suffix such as " Action Template", and the
    // items get their controls from these templates. An item's control is named after the item
    // instead, with an ending such as " action", which is what Control looks for.
    return "<purchasablepacksfilter title=\"Sound Banks List\" x=\"10\" y=\"10\" w=\"360\" h=\"150\" item-h=\"48\""
           " elem-by-row=\"1\" padding=\"4\" item-bg-color=\"FF262A31\" item-active-color=\"FF2B4F66\""
           " notification-color=\"FFE0A030\" text-justify=\"l\"" +
           kFont +
           ">"
           "<button title=\"Sound Banks List Action Template\" x=\"200\" y=\"9\" w=\"70\" h=\"30\" "
           "bg-color=\"FF3A3D44\"" +
           kFont +
           "/><button title=\"Sound Banks List Download Template\" x=\"280\" y=\"9\" w=\"30\" h=\"30\" text=\"D\""
           " bg-color=\"FF3A7BD5\"" +
           kFont +
           "/><smartcomponent title=\"Sound Banks List Downloaded Template\" x=\"280\" y=\"9\" w=\"30\" h=\"30\""
           " text=\"ok\"" +
           kFont +
           "/><circularstatusbar title=\"Sound Banks List Status Bar Template\" x=\"320\" y=\"9\" w=\"30\" h=\"30\""
           " radius=\"12\" thickness=\"3\" fg-color=\"FF55C1FF\"/>" +
           children + "</purchasablepacksfilter>";
}

class PacksFilter : public StoreTest
{
protected:
    void SetUp() override
    {
        // The preset manager needs the controller before a build starts, because the list is
        // refused when there is no store controller.
        StoreTest::SetUp();
        mPresets.mStore = mController.get();
        mBuilder = std::make_unique<ButtonsTest::MemoryBuilder>(&mRoot, mGenerator, &mPresets);
        mBuilder->AddWidgetFactoryRows(JVLib::GetButtonFactoryRows());
        mBuilder->AddWidgetFactoryRows(JVLib::GetDialogsFactoryRows());
        mBuilder->AddWidgetFactoryRows(JVLib::GetWindowFactoryRows());
        mBuilder->AddWidgetFactoryRows(JVLib::GetSoundStoreViewsFactoryRows());
        mBuilder->AddWidgetFactoryRows(JVLib::GetWidgetBasesFactoryRows());
    }
    void TearDown() override
    {
        // The controller lets go of the panel first, since the panel points at a list widget that
        // is deleted two steps later. The base class goes last, while the controller is still in
        // use above.
        mController->SetSoundStore(nullptr);
        mScreen.Close();
        mRoot.ClearSmartChildren();
        mBuilder.reset();
        StoreTest::TearDown();
    }
    // Builds the list and opens the store over the packs (three when none are given).
    void Open(const std::string& extra = "", int height = 170, const std::string& listChildren = "",
              std::vector<JVLib::PresetPackInfo> packs = {})
    {
        // The ids decide the places used in the tests: 9, 8, 7 gives Brass Duo at 0, Cold Air at 1
        // and Brass Lab at 2.
        if (packs.empty())
            packs = {MakePack(7, "Brass Lab"), MakePack(8, "Cold Air"), MakePack(9, "Brass Duo")};
        // A failed assertion leaves just this helper and not the test, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop there as well.
        ASSERT_TRUE(mController->SyncPurchasablePacks(packs));
        const std::string path = ButtonsTest::ScratchFile(
            "packs_" + std::to_string(::getpid()) + ".xml",
            "<rootnode>" + StoreViewsTest::StoreConstantsXml() + "<components x=\"0\" y=\"0\" w=\"380\" h=\"" +
                std::to_string(height) + "\" bg-color=\"FF15171B\">" + ListXml(listChildren) + extra +
                FilterPanelsTest::MessagePopupXml() + "</components><actions></actions></rootnode>");
        ASSERT_TRUE(mBuilder->BuildUI(path)) << mBuilder->GetLastError();
        mScreen.Show(mRoot, 380, height);
        // The widget exists only after the build, and the panel must know it before the controller
        // gets the panel and looks up its lists. The refresh at the end fills the list with the
        // synced packs.
        mPanel.mList = &List();
        mController->SetSoundStore(&mPanel);
        mController->SetPackInfoViewer(&mViewer);
        mController->SetStoreOpened(true);
        mController->RefreshPackLists();
    }
    // Builds the GUI around a store panel element and shows it.
    void BuildStorePanel(const std::string& store)
    {
        // Counts the builds so that each store file in this process has its own name.
        static int builds = 0;
        const std::string path = ButtonsTest::ScratchFile(
            "store_" + std::to_string(::getpid()) + "_" + std::to_string(++builds) + ".xml",
            "<rootnode>" + StoreViewsTest::StoreConstantsXml() + "<components x=\"0\" y=\"0\" w=\"380\" h=\"500\">" +
                store + FilterPanelsTest::MessagePopupXml() + "</components><actions></actions></rootnode>");
        ASSERT_TRUE(mBuilder->BuildUI(path)) << mBuilder->GetLastError();
        mScreen.Show(mRoot, 380, 500);
    }
    JVLib::PurchasablePacksFilter& List()
    {
        // Needs a built GUI that holds the list: the lookup is dereferenced at once, and another
        // kind of widget makes the cast throw.
        return dynamic_cast<JVLib::PurchasablePacksFilter&>(*mBuilder->FindComponent("Sound Banks List"));
    }
    juce::Component* Control(std::size_t item, const std::string& suffix)
    {
        // The place must be within the items, since GetItem gives null past them and the result is
        // dereferenced here. A control that the item lacks is a valid answer and comes back as
        // null.
        JVLib::EditableButton& element = *Veloran::Inside(List()).GetItem(item);
        for (juce::Component* child : element.getChildren())
            if (child->getName() == element.getName() + juce::String(suffix))
                return child;
        return nullptr;
    }
    template <class T = JVLib::ZDrawable>
    T* ItemDrawable(std::size_t item, const std::string& name)
    {
        // Gives null both when the item has no drawable of that name and when the drawable is not
        // a T, so tests assert on the result before they use it.
        for (const auto& drawable : Veloran::Inside(List()).GetItem(item)->mDrawables)
            if (drawable->GetName() == name)
                return dynamic_cast<T*>(drawable.get());
        return nullptr;
    }

    // The builder points at the root and the preset manager, so it is declared after them and
    // destroyed before them.
    StorePresetManager mPresets;
    GuiStorePanel mPanel;
    ButtonsTest::MemoryGenerator mGenerator;
    ButtonsTest::UI::ViewComp mRoot;
    std::unique_ptr<ButtonsTest::MemoryBuilder> mBuilder;
    ButtonsTest::Screen mScreen;
};

TEST_F(PacksFilter, TheListShowsThePacksWithTheirControlsAndFiltersByName)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // The packs were synced as 7, 8, 9 and come out the other way round.
    EXPECT_EQ(List().GetNames(), (std::vector<std::string>{"Brass Duo", "Cold Air", "Brass Lab"}));
    for (const char* suffix : {" action", " download", " downloaded", " progress"})
        EXPECT_NE(Control(0, suffix), nullptr) << suffix;
    // A pack that is owned but not yet downloaded offers its download button, while the mark for a
    // finished download and the progress bar exist but stay hidden.
    EXPECT_TRUE(Control(0, " download")->isVisible());
    EXPECT_FALSE(Control(0, " downloaded")->isVisible());
    EXPECT_FALSE(Control(0, " progress")->isVisible());
    EXPECT_EQ(dynamic_cast<JVLib::Button&>(*Control(0, " action")).GetText(), "Owned");
    // Searching keeps the packs whose name holds the text, newest first; a quote matches literally.
    ButtonsTest::CallSlot<void(const std::string&)>(List(), "FilterBanks", std::string("Brass"));
    EXPECT_EQ(List().GetNames(), (std::vector<std::string>{"Brass Duo", "Brass Lab"}));
    // Read as part of a query, this text would let all the names through. Taken as plain text, it
    // is found in none of them, so the list is empty.
    ButtonsTest::CallSlot<void(const std::string&)>(List(), "FilterBanks", std::string("Lab' OR '1'='1"));
    EXPECT_TRUE(List().GetNames().empty());
}

// What the items draw: the list's own "Sound Bank" drawables, with a busy
// spinner among the templates.
std::string ItemGraphicsXml()
{
    const std::string small = R"( font="Inter-Regular.ttf" fontsize="12")";
    // The count and the price delimiter get a text-x other than zero on purpose, so that a test
    // can see the list set it back to 0. The strikethrough line is white here for the same reason:
    // it must turn transparent when no price is shown.
    return "<spinner title=\"Sound Banks List Busy Template\" x=\"240\" y=\"9\" w=\"30\" h=\"30\" period=\"2\""
           " text=\"o\"" +
           kFont +
           "/><graphics>"
           "<drawable title=\"Sound Bank Name\" x=\"10\" y=\"4\" w=\"180\" h=\"18\"" +
           kFont + "/><drawable title=\"Sound Bank Count\" x=\"10\" y=\"26\" w=\"80\" h=\"18\" text-x=\"30\"" + kFont +
           "/><drawable title=\"Sound Bank Baseline\" x=\"90\" y=\"26\" w=\"100\" h=\"18\" text-color=\"FF808080\"" +
           small + "/><drawable title=\"Sound Bank Price 1\" x=\"10\" y=\"26\" w=\"30\" h=\"18\" text=\"$1\"" + kFont +
           "/><drawable title=\"Sound Bank Price 2\" x=\"40\" y=\"26\" w=\"30\" h=\"18\" text=\"$2\"" + kFont +
           "/><drawable title=\"Sound Bank Price Delimiter\" x=\"35\" y=\"26\" w=\"5\" h=\"18\" text=\"/\" "
           "text-x=\"2\"" +
           kFont +
           "/><line title=\"Sound Bank Price Strikethrough\" x1=\"10\" x2=\"40\" y1=\"35\" y2=\"35\" "
           "line-color=\"white\"/>"
           "<drawable title=\"Sound Bank New Icon\" x=\"190\" y=\"4\" w=\"8\" h=\"8\" text=\"*\"" +
           kFont + "/><drawable title=\"Sound Bank Play\" x=\"190\" y=\"26\" w=\"8\" h=\"8\" text=\">\"" + kFont +
           "/><drawable-image title=\"Sound Bank Icon\" x=\"0\" y=\"0\" w=\"8\" h=\"8\"/></graphics>";
}

// Every item names its pack and shows its count, baseline, icon and "new"
// mark in the list's colours; the price places stay empty. Hovering lights
// the play mark, and a busy template gives each item a spinner.
TEST_F(PacksFilter, TheItemsShowTheirPacksAndLightThePlayMarkUnderThePointer)
{
    logtest::TempDir icons;
    // The icon file is named after the product id, 42, and lies in the folder that the pack is
    // given below.
    std::ofstream(fs::path(icons.Path()) / "42.png") << "png";
    JVLib::PresetPackInfo lab = MakePack(42, "Brass Lab");
    // A count of one shows that the list has a single wording for its counts: it reads "1
    // presets", where the pack page says "1 Sound".
    lab.mPresetCount = 1;
    lab.mIconsFolder = icons.Path();
    // Computed last, so that the hash covers the changed count and folder.
    lab.mContentHash = JVLib::ComputePackContentHash(lab);
    ASSERT_NO_FATAL_FAILURE(Open("", 170, ItemGraphicsXml(), {lab, MakePack(8, "Cold Air")}));
    // Id 42 stands before id 8, so Brass Lab is item 0 and Cold Air is item 1.
    ASSERT_EQ(List().GetNames(), (std::vector<std::string>{"Brass Lab", "Cold Air"}));
    // Selects the second item, so that the cases below compare an unselected item with a selected
    // one.
    mScreen.Click(*Veloran::Inside(List()).GetItem(1), {20, 10});
    ASSERT_EQ(List().GetSelectedNames(), (std::vector<std::string>{"Cold Air"}));
    // A selected colour of its own, told apart from every other colour here.
    List().mTextColourActive = juce::Colour(0xFF4FA3D9u);
    // The colour was written straight into the field, so both items are updated by hand to draw
    // with it.
    List().UpdateElement(0);
    List().UpdateElement(1);

    const juce::Colour text = List().mTextColour;
    const juce::Colour selected = List().mTextColourActive;
    struct Case
    {
        std::size_t mItem;
        const char* mName;
        const char* mCount;
        juce::Colour mNameColour;
        juce::Colour mBaselineColour;
        std::string mIcon;
    };
    // The unselected item keeps the grey that the baseline's own XML gives it, while the selected
    // one draws name, count and baseline alike in the selected colour. Cold Air has no icon file
    // to show, so its path is empty.
    const std::vector<Case> cases = {
        {0, "Brass Lab", "1 presets", text, juce::Colour(0xFF808080u), icons.Path() + "/42.png"},
        {1, "Cold Air", "3 presets", selected, selected, ""},
    };
    for (const Case& c : cases)
    {
        // Adds the pack's name to a failure's message, as both cases run through the same checks.
        SCOPED_TRACE(c.mName);
        for (const char* drawable :
             {"Sound Bank Name", "Sound Bank Count", "Sound Bank Baseline", "Sound Bank New Icon", "Sound Bank Play",
              "Sound Bank Price 1", "Sound Bank Price 2", "Sound Bank Price Delimiter"})
            ASSERT_NE(ItemDrawable(c.mItem, drawable), nullptr) << drawable;
        ASSERT_NE(ItemDrawable<JVLib::DrawableImage>(c.mItem, "Sound Bank Icon"), nullptr);
        ASSERT_NE(ItemDrawable<JVLib::DrawableLine>(c.mItem, "Sound Bank Price Strikethrough"), nullptr);
        EXPECT_EQ(ItemDrawable(c.mItem, "Sound Bank Name")->GetText(), c.mName);
        EXPECT_EQ(ItemDrawable(c.mItem, "Sound Bank Name")->mTextColour, c.mNameColour);
        EXPECT_EQ(ItemDrawable(c.mItem, "Sound Bank Count")->GetText(), c.mCount);
        EXPECT_EQ(ItemDrawable(c.mItem, "Sound Bank Count")->mTextColour, c.mNameColour);
        // The XML puts the count's text at 30, which leaves room for a price. With no price to
        // show, it moves back to 0.
        EXPECT_EQ(ItemDrawable(c.mItem, "Sound Bank Count")->mTextX, 0.0f);
        EXPECT_EQ(ItemDrawable(c.mItem, "Sound Bank Baseline")->GetText(), std::string("Baseline of ") + c.mName);
        EXPECT_EQ(ItemDrawable(c.mItem, "Sound Bank Baseline")->mTextColour, c.mBaselineColour);
        EXPECT_EQ(ItemDrawable<JVLib::DrawableImage>(c.mItem, "Sound Bank Icon")->mImagePath, c.mIcon);
        EXPECT_EQ(ItemDrawable(c.mItem, "Sound Bank New Icon")->mTextColour, List().mNotificationColour);
        for (const char* price : {"Sound Bank Price 1", "Sound Bank Price 2", "Sound Bank Price Delimiter"})
            EXPECT_EQ(ItemDrawable(c.mItem, price)->GetText(), "") << price;
        EXPECT_EQ(ItemDrawable(c.mItem, "Sound Bank Price Delimiter")->mTextX, 0.0f);
        // White with an alpha of zero: the line is hidden by its colour and stays in the item.
        EXPECT_EQ(ItemDrawable<JVLib::DrawableLine>(c.mItem, "Sound Bank Price Strikethrough")->mColour,
                  juce::Colour(0x00FFFFFFu));
        auto* busy = dynamic_cast<JVLib::Spinner*>(Control(c.mItem, " busy"));
        ASSERT_NE(busy, nullptr);
        // The spinner takes over the template's period of 2 seconds. The small tolerance allows
        // for rounding in how the period is kept.
        EXPECT_NEAR(busy->GetPeriodSeconds(), 2.0, 0.01);
        EXPECT_FALSE(busy->isVisible());
    }
    EXPECT_EQ(List().mNotificationColour, juce::Colour(0xFFE0A030u));
    // Seen packs lose their mark.
    mController->MarkAllPacksSeen();
    // Marking the packs in the controller is followed by an update of the item, which then draws
    // the mark in a fully transparent colour.
    List().UpdateElement(0);
    EXPECT_EQ(ItemDrawable(0, "Sound Bank New Icon")->mTextColour, juce::Colour(0x00000000u));

    // A status the store pushes redraws the price places too.
    ItemDrawable(0, "Sound Bank Price 1")->SetText("$9.99");
    List().ShowPackStatus("Brass Lab", JVLib::kPackStatusInstalled);
    EXPECT_EQ(ItemDrawable(0, "Sound Bank Price 1")->GetText(), "");
    // The pushed status also changes the button, which read "Owned" before an installation state
    // was known.
    EXPECT_EQ(dynamic_cast<JVLib::Button&>(*Control(0, " action")).GetText(), "Installed");

    JVLib::EditableButton& item = *Veloran::Inside(List()).GetItem(0);
    // Moves the pointer over the item without a click, which is enough to light the mark.
    mScreen.Send(item, {20, 10}, {});
    EXPECT_EQ(ItemDrawable(0, "Sound Bank Play")->mTextColour, juce::Colour(0xFFFFFFFFu));
    mScreen.Leave(item);
    // The mark keeps its white and loses its alpha, so it vanishes without its text being changed.
    EXPECT_EQ(ItemDrawable(0, "Sound Bank Play")->mTextColour, juce::Colour(0x00FFFFFFu));
}

TEST_F(PacksFilter, AClickOnAPackSelectsItAsTheStoresCurrentPack)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    JVLib::EditableButton& cold = *Veloran::Inside(List()).GetItem(1);
    mScreen.Click(cold, {20, 10});
    // The click has to arrive in two places: the controller's current pack and the list's own
    // selection.
    EXPECT_EQ(mController->GetCurrentPackInfo().mName, "Cold Air");
    EXPECT_EQ(List().GetSelectedNames(), (std::vector<std::string>{"Cold Air"}));
}

// The controls an item gets are its smart children; an item placed again
// that has a control already keeps what it has, and a click on a control is
// first a click on the list.
TEST_F(PacksFilter, TheItemControlsAreTheItemsChildrenAndAreMadeOnce)
{
    // A browser view that records the signals it is sent. It is attached before the store opens,
    // and the click at the end is read back from it.
    auto view = FakeBrowserView::WithAllPanels();
    mController->setBrowserComponent(view.get());
    ASSERT_NO_FATAL_FAILURE(Open("", 170, ItemGraphicsXml()));
    JVLib::EditableButton& item = *Veloran::Inside(List()).GetItem(0);
    // The controls are named after the item, so this base plus a suffix finds them as smart
    // children as well. " busy" is among them because the graphics XML brings a spinner template.
    const std::string base = item.getName().toStdString();
    for (const char* suffix : {" action", " busy", " download", " downloaded", " progress"})
        EXPECT_EQ(item.FindChild(base + suffix, false), Control(0, suffix)) << suffix;

    // Without an action template the busy spinner comes first: it is there,
    // so the missing mark is not made again.
    JVLib::DeclarativeUI::SmartComponent* action = List().FindChild("Sound Banks List Action Template", false);
    ASSERT_NE(action, nullptr);
    // Takes the action template from the list, so that the spinner's is the first one left when
    // the item is placed again.
    List().DeleteSmartChild(action);
    // Removes one control from the item to see whether placing it again would bring the control
    // back.
    item.DeleteSmartChild(item.FindChild(base + " downloaded", false));
    ASSERT_EQ(Control(0, " downloaded"), nullptr);
    List().PlaceElement(0);
    EXPECT_EQ(Control(0, " downloaded"), nullptr);
    // The controls that were still there are kept, so placing the item again neither adds to them
    // nor removes them.
    EXPECT_NE(Control(0, " download"), nullptr);

    // Opening the store and the steps above may have sent signals too, so the record is emptied to
    // leave just those of the click.
    view->mSignals.clear();
    DeliverOnRequest();
    mScreen.Click(*Control(0, " download"), {10, 10});
    EXPECT_EQ(view->mSignals, (std::vector<std::string>{"close", "result-"}));
    ASSERT_FALSE(mDelivered.empty());
    // Item 0 is Brass Duo, whose product id is 9, so the request is for the item that holds the
    // button.
    EXPECT_EQ(mDelivered.front().mProductId, 9);
    mController->SetBrowserOpen(false);
}

// The store's views together: the pack list, the pack page and the preset list.
std::string StorePageXml()
{
    // The parts are stacked under the list so that they don't overlap: the page runs from 170 to
    // 400, the header from 410 to 434 and the rows from 434 to 494, within a window 500 pixels
    // high.
    const std::string style = ResultListTest::StyleAttributes() + R"( text-color="FFE0E0E0")";
    return StoreViewsTest::PageXml(0, 170) +
           "<storeresultlistheader title=\"Store PRL Header\" x=\"10\" y=\"410\" w=\"360\" h=\"24\"" + style +
           "/><storeresultlist title=\"Store PRL Body\" x=\"10\" y=\"434\" w=\"360\" h=\"60\"" + style + "/>";
}

TEST_F(PacksFilter, TheDownloadButtonDownloadsAndTheItemShowsItsProgress)
{
    ASSERT_NO_FATAL_FAILURE(Open(StorePageXml(), 500));
    auto& results = dynamic_cast<JVLib::StoreResultList&>(*mBuilder->FindComponent("Store PRL Body"));
    // The rows, the selection and the page's pack fill the views for the picture compared below;
    // the download itself doesn't need them.
    results.SetRows({{"Brass Stab", "Brass Lab", "Lead", "Veloran", "Corvane DORER", "/p/Brass Stab", 11},
                     {"Warm Horn", "Brass Lab", "Pad", "Mira Olsen", "Corvane DORER", "/p/Warm Horn", 12}});
    results.SelectRows({1}, false);
    dynamic_cast<JVLib::PackInfoViewer&>(*mBuilder->FindComponent("Pack Info Viewer"))
        .ShowPackInfo(mController->GetPackInfo("Brass Lab"));
    // The answer to a request must be set up before the click that sends it.
    DeliverOnRequest();
    // Item 2 is Brass Lab, the pack with id 7 that the checks below expect.
    auto& download = dynamic_cast<JVLib::Button&>(*Control(2, " download"));
    mScreen.Click(download, {10, 10});
    ASSERT_FALSE(mDelivered.empty());
    EXPECT_EQ(mDelivered.front().mProductId, 7);
    // The button stays pressed and is disabled while the download runs, so a second click can't
    // ask for the same pack again.
    EXPECT_TRUE(download.GetToggleState());
    EXPECT_FALSE(download.isEnabled());
    mController->SetPackDownloadProgress(7, 0.25f);
    auto& bar = dynamic_cast<JVLib::IStatusBar&>(*Control(2, " progress"));
    EXPECT_TRUE(bar.isVisible());
    // A fraction of 0.25 reads as "25%".
    EXPECT_EQ(bar.GetText(), "25%");
    // Taken while the bar is at 25%. The picture covers the whole window, so a change to the rows,
    // the selection, the layout or the progress above also changes what is compared.
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mRoot), "storeviews"));
    mController->SetPackDownloadProgress(7, 0.0f);
    // A progress of zero hides the bar again and doesn't show "0%".
    EXPECT_FALSE(bar.isVisible());
}

// The store panel over all its parts; headerControls are the list header's children.
std::string StorePanelXml(const std::string& headerControls = "")
{
    const std::string style = ResultListTest::StyleAttributes() + R"( text-color="FFE0E0E0")";
    // With no controls the header closes itself; otherwise the controls go between its tags and
    // become its children, where its sort buttons are looked for.
    const std::string header =
        "<storeresultlistheader title=\"Store PRL Header\" x=\"10\" y=\"410\" w=\"360\" h=\"24\"" + style +
        (headerControls.empty() ? "/>" : ">" + headerControls + "</storeresultlistheader>");
    // The rows are 40 pixels high here and end at 474, which leaves the comment container its
    // place from 474 to 498 in the 500 pixel panel.
    return "<soundstore title=\"Sound Store\" x=\"0\" y=\"0\" w=\"380\" h=\"500\">" + ListXml() +
           StoreViewsTest::PageXml(0, 170) + header +
           "<storeresultlist title=\"Store PRL Body\" x=\"10\" y=\"434\" w=\"360\" h=\"40\"" + style +
           "/><smartcomponent title=\"Sound Store Comments Container\" x=\"10\" y=\"474\" w=\"360\" h=\"24\">"
           "<label title=\"Sound Store Preset Comments\" x=\"0\" y=\"0\" w=\"360\" h=\"24\"" +
           kFont + "/></smartcomponent></soundstore>";
}

// The store panel finds its parts and hands itself to the controller: its
// slots open the store and filter the pack list by name.
TEST_F(PacksFilter, TheStorePanelOpensTheStoreAndFiltersItsPackList)
{
    // The packs are synced before the panel is built, so the list has something to show as soon as
    // the slot opens the store.
    ASSERT_TRUE(mController->SyncPurchasablePacks(
        {MakePack(7, "Brass Lab"), MakePack(8, "Cold Air"), MakePack(9, "Brass Duo")}));
    ASSERT_NO_FATAL_FAILURE(BuildStorePanel(StorePanelXml()));
    auto& panel = dynamic_cast<JVLib::SoundStore&>(*mBuilder->FindComponent("Sound Store"));
    // Nothing in the test registers the panel, so finding it here shows that it did so itself
    // while being built.
    EXPECT_EQ(mController->GetSoundStore(), &panel);
    EXPECT_NE(panel.GetResultList(), nullptr);
    // Both sides must be the same base of the same widget for the pointers to compare equal, so
    // the list is cast step by step to its filter panel base.
    EXPECT_EQ(panel.FindList("Sound Banks List"),
              static_cast<JVLib::IFilterPanel*>(static_cast<JVLib::SimpleFilledComponent*>(&List())));
    const auto shown = ButtonsTest::RecordInts(panel, "ShowCollection");
    ButtonsTest::CallSlot<void(int)>(panel, "SoundStoreOpened", 1);
    EXPECT_TRUE(mController->IsStoreOpened());
    EXPECT_EQ(List().GetNames(), (std::vector<std::string>{"Brass Duo", "Cold Air", "Brass Lab"}));
    // Lower case on purpose: the filter finds "Brass" all the same, so it doesn't depend on case.
    ButtonsTest::CallSlot<void(const std::string&)>(panel, "FilterBanks", std::string("brass"));
    EXPECT_EQ(List().GetNames(), (std::vector<std::string>{"Brass Duo", "Brass Lab"}));
    ButtonsTest::CallSlot<void(const std::string&)>(panel, "FilterBanks", std::string());
    // An empty text takes the filter away and all three packs return.
    EXPECT_EQ(List().GetNames().size(), 3u);
    // A pack picked in the list becomes the page's pack; the comment box starts hidden.
    const auto pages = std::make_shared<int>(0);
    ButtonsTest::UI::SignalSlotEntry entry;
    ASSERT_TRUE(panel.GetSignal("ShowPackPage", entry));
    // The entry holds a pointer to the signal, and the type named here must match it exactly or
    // any_cast throws.
    boost::any_cast<boost::signals2::signal<void()>*>(entry.mValue)->connect([pages] { ++*pages; });
    mScreen.Click(*Veloran::Inside(List()).GetItem(1), {20, 10});
    EXPECT_EQ(mController->GetCurrentPackInfo().mName, "Cold Air");
    // What counts is that the page is asked for; the number of signals for one click is left open.
    EXPECT_GE(*pages, 1);
    // The page takes the new pack through its slot (the GUI XML routes the panel's signal to it).
    ButtonsTest::CallSlot<void(int)>(*mBuilder->FindComponent("Pack Info Viewer"), "UpdatePackInfo", 0);
    EXPECT_EQ(mBuilder->FindComponent("Pack Info Name")->GetText(), "Cold Air") << mBuilder->GetLastError();
    EXPECT_FALSE(mBuilder->FindComponent("Sound Store Comments Container")->isVisible());
    // A search result names a preset of the list: its row is chosen; a name
    // that is only part of one changes nothing.
    JVLib::IStoreResultList& rows = *panel.GetResultList();
    JVLib::StoreResultListRow dusk;
    dusk.mPresetName = "Dusk Horn";
    JVLib::StoreResultListRow wall;
    wall.mPresetName = "Brass Wall";
    // The rows are given directly to the list, with the wanted name at 1, so that a selection left
    // at the first row would fail the check.
    rows.SetRows({dusk, wall});
    panel.SelectPresetByName("Brass Wall");
    EXPECT_EQ(rows.GetSelectedRows(), std::vector<std::int32_t>{1});
    panel.SelectPresetByName("Brass");
    // "Brass" is the start of "Brass Wall" but not a whole name, so row 1 stays selected from the
    // call before.
    EXPECT_EQ(rows.GetSelectedRows(), std::vector<std::int32_t>{1});
    // The widgets are destroyed here and not left to TearDown, because the check that follows is
    // about what the panel does when it goes. TearDown repeats the two calls on a root that is
    // already empty.
    mScreen.Close();
    mRoot.ClearSmartChildren();
    EXPECT_EQ(mController->GetSoundStore(), nullptr) << "the panel leaves the controller when it goes";
}

// Escape in the editor closes the store through its panel: the panel, its
// pack page and its comment box hide, the close signal goes out once, and the
// controller runs its close sequence.
TEST_F(PacksFilter, ClosingTheStorePanelHidesItsPagesAndEndsTheOpening)
{
    ASSERT_TRUE(mController->SyncPurchasablePacks({MakePack(7, "Brass Lab"), MakePack(8, "Cold Air")}));
    ASSERT_NO_FATAL_FAILURE(BuildStorePanel(StorePanelXml()));
    auto& panel = dynamic_cast<JVLib::SoundStore&>(*mBuilder->FindComponent("Sound Store"));
    ButtonsTest::UI::SmartComponent* page = mBuilder->FindComponent("Pack Info Viewer");
    ButtonsTest::UI::SmartComponent* comments = mBuilder->FindComponent("Sound Store Comments Container");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(comments, nullptr);
    // The lookup returns a general component, and the cast finds the close interface beside it. It
    // gives null when the panel doesn't offer that interface.
    auto* shortcut = dynamic_cast<JVLib::IStoreCloseView*>(mBuilder->FindComponent("Sound Store"));
    ASSERT_EQ(shortcut, static_cast<JVLib::IStoreCloseView*>(&panel)) << "the editor's Escape finds the panel";
    const auto closed = std::make_shared<int>(0);
    ButtonsTest::UI::SignalSlotEntry entry;
    // The signal must be there and connected before the store closes, or the one emission would be
    // missed.
    ASSERT_TRUE(panel.GetSignal("CloseStore", entry));
    boost::any_cast<boost::signals2::signal<void()>*>(entry.mValue)->connect([closed] { ++*closed; });
    ButtonsTest::CallSlot<void(int)>(panel, "SoundStoreOpened", 1);
    // The comment box starts hidden, so a comment is shown and the page is made visible by hand.
    // Without this the checks for hiding would pass with nothing done.
    panel.ShowPresetComment("A comment");
    page->setVisible(true);
    ASSERT_TRUE(panel.isVisible() && comments->isVisible());

    shortcut->CloseStore();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(page->isVisible());
    EXPECT_FALSE(comments->isVisible());
    // Exactly one signal: a second would tell the listeners twice that the store has closed.
    EXPECT_EQ(*closed, 1);
    // The controller finishes its closing on a timer, which the test fires itself and so doesn't
    // have to wait.
    Fire(JVLib::SoundStoreController::kCloseTimer);
    EXPECT_FALSE(mController->IsStoreOpened());
    mScreen.Close();
    mRoot.ClearSmartChildren();
}

// What a list header tells its listeners, as "column up|down".
struct SortRecorder : JVLib::ResultListHeader::IListener
{
    // Must be defined for the interface, but the tests look at sorting alone.
    void OnColumnTitleChanged(std::int64_t, std::int64_t, bool) override {}
    void OnSortChanged(std::int64_t column, std::int64_t, bool ascending) override
    {
        // A sort of the first column in ascending order is kept as "0 up".
        mSorts.push_back(std::to_string(column) + (ascending ? " up" : " down"));
    }
    std::vector<std::string> mSorts;
};

TEST_F(PacksFilter, ANewPackStartsItsPresetListOnTheFirstColumnAscending)
{
    ASSERT_TRUE(mController->SyncPurchasablePacks(
        {MakePack(7, "Brass Lab"), MakePack(8, "Cold Air"), MakePack(9, "Brass Duo")}));
    std::string sortButtons;
    // The buttons count from 1 and the columns from 0, so the one titled "Sort Button 1" belongs
    // to column 0. They stand at x 100 and 200, apart from each other, so that a click reaches
    // just one.
    for (int n = 1; n <= 2; ++n)
        sortButtons += "<button title=\"Store PRL Header Sort Button " + std::to_string(n) + "\" x=\"" +
                       std::to_string(100 * n) + "\" y=\"2\" w=\"20\" h=\"20\" bg-color=\"FF3A3D44\"" + kFont + "/>";
    ASSERT_NO_FATAL_FAILURE(BuildStorePanel(StorePanelXml(sortButtons)));
    auto& header = dynamic_cast<JVLib::StoreResultListHeader&>(*mBuilder->FindComponent("Store PRL Header"));
    // The next two lines index the columns, so a shorter header has to end the test first.
    ASSERT_GE(header.GetColumns().size(), 2u);
    JVLib::Button* nameSort = header.GetColumns()[0].mSortButton;
    JVLib::Button* designerSort = header.GetColumns()[1].mSortButton;
    ASSERT_NE(nameSort, nullptr);
    ASSERT_NE(designerSort, nullptr);
    ButtonsTest::CallSlot<void(int)>(*mBuilder->FindComponent("Sound Store"), "SoundStoreOpened", 1);
    // A first pack is opened before any sorting, so that the later click on another pack is a real
    // change.
    mScreen.Click(*Veloran::Inside(List()).GetItem(1), {20, 10});
    ASSERT_EQ(mController->GetCurrentPackInfo().mName, "Cold Air");

    // The user sorts the name column down, then by designer.
    mScreen.Click(*nameSort, {10, 10});
    mScreen.Click(*designerSort, {10, 10});
    // The second click moves the sorting to column 1, while the name column keeps the down glyph
    // from the first click. That leaves two things for the next pack to reset.
    ASSERT_EQ(Inside<JVLib::ResultListHeader>(header).GetSelectedColumn(), 1);
    ASSERT_EQ(nameSort->GetText(), JVLib::ResultListHeader::kSortDownGlyph);

    SortRecorder recorder;
    // Added after the user's clicks, so it records just what the new pack causes. It is a local
    // object and is removed before the test ends, because the header outlives it.
    header.AddListener(&recorder);
    mScreen.Click(*Veloran::Inside(List()).GetItem(0), {20, 10});
    header.RemoveListener(&recorder);
    EXPECT_EQ(mController->GetCurrentPackInfo().mName, "Brass Duo");
    // The new pack puts the sorting back on column 0 and its flag back to ascending. The designer
    // column isn't reset and still shows the glyph it had.
    EXPECT_EQ(Inside<JVLib::ResultListHeader>(header).GetSelectedColumn(), 0);
    EXPECT_TRUE(header.GetColumns()[0].mSortFlag);
    EXPECT_EQ(nameSort->GetText(), "\xef\x83\x98");
    EXPECT_EQ(designerSort->GetText(), JVLib::ResultListHeader::kSortDownGlyph) << "other columns keep theirs";
    // The header reports the change once, so the list isn't sorted over and over for one new pack.
    EXPECT_EQ(recorder.mSorts, (std::vector<std::string>{"0 up"})) << "the panel re-sorts as its listener";
}

// The panel, the pack page and a pack list built bare, without the parts the
// store drives: the viewport's absence is logged, everything else the store
// does goes on without them.
TEST_F(PacksFilter, AStoreBuiltWithoutItsPartsLogsTheMissingViewportAndKeepsWorking)
{
    ASSERT_TRUE(mController->SyncPurchasablePacks({MakePack(7, "Brass Lab"), MakePack(8, "Cold Air")}));
    // The list has no templates and no viewport, the page has no children, and there is neither a
    // result list nor a comment box. The constants are still given, as the page would be refused
    // without them.
    const std::string store = "<soundstore title=\"Sound Store\" x=\"0\" y=\"0\" w=\"380\" h=\"300\">"
                              "<purchasablepacksfilter title=\"Sound Banks List\" x=\"10\" y=\"10\" w=\"360\" h=\"100\""
                              " item-h=\"40\" elem-by-row=\"1\"" +
                              kFont +
                              "/><pack-info-viewer title=\"Pack Info Viewer\" x=\"0\" y=\"120\" w=\"380\" h=\"100\"/>"
                              "</soundstore>";
    const std::string path = ButtonsTest::ScratchFile(
        "barestore_" + std::to_string(::getpid()) + ".xml",
        "<rootnode>" + StoreViewsTest::StoreConstantsXml() + "<components x=\"0\" y=\"0\" w=\"380\" h=\"300\">" +
            store + FilterPanelsTest::MessagePopupXml() + "</components><actions></actions></rootnode>");
    // Set up before the build, since the message is written while the panel is being built.
    // Colours are off, so the text can be searched as it stands.
    logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\nbrowser warning\n");
    ASSERT_TRUE(mBuilder->BuildUI(path)) << mBuilder->GetLastError();
    EXPECT_NE(log.Text().find("No ZoomableComponent named 'Sound Banks Viewport' found"), std::string::npos)
        << log.Text();
    mScreen.Show(mRoot, 380, 300);
    auto& panel = dynamic_cast<JVLib::SoundStore&>(*mBuilder->FindComponent("Sound Store"));
    auto& page = dynamic_cast<JVLib::PackInfoViewer&>(*mBuilder->FindComponent("Pack Info Viewer"));
    ASSERT_EQ(mController->GetSoundStore(), &panel);
    // Parts that are absent are answered with null or false, and callers have to expect that.
    EXPECT_EQ(panel.GetResultList(), nullptr);
    EXPECT_FALSE(panel.ClearSearchBar()) << "no search bar to clear";
    EXPECT_EQ(page.GetStatusBar(), nullptr);

    // Open the store, filter, pick a pack: the list shows the packs without controls.
    ButtonsTest::CallSlot<void(int)>(panel, "SoundStoreOpened", 1);
    ButtonsTest::CallSlot<void(const std::string&)>(panel, "FilterBanks", std::string("cold"));
    EXPECT_EQ(List().GetNames(), (std::vector<std::string>{"Cold Air"}));
    ButtonsTest::CallSlot<void(const std::string&)>(panel, "FilterBanks", std::string());
    ASSERT_EQ(List().GetNames().size(), 2u);
    // Without templates the items are made with no controls, and Control returns null for them.
    EXPECT_EQ(Control(0, " action"), nullptr);
    EXPECT_EQ(Control(0, " download"), nullptr);
    mScreen.Click(*Veloran::Inside(List()).GetItem(1), {20, 10});
    // Cold Air has the higher id and stands first, so item 1 is Brass Lab.
    EXPECT_EQ(mController->GetCurrentPackInfo().mName, "Brass Lab");
    ButtonsTest::CallSlot<void(int)>(page, "UpdatePackInfo", 0);
    ButtonsTest::CallSlot<void()>(page, "PackStateChanged");
    // Steps, a comment, a download's progress and its end reach no missing part.
    mController->SelectNextPreset(false);
    mController->SelectPreviousPreset(false);
    panel.SelectPresetByName("Anything");
    panel.OnRowSelected(0, true);
    panel.ShowPresetComment("A comment");
    ButtonsTest::CallSlot<void(const std::string&)>(panel, "OpenPackPage", std::string("Cold Air"));
    // Opening a page by name also makes that pack the current one, even though there is no label
    // on the page to show it.
    EXPECT_EQ(mController->GetCurrentPackInfo().mName, "Cold Air");
    // Id 8 is Cold Air, the current pack, so the progress is meant for a page that has no bar.
    mController->SetPackDownloadProgress(8, 0.5f);
    mController->SetStoreState(JVLib::kStoreDownloading);
    mController->SetStoreState(JVLib::kStoreContentReady);
    // Closing restores the browser once its short wait is over.
    ButtonsTest::CallSlot<void(int)>(panel, "SoundStoreOpened", 0);
    Fire(JVLib::SoundStoreController::kCloseTimer);
    EXPECT_FALSE(mController->IsStoreOpened());
    mScreen.Close();
    mRoot.ClearSmartChildren();
    // The panel signs off from the controller as it is destroyed, with its parts missing as well.
    EXPECT_EQ(mController->GetSoundStore(), nullptr);
}

TEST(StorePanelXml, WithoutAStoreControllerThePanelIsRefused)
{
    ButtonsTest::MemoryGenerator generator;
    ButtonsTest::UI::ViewComp root;
    // A plain preset manager, with no store controller set behind it.
    JVLib::IPresetManager presets;
    ButtonsTest::MemoryBuilder builder(&root, generator, &presets);
    builder.AddWidgetFactoryRows(JVLib::GetSoundStoreViewsFactoryRows());
    // Each pair is an element and a part of the message expected when it is built alone. The first
    // text includes the source position that the message ends with, so moving that code within its
    // source changes the text expected here.
    const std::pair<std::string, std::string> cases[] = {
        {"soundstore", "Can't use the SoundStore if there's no SoundStoreController !("
                       "juceveloranlib/src/SoundStore/SoundStore:421)"},
        {"purchasablepacksfilter", "if there's no SoundStoreController !"},
        // The store's lists read their style with the result list's reader,
        // whose text names the component and nothing else.
        {"storeresultlist", " : Lonely: Attribute (title-color) required not defined("},
        {"storeresultlistheader", " : Lonely: Attribute (title-color) required not defined("},
    };
    for (const auto& [element, text] : cases)
    {
        // All four elements share one layout and the title "Lonely", which two of the messages
        // repeat. The element's name is also the file's name, so the cases don't overwrite each
        // other.
        const std::string path = ButtonsTest::ScratchFile(
            element + ".xml", "<rootnode><components x=\"0\" y=\"0\" w=\"100\" h=\"100\"><" + element +
                                  " title=\"Lonely\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" item-h=\"30\"/></components>"
                                  "<actions></actions></rootnode>");
        // One builder serves all four cases, so each message must be the one from the build just
        // made.
        EXPECT_FALSE(builder.BuildUI(path));
        EXPECT_NE(builder.GetLastError().find(text), std::string::npos) << builder.GetLastError();
    }
    // Clears the root while the builder, declared after it and destroyed first, still exists.
    root.ClearSmartChildren();
}

TEST(PacksFilterIcons, TheIconIsThePacksOwnElseTheDefaultElseNone)
{
    // The process id in the name keeps test programs that run at the same time out of each other's
    // folder.
    const fs::path folder = fs::temp_directory_path() / ("packicons_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    JVLib::PresetPackInfo pack;
    pack.mProductId = 42;
    // The generic form uses forward slashes on each platform, which fits the "/" that is put
    // before the file name in the expected paths.
    pack.mIconsFolder = folder.generic_string();
    // The folder exists but is empty, so neither the pack's own icon nor the default one is found
    // and the path is empty.
    EXPECT_EQ(JVLib::PurchasablePacksFilter::GetPackIconPath(pack), "");
    std::ofstream(folder / "default.png") << "png";
    EXPECT_EQ(JVLib::PurchasablePacksFilter::GetPackIconPath(pack), folder.generic_string() + "/default.png");
    std::ofstream(folder / "42.png") << "png";
    // default.png is still in the folder, so this shows that the pack's own file, named after id
    // 42, goes before it.
    EXPECT_EQ(JVLib::PurchasablePacksFilter::GetPackIconPath(pack), folder.generic_string() + "/42.png");
    fs::remove_all(folder);
}
} // namespace
