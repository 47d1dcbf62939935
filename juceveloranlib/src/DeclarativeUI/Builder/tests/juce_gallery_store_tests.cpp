// The gallery page of the sound store: the store panel over a store
// controller on the demo's presets with three packs on offer (the pack list with its buttons,
// the chosen pack's page, its presets under their header) and the pop-up
// that asks for a bank from a drop-down, built as the editor builds them; a
// pack picked with a click through the window, and the page's picture.

#include "GalleryPresetsSupport.h"
#include "GalleryTestSupport.h"
#include "juceveloranlib/src/BrowserPage/SavePopup/BrowserCombobox.h"
#include "juceveloranlib/src/SoundStore/Views/PackInfoViewer.h"
#include "juceveloranlib/src/SoundStore/Views/PurchasablePacksFilter.h"
#include "juceveloranlib/src/SoundStore/Views/SoundStore.h"
#include "juceveloranlib/src/SoundStore/Views/StoreResultList.h"
#include "juceveloranlib/src/SoundStore/Views/tests/Inside.h"
#include "juceveloranlib/src/SoundStore/tests/StoreTestSupport.h"
#include "juceveloranlib/src/buttons/tests/ButtonsTestSupport.h"
#include "juceveloranlib/src/windows/InputPopups.h"

using namespace GalleryTest;
using Veloran::JuceVeloranLib::Testing::MakePack;

namespace
{
// The store over the demo's presets, with three packs on offer, and the
// page built over it.
class GalleryStore : public testing::Test
{
protected:
    void SetUp() override
    {
        mStore = AttachDemoPresets<JVL::SoundStoreController>(mManager, mPresets.Path(), mLink,
                                                              [this](JVL::SoundStoreController& store) {
                                                                  store.SetTimer(&mTimer);
                                                                  store.SetStoreHost(&mHost);
                                                              });
        ASSERT_TRUE(mStore->SyncPurchasablePacks(
            {MakePack(7, "Brass Lab"), MakePack(8, "Cold Air"), MakePack(9, "Brass Duo")}));
        mBuilder = std::make_unique<GalleryBuilder>(&mRoot, mGenerator, &mManager);
        mResult = mBuilder->BuildGalleryPage("store");
        ASSERT_TRUE(mResult) << mBuilder->GetLastError();
        ButtonsTest::CallSlot<void(int)>(Panel(), "SoundStoreOpened", 1);
    }
    void TearDown() override
    {
        if (mStore != nullptr)
            mStore->SetSoundStore(nullptr);
        if (mRoot.getPeer() != nullptr)
            mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
        mBuilder.reset();
        mManager.SetPresetBrowserController(nullptr);
    }
    JVL::SoundStore& Panel() { return FindBuilt<JVL::SoundStore>(*mBuilder, "Sound Store"); }
    JVL::PurchasablePacksFilter& Packs()
    {
        return FindBuilt<JVL::PurchasablePacksFilter>(*mBuilder, "Sound Banks List");
    }
    bool Show()
    {
        mRoot.setBounds(0, 0, 640, 520);
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        ComponentsTest::Pump(5000, [this] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
        return mRoot.isShowing();
    }

    GalleryFolders mFolders;
    logtest::TempDir mPresets;
    JVL::IPresetManager mManager;
    std::unique_ptr<JVL::PresetManagerBrowserLink> mLink;
    Veloran::JuceVeloranLib::Testing::RecordingTimer mTimer;
    Veloran::JuceVeloranLib::Testing::FakeStoreHost mHost;
    JVL::SoundStoreController* mStore = nullptr;
    MemoryGenerator mGenerator;
    UI::ViewComp mRoot;
    std::unique_ptr<GalleryBuilder> mBuilder;
    bool mResult = false;
};
} // namespace

// The panel hands itself to the store; the open store lists the packs, and
// a click on one shows its page.
TEST_F(GalleryStore, TheOpenStoreListsThePacksAndAClickShowsOnesPage)
{
    EXPECT_EQ(mStore->GetSoundStore(), &Panel());
    EXPECT_EQ(Packs().GetNames(), (std::vector<std::string>{"Brass Duo", "Cold Air", "Brass Lab"}));
    ASSERT_TRUE(Show());
    juce::int64 time = juce::Time::currentTimeMillis();
    ClickThrough(mRoot, *Veloran::Inside(Packs()).GetItem(1), {20, 10}, 0, time);
    EXPECT_EQ(mStore->GetCurrentPackInfo().mName, "Cold Air");
    EXPECT_EQ(FindBuilt<UI::SmartComponent>(*mBuilder, "Pack Info Name").GetText(), "Cold Air");
}

TEST_F(GalleryStore, Picture)
{
    ButtonsTest::CallSlot<void(const std::string&)>(Panel(), "OpenPackPage", std::string("Brass Lab"));
    auto& results = FindBuilt<JVL::StoreResultList>(*mBuilder, "Store PRL Body");
    results.SetRows({{"Brass Stab", "Brass Lab", "Lead", "Veloran", "Corvane DORER", "/p/Brass Stab", 11},
                     {"Warm Horn", "Brass Lab", "Pad", "Mira Olsen", "Corvane DORER", "/p/Warm Horn", 12}});
    results.SelectRows({1}, false);
    auto& choice = FindBuilt<JVL::BrowserComboboxMessagePopup>(*mBuilder, "BrowserComboboxMessagePopup");
    FindBuilt<UI::SmartComponent>(*mBuilder, "BrowserComboboxMessagePopup Title").SetText("Import");
    FindBuilt<UI::SmartComponent>(*mBuilder, "BrowserComboboxMessagePopup Message").SetText("Into which bank?");
    choice.Show();
    FindBuilt<JVL::BrowserCombobox>(*mBuilder, "BrowserComboboxMessagePopup Save Pack Selector").SetText("Brass Lab");
    mBuilder->SetResolution("100%");
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(mRoot), "gallery_store"));
}
