/*
 * Checks how a component turns content offers into pack records for the sound store, and how it
 * requests the offers and starts a pack's download. MakeStorePack makes a record of one offer, and
 * SyncPurchasablePacks puts records into a store kept in a temporary folder. StoreComponent
 * overrides the outward calls with counters and lists, so a test can read back what was asked,
 * sent or told to the editor. Requests run on a store task and end in work on the message thread,
 * so the tests wait for the task first, then let posted work run, and only then look at the
 * results.
 */
#include "juceveloranlib/src/PresetBrowser/tests/ControllerTestFixture.h"
#include "juceveloranlib/src/SoundStore/SoundStoreController.h"
#include "juceveloranlib/src/SoundStore/tests/Inside.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/IEditorHost.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/tests/Inside.h"
#include "wrapperlib/src/VST3/tests/MessageLoopTestSupport.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>
#include <utility>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
namespace fs = std::filesystem;
using JuceVeloranLib::PresetPackInfo;
using JuceVeloranLib::SoundStoreController;

// Owns a fresh directory for one test and removes it with all its content on destruction.
class TempDir
{
public:
    TempDir()
    {
        // mkdtemp writes the chosen name over the six X in place, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/veloran-store-test-XXXXXX";
        mPath = ::mkdtemp(pattern);
    }
    ~TempDir()
    {
        // With an error code remove_all reports a failure instead of throwing, and an exception
        // leaving a destructor would end the test program.
        std::error_code ignored;
        fs::remove_all(mPath, ignored);
    }
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

// A component of a product with a store; the companion is replaced by a list.
class StoreComponent : public BaseController
{
public:
    bool HasSoundStore() const override { return mHasStore; }
    // The request is counted before the answer is decided, so a refused one shows in mRequests
    // too. A refusal leaves the caller's list untouched.
    bool RequestPurchasableContent(std::vector<Zentra::PurchasableContent>& content) override
    {
        ++mRequests;
        if (!mAnswer)
            return false;
        content = mOffer;
        return true;
    }
    bool SendStoreDownload(const Zentra::DownloadArgs& args) override
    {
        mDownloads.push_back(args);
        return true;
    }
    // Notes the calling thread before fulfilling the promise, so whoever waits on the future finds
    // the entry already there. A promise can be fulfilled only once, so mClosed must not stay set
    // for a second closing.
    void CloseExtraSlotViews() override
    {
        mClosedOnMessageThread.push_back(PluginMessageLoop::GetInstance().IsMessageThread());
        if (mClosed)
            mClosed->set_value();
    }
    const std::vector<Zentra::PurchasableContent>& Content() const { return mPurchasableContent; }
    using BaseController::WaitForStoreTask;
    // An editor that keeps the availability flags it is given.
    struct Editor final : IEditorHost
    {
        Steinberg::IPlugView* CreateView() override { return nullptr; }
        void ForgetView(Steinberg::IPlugView*) override {}
        void Release() override {}
        // Appends instead of overwriting, so a test can check how often the editor was told as
        // well as the last flags.
        void SetSlotsAvailable(bool slot1, bool slot2) override { mAvailable.emplace_back(slot1, slot2); }
        std::vector<std::pair<bool, bool>> mAvailable;
    };
    void UseMessageListener()
    {
        // The listener is made while the message loop is held, so the message thread is not
        // running other work on the component meanwhile.
        PluginMessageLoop::GetInstance().RunLocked(
            [this] { mMessageListener = std::make_unique<BaseControllerMessageListener>(this); });
    }
    Editor& UseEditor()
    {
        mEditorHost = std::make_unique<Editor>();
        // The cast holds because the line before put an Editor there. The component owns it, so
        // the reference ends when the host is replaced or the component is destroyed.
        return static_cast<Editor&>(*mEditorHost);
    }

    bool mHasStore = true;
    // Set to false to make the next request fail.
    bool mAnswer = true;
    int mRequests = 0;
    std::vector<Zentra::PurchasableContent> mOffer;
    std::vector<Zentra::DownloadArgs> mDownloads;
    std::vector<bool> mClosedOnMessageThread;
    // Not owned: it points to a promise local to the test, and null means that nobody waits.
    std::promise<void>* mClosed = nullptr;
};

// Makes an offer with fixed texts. The base price holds "US$" twice on purpose: a record that
// replaced only the first would read "from $9 to US$19".
Zentra::PurchasableContent Offer(std::int32_t id, const std::string& name)
{
    Zentra::PurchasableContent content;
    content.mId = id;
    content.mName = name;
    content.mKind = SoundStoreController::GetContentKind();
    content.mDescription = "Warm pads.";
    content.mPrice = "US$12.99";
    content.mBasePrice = "from US$9 to US$19";
    return content;
}

class StoreLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder has to be there before the store is constructed on a database path inside it.
        fs::create_directories(fs::path(mDir.Path()) / "Presets");
        mManager.mDatabasePath = mDir.Path() + "/Presets/db.db3";
        mStore = std::make_unique<SoundStoreController>(mManager.mDatabasePath, &mManager,
                                                        std::vector<std::string>{"Corvane DORER"});
    }

    // Members are destroyed in reverse order: the store goes first, then the manager it points to,
    // and the directory with the database last.
    TempDir mDir;
    JuceVeloranLib::Testing::FakePresetManager mManager;
    std::unique_ptr<SoundStoreController> mStore;
};
} // namespace

TEST_F(StoreLink, PackRecordFromContent)
{
    Zentra::PurchasableContent content = Offer(7, "Pads");
    content.mDetails.put("intro_phrase", "New!");
    content.mDetails.put("sound_designer", "Ann");
    content.mDetails.put("preset_count", 42);
    for (const char* list : {"previewable", "all_presets"})
    {
        boost::property_tree::ptree names;
        // Unsorted and with a duplicate, so the expected {"a", "b"} shows that the record sorts
        // the names and keeps each once.
        for (const char* name : {"b", "a", "b"})
        {
            boost::property_tree::ptree item;
            item.put_value(name);
            // Children with empty keys are how a property tree holds an array, so the names are
            // values here and not keys.
            names.push_back({"", item});
        }
        content.mDetails.add_child(list, names);
    }
    content.mParents = {{84, "Corvane DORER"}};
    content.mTextSets["Electronic"] = {"Techno", "House"};
    content.mIssuedOn = boost::gregorian::date(2024, 3, 1);

    const PresetPackInfo pack = BaseController::MakeStorePack(content);
    EXPECT_EQ(pack.mProductId, 7);
    EXPECT_EQ(pack.mDescription, "New!\nWarm pads.");
    EXPECT_EQ(pack.mPrice, "$12.99");
    EXPECT_EQ(pack.mBasePrice, "from $9 to $19");
    EXPECT_EQ(pack.mSoundDesigner, "Ann");
    EXPECT_EQ(pack.mPresetCount, 42);
    EXPECT_EQ(pack.mParents, (std::vector<std::pair<std::int32_t, std::string>>{{84, "Corvane DORER"}}));
    EXPECT_EQ(pack.mGenres.at("Electronic"), (std::set<std::string>{"House", "Techno"}));
    EXPECT_EQ(pack.mPreviews, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(pack.mPresets, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(pack.mIssueDate, boost::gregorian::date(2024, 3, 1));
    EXPECT_TRUE(pack.mHashComputed);

    // An empty intro: the description alone; a changed offer: another hash.
    const PresetPackInfo plain = BaseController::MakeStorePack(Offer(7, "Pads"));
    EXPECT_EQ(plain.mDescription, "Warm pads.");
    EXPECT_NE(plain.mContentHash, pack.mContentHash);
    // Two records made from equal offers share the hash, so it depends on the content alone and
    // can tell whether an offer changed.
    EXPECT_EQ(BaseController::MakeStorePack(Offer(7, "Pads")).mContentHash, plain.mContentHash);
}

// Required products are named by the product table; an unknown id has no name.
TEST_F(StoreLink, RequiredProductsTakeTheProductTablesNames)
{
    Zentra::PurchasableContent content = Offer(7, "Pads");
    // The offer's own names are ignored: 84 gets the table's name though the offer says "Something
    // else". Ids without a name keep their place in the list with an empty one.
    content.mParents = {{84, "Something else"}, {0, "Nothing"}, {9999, "Beyond"}};
    EXPECT_EQ(BaseController::MakeStorePack(content).mParents,
              (std::vector<std::pair<std::int32_t, std::string>>{{84, "Corvane DORER"}, {0, ""}, {9999, ""}}));
}

// A record without "all_presets" keeps the presets the store has for its
// pack of the same name; a record with the list takes the list.
TEST_F(StoreLink, ARecordWithoutItsPresetListKeepsTheStoresList)
{
    const auto withPresets = [](std::int32_t id, const std::string& name, std::vector<std::string> presets) {
        Zentra::PurchasableContent content = Offer(id, name);
        boost::property_tree::ptree names;
        for (const std::string& preset : presets)
        {
            boost::property_tree::ptree item;
            item.put_value(preset);
            names.push_back({"", item});
        }
        content.mDetails.add_child("all_presets", names);
        return content;
    };
    // Gives the store "Pads" with the presets a and b, which the first case below has to find
    // again.
    ASSERT_TRUE(mStore->SyncPurchasablePacks({BaseController::MakeStorePack(withPresets(7, "Pads", {"b", "a"}))}));
    // Having the list decides, not its length: "Pads" without a list gets a and b from the store,
    // "Keys" is unknown there and gets none, and "Pads" with an empty list ends up empty although
    // the store has two.
    const struct
    {
        Zentra::PurchasableContent mContent;
        std::vector<std::string> mPresets;
    } cases[] = {{Offer(7, "Pads"), {"a", "b"}},
                 {Offer(8, "Keys"), {}},
                 {withPresets(7, "Pads", {"c"}), {"c"}},
                 {withPresets(7, "Pads", {}), {}}};
    for (const auto& c : cases)
        EXPECT_EQ(BaseController::MakeStorePack(c.mContent, mStore.get()).mPresets, c.mPresets) << c.mContent.mName;
}

TEST_F(StoreLink, PackNamesThatWouldLeaveTheStoreFoldersAreRefused)
{
    // A pack name from the companion never names a path outside the store's folders.
    std::vector<PresetPackInfo> packs;
    // The ids follow the position, from 3 up: "../outside" gets 3 and "Keys" gets 6, as the
    // lookups below expect.
    for (const char* name : {"../outside", "a/b", "..", "Keys"})
        packs.push_back(BaseController::MakeStorePack(Offer(static_cast<std::int32_t>(packs.size()) + 3, name)));
    // Bad names do not fail the whole sync: it succeeds, "Keys" is stored, and "../outside" is
    // simply not found, which reads as product id 0.
    ASSERT_TRUE(mStore->SyncPurchasablePacks(packs));
    EXPECT_EQ(mStore->GetPackProductId("../outside"), 0);
    EXPECT_EQ(mStore->GetPackProductId("Keys"), 6);
    EXPECT_EQ(mStore->GetPackDownloadFolder("../outside"), "");
    // Installing by the refused name must do nothing either. The two checks look where
    // "../outside" would land, next to the presets folder and next to the store's temporary
    // folder.
    mStore->InstallPack(3, "../outside");
    EXPECT_FALSE(fs::exists(fs::path(mDir.Path()) / "outside"));
    EXPECT_FALSE(fs::exists(fs::path(Veloran::Inside(*mStore).GetTemporaryFolder()).parent_path() / "outside"));
}

TEST_F(StoreLink, ProductWithoutStoreAsksNothing)
{
    auto* component = new StoreComponent();
    component->mHasStore = false;
    PluginMessageLoop::GetInstance().RunLocked([&] { component->AskPurchasableContentAtInit(); });
    component->StartPurchasableContentUpdate({84});
    // The counter is a plain int that the store task may write, so it is read only after the wait.
    component->WaitForStoreTask();
    EXPECT_EQ(component->mRequests, 0);
    EXPECT_TRUE(component->Content().empty());
    // A count of 0 shows that this was the last reference, so the finished task kept none.
    EXPECT_EQ(component->release(), 0u);
}

// The start-up's update runs its request on the store task also without a
// store: the request asks nothing, and its load on the message thread tells
// the editor which extra slots hold a processor.
TEST_F(StoreLink, TheUpdateWithoutAStoreStillTellsTheEditorItsSlots)
{
    auto* component = new StoreComponent();
    component->mHasStore = false;
    component->UseMessageListener();
    StoreComponent::Editor& editor = component->UseEditor();
    // Only slot 1 gets an instrument, so the editor must hear {true, false}; a swapped or shared
    // flag would show.
    Inside(*component).SetSlotInstrumentId(1, 5);
    PluginMessageLoop::GetInstance().RunLocked([&] { component->StartPurchasableContentUpdate({84}); });
    // The order matters: the task posts the load, so running the posted work before the task has
    // ended could find nothing to run.
    component->WaitForStoreTask();
    ASSERT_TRUE(Testing::RunWhatWasPosted());
    PluginMessageLoop::GetInstance().RunLocked([&] {
        EXPECT_EQ(editor.mAvailable, (std::vector<std::pair<bool, bool>>{{true, false}}));
    });
    EXPECT_EQ(component->mRequests, 0);
    EXPECT_TRUE(component->Content().empty());
    Inside(*component).SetSlotInstrumentId(1, 0);
    EXPECT_EQ(component->release(), 0u);
}

// A request started while the previous one runs is not dropped: it follows.
TEST_F(StoreLink, AnUpdateStartedDuringTheLastOneRunsAfterIt)
{
    auto* component = new StoreComponent();
    for (int i = 0; i < 2; ++i)
        component->StartPurchasableContentUpdate({84});
    // One wait covers both runs, as the second is already queued behind the first when it starts.
    component->WaitForStoreTask();
    EXPECT_EQ(component->mRequests, 2);
    EXPECT_EQ(component->release(), 0u);
}

// Also in a product without a store: the editor learns which extra slots
// hold a processor.
TEST_F(StoreLink, LoadingTheStoreContentTellsTheEditorWhichSlotsHoldAProcessor)
{
    auto* component = new StoreComponent();
    component->mHasStore = false;
    StoreComponent::Editor& editor = component->UseEditor();
    const struct
    {
        std::uint32_t mSlot1;
        std::uint32_t mSlot2;
    } cases[] = {{0, 0}, {5, 0}, {0, 7}, {5, 7}};
    for (const auto& c : cases)
    {
        Inside(*component).SetSlotInstrumentId(1, c.mSlot1);
        Inside(*component).SetSlotInstrumentId(2, c.mSlot2);
        PluginMessageLoop::GetInstance().RunLocked([&] { component->LoadPurchasableContentIntoStore(false, false); });
        // Calling back() on an empty vector is undefined, so the test stops here if the load told
        // the editor nothing.
        ASSERT_FALSE(editor.mAvailable.empty());
        EXPECT_EQ(editor.mAvailable.back(), std::make_pair(c.mSlot1 != 0, c.mSlot2 != 0)) << c.mSlot1 << c.mSlot2;
    }
    // Four loads, four calls: the editor is told once per load, also when both slots are empty.
    EXPECT_EQ(editor.mAvailable.size(), 4u);
    Inside(*component).SetSlotInstrumentId(1, 0);
    Inside(*component).SetSlotInstrumentId(2, 0);
    EXPECT_EQ(component->release(), 0u);
}

TEST_F(StoreLink, FailedRequestKeepsTheList)
{
    auto* component = new StoreComponent();
    component->mOffer = {Offer(1, "Pads")};
    PluginMessageLoop::GetInstance().RunLocked([&] { component->UpdatePurchasableContent(); });
    EXPECT_EQ(component->Content().size(), 1u);
    component->mAnswer = false;
    component->mOffer.clear();
    PluginMessageLoop::GetInstance().RunLocked([&] { component->UpdatePurchasableContent(); });
    EXPECT_EQ(component->Content().size(), 1u);
    // The count of 2 shows that the second update did ask and was refused, so the one entry left
    // is the kept list and not the result of a skipped request.
    EXPECT_EQ(component->mRequests, 2);
    EXPECT_EQ(component->release(), 0u);
}

TEST_F(StoreLink, DownloadRequest)
{
    auto* component = new StoreComponent();
    // An id of 0 names no product: the call returns false and nothing is sent.
    EXPECT_FALSE(component->StartPresetPackDownload(0, "folder", "Pads"));
    EXPECT_TRUE(component->mDownloads.empty());
    EXPECT_TRUE(component->StartPresetPackDownload(9, "folder", "Pads"));
    ASSERT_EQ(component->mDownloads.size(), 1u);
    const Zentra::DownloadArgs& args = component->mDownloads[0];
    EXPECT_EQ(args.mId, 9);
    EXPECT_EQ(args.mKind, "inapp");
    EXPECT_TRUE(args.mFlag1 && args.mFlag2 && args.mFlag3);
    EXPECT_FALSE(args.mFlag4);
    EXPECT_EQ(args.mDestinationFolder, "folder");
    EXPECT_EQ(args.mAuxText, "Pads");
    EXPECT_EQ(component->release(), 0u);
}

TEST_F(StoreLink, RefreshFromAnotherThreadRunsOnTheMessageThread)
{
    auto* component = new StoreComponent();
    std::promise<void> closed;
    // Set before the thread starts, so the callback sees the pointer wherever it runs.
    component->mClosed = &closed;
    std::thread caller([component] { component->RefreshStoreAndSlotViews(); });
    caller.join();
    auto done = closed.get_future();
    // Waits in steps of 5 ms, at most 1000 of them, so a refresh that never comes fails the test
    // after some seconds instead of hanging it.
    for (int i = 0; i < 1000 && done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready; ++i)
        Testing::LetTheMessageThreadRun();
    ASSERT_EQ(done.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    // The posted call drops its reference after the views closed: holding the
    // loop waits for that.
    PluginMessageLoop::GetInstance().RunLocked([] {});
    EXPECT_EQ(component->mClosedOnMessageThread, (std::vector<bool>{true}));
    // The promise is already fulfilled and a second set_value would throw, so a later closing has
    // to find null here.
    component->mClosed = nullptr;
    EXPECT_EQ(component->release(), 0u);
}
} // namespace Veloran::WrapperLib
