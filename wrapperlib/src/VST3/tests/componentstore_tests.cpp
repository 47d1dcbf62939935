#include "juceveloranlib/src/PresetBrowser/tests/ControllerTestFixture.h"
#include "juceveloranlib/src/SoundStore/SoundStoreController.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/tests/MessageLoopTestSupport.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

namespace Veloran::WrapperLib
{
namespace
{
namespace fs = std::filesystem;
using JuceVeloranLib::PresetPack;
using JuceVeloranLib::SoundStoreController;

class TempDir
{
public:
    TempDir()
    {
        char pattern[] = "/tmp/veloran-store-test-XXXXXX";
        mPath = ::mkdtemp(pattern);
    }
    ~TempDir()
    {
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
    void CloseExtraSlotViews() override
    {
        mClosedOnMessageThread.push_back(PluginMessageLoop::GetInstance().IsMessageThread());
        if (mClosed)
            mClosed->set_value();
    }
    const std::vector<Zentra::PurchasableContent>& Content() const { return mPurchasableContent; }

    bool mHasStore = true;
    bool mAnswer = true;
    int mRequests = 0;
    std::vector<Zentra::PurchasableContent> mOffer;
    std::vector<Zentra::DownloadArgs> mDownloads;
    std::vector<bool> mClosedOnMessageThread;
    std::promise<void>* mClosed = nullptr;
};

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
        mManager.mDatabasePath = mDir.Path() + "/db.db3";
        mStore = std::make_unique<SoundStoreController>(mManager.mDatabasePath, &mManager,
                                                        std::vector<std::string>{"Corvane DORER"});
        mStore->SetFolders(mDir.Path() + "/packs", mDir.Path() + "/samples");
    }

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
    boost::property_tree::ptree names;
    for (const char* name : {"b", "a", "b"})
    {
        boost::property_tree::ptree item;
        item.put_value(name);
        names.push_back({"", item});
    }
    content.mDetails.add_child("previewable", names);
    content.mIdList = {84, 0};
    content.mTextSets["Genre"] = {"Pop", "Rock"};

    const PresetPack pack = BaseController::MakeStorePack(content, *mStore);
    EXPECT_EQ(pack.mId, 7);
    EXPECT_EQ(pack.mDescription, "New!\nWarm pads.");
    EXPECT_EQ(pack.mPrice, "$12.99");
    EXPECT_EQ(pack.mBasePrice, "from $9 to $19");
    EXPECT_EQ(pack.mSoundDesigner, "Ann");
    EXPECT_EQ(pack.mPresetCount, 42);
    ASSERT_EQ(pack.mRequiredProducts.size(), 2u);
    EXPECT_EQ(pack.mRequiredProducts[0].second, JuceVeloranLib::GetInstrumentName(84, true));
    EXPECT_EQ(pack.mRequiredProducts[1].second, "");
    EXPECT_EQ(pack.mTags.at("Genre"), (std::vector<std::string>{"Pop", "Rock"}));
    EXPECT_EQ(pack.mPreviewablePresets, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(pack.mAllPresets.empty());
    EXPECT_EQ(pack.mState, -2);

    // An empty intro: the description alone; missing "all_presets": the known pack's list.
    PresetPack known = pack;
    known.mAllPresets = {"x", "y"};
    mStore->SynchronizePacks({known});
    const PresetPack plain = BaseController::MakeStorePack(Offer(8, "Pads"), *mStore);
    EXPECT_EQ(plain.mDescription, "Warm pads.");
    EXPECT_EQ(plain.mAllPresets, (std::vector<std::string>{"x", "y"}));
}

TEST_F(StoreLink, StoreKeepsItsOwnFieldsAndInstallsOnlyDownloadedPacks)
{
    PresetPack pack;
    pack.mId = 3;
    pack.mName = "Keys";
    mStore->SynchronizePacks({pack});
    const_cast<PresetPack*>(mStore->FindPack(3))->mState = 1;
    pack.mDescription = "updated";
    mStore->SynchronizePacks({pack});
    EXPECT_EQ(mStore->FindPack(3)->mState, 1);
    EXPECT_EQ(mStore->FindPack(3)->mDescription, "updated");

    EXPECT_FALSE(mStore->InstallPack(3));
    mStore->CompleteDownload(3, false, "c");
    EXPECT_FALSE(mStore->IsPackDownloaded(3));
    mStore->CompleteDownload(3, true, "c");
    EXPECT_TRUE(mStore->InstallPack(3));
    EXPECT_TRUE(mStore->IsPackFolderInstalled(3));

    // A pack name from the companion never leaves the local folder.
    PresetPack escaping;
    escaping.mId = 4;
    escaping.mName = "../outside";
    mStore->SynchronizePacks({escaping});
    mStore->CompleteDownload(4, true, "c");
    EXPECT_EQ(mStore->GetPackFolder(4), "");
    EXPECT_FALSE(mStore->InstallPack(4));
    EXPECT_FALSE(fs::exists(fs::path(mDir.Path()) / "outside"));
}

TEST_F(StoreLink, ProductWithoutStoreAsksNothing)
{
    auto* component = new StoreComponent();
    component->mHasStore = false;
    PluginMessageLoop::GetInstance().RunLocked([&] { component->AskPurchasableContentAtInit(); });
    component->StartPurchasableContentUpdate({84});
    EXPECT_EQ(component->mRequests, 0);
    EXPECT_TRUE(component->Content().empty());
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
    EXPECT_EQ(component->mRequests, 2);
    EXPECT_EQ(component->release(), 0u);
}

TEST_F(StoreLink, DownloadRequest)
{
    auto* component = new StoreComponent();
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
    component->mClosed = &closed;
    std::thread caller([component] { component->RefreshStoreAndSlotViews(); });
    caller.join();
    auto done = closed.get_future();
    for (int i = 0; i < 1000 && done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready; ++i)
        Testing::LetTheMessageThreadRun();
    ASSERT_EQ(done.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    // The posted call drops its reference after the views closed: holding the
    // loop waits for that.
    PluginMessageLoop::GetInstance().RunLocked([] {});
    EXPECT_EQ(component->mClosedOnMessageThread, (std::vector<bool>{true}));
    component->mClosed = nullptr;
    EXPECT_EQ(component->release(), 0u);
}
} // namespace Veloran::WrapperLib
