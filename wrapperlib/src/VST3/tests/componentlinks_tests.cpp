// The standalone application's console and the store link over the product's
// instrument in a real component with its preset browser.

#include "basictools/Resources.h"
#include "juceveloranlib/src/SoundStore/SoundStoreController.h"
#include "wrapperlib/src/IPC/tests/IPCTestSupport.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/tests/MessageLoopTestSupport.h"
#include "wrapperlib/src/VST3/tests/ProductContent.h"
#include "wrapperlib/src/actions/SamplesManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
namespace fs = std::filesystem;
using JuceVeloranLib::SoundStoreController;

class NoHostContext final : public Steinberg::FUnknown
{
public:
    virtual ~NoHostContext() = default;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

// A product with a store; the companion answers with one pack.
class StoreProduct : public BaseController
{
public:
    bool HasSoundStore() const override { return true; }
    bool RequestPurchasableContent(std::vector<Zentra::PurchasableContent>& content) override
    {
        Zentra::PurchasableContent pack;
        pack.mId = 12;
        pack.mName = "Night Pads";
        pack.mKind = SoundStoreController::GetContentKind();
        pack.mPrice = "US$5";
        content = {pack};
        return true;
    }
    void WaitForContent() { WaitForStoreTask(); }
};

class ComponentLinks : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The presets folder beside the resources, with the demo presets.
        std::error_code error;
        fs::copy(fs::path(CONTENT_DIR) / "Presets", Testing::ProductContent::Root() / "preset",
                 fs::copy_options::recursive, error);
    }
    template <class Component>
    Component* Initialized()
    {
        CSingleton<Resources>::GetInstance()->SetResourcesFolder(Testing::ProductContent::Folder().string());
        auto* component = new Component();
        component->SetInstrumentFileName("Corvane DORER");
        component->FindInstrumentFiles();
        EXPECT_EQ(component->initialize(&mContext), Steinberg::kResultOk);
        mComponent = component;
        return component;
    }
    void TearDown() override
    {
        if (mComponent == nullptr)
            return;
        EXPECT_EQ(mComponent->terminate(), Steinberg::kResultOk);
        EXPECT_EQ(mComponent->release(), 0u);
    }
    static std::string OnMessageThread(RemoteController& console, const std::string& line)
    {
        std::string reply;
        PluginMessageLoop::GetInstance().RunLocked([&] { reply = console.Execute(line); });
        return reply;
    }

    NoHostContext mContext;
    BaseController* mComponent = nullptr;
};
} // namespace

TEST_F(ComponentLinks, ConsoleLoadsThePresetsOfTheBrowser)
{
    IPC::Testing::TempSocketFolder sockets;
    BaseController* component = Initialized<BaseController>();
    PluginMessageLoop::GetInstance().RunLocked([&] {
        component->OnStandaloneHostMessage(JuceVeloranLib::kStandaloneStartRemoteConsole, nullptr);
        component->GetPresetBrowserController()->UpdatePresetList(true, false);
    });
    RemoteController* console = component->GetRemoteConsole();
    ASSERT_NE(console, nullptr);

    const std::string loaded = OnMessageThread(*console, "next");
    ASSERT_EQ(loaded.rfind("Loaded preset: ", 0), 0u) << loaded;
    const std::string name = loaded.substr(std::string("Loaded preset: ").size());
    EXPECT_FALSE(name.empty());

    EXPECT_EQ(OnMessageThread(*console, "load \"" + name + "\""), "");
    EXPECT_EQ(OnMessageThread(*console, "load \"No Such Preset\""), "Error: preset not found.");
    EXPECT_NE(OnMessageThread(*console, "get Volume").find("Volume"), std::string::npos);
}

TEST_F(ComponentLinks, StoreProductBrowsesTheStoreAndFollowsItsEvents)
{
    StoreProduct* component = Initialized<StoreProduct>();
    auto* store = dynamic_cast<SoundStoreController*>(component->GetPresetBrowserController());
    ASSERT_NE(store, nullptr);

    // The start-up request runs on the store task and posts the load.
    component->WaitForContent();
    std::vector<JuceVeloranLib::PresetPack> packs;
    for (int i = 0; i < 2000 && packs.empty(); ++i)
    {
        Testing::LetTheMessageThreadRun();
        PluginMessageLoop::GetInstance().RunLocked([&] { packs = store->GetPacks(); });
    }
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_EQ(packs[0].mPrice, "$5");

    PluginMessageLoop::GetInstance().RunLocked([&] {
        component->OnPacksAvailable(true, {12});
        component->OnDownloadProgress(12, 0.5f);
    });
    EXPECT_TRUE(store->IsInCart(12));
    EXPECT_FLOAT_EQ(store->GetDownloadProgress(12), 0.5f);
    // The link's download notification becomes the store's download end.
    Zentra::IZentraLinkListener& link = *component;
    PluginMessageLoop::GetInstance().RunLocked([&] { link.OnDownloadFinished(12, true, "pads"); });
    EXPECT_TRUE(store->IsPackDownloaded(12));
}

TEST_F(ComponentLinks, StorePackSamplesAreFoundThroughTheSamplesManager)
{
    StoreProduct* component = Initialized<StoreProduct>();
    auto* store = dynamic_cast<SoundStoreController*>(component->GetPresetBrowserController());
    ASSERT_NE(store, nullptr);
    component->WaitForContent();
    bool known = false;
    for (int i = 0; i < 2000 && !known; ++i)
    {
        Testing::LetTheMessageThreadRun();
        PluginMessageLoop::GetInstance().RunLocked([&] { known = store->FindPack(12) != nullptr; });
    }
    ASSERT_TRUE(known);
    const fs::path root = Testing::ProductContent::Root() / "store";
    const fs::path pack = root / "samples" / "Night Pads" / "Samples" / "Corvane DORER";
    const fs::path sample = pack / "Breath" / "Night Air.wav";
    fs::create_directories(sample.parent_path());
    std::ofstream(sample, std::ios::binary) << "RIFF";
    const auto id = [&](const std::string& name) {
        return *CSingleton<InstrumentParamDescArray>::GetInstance()->Get(kInstrumentId).GetParamIdFromName(name);
    };
    const auto enginePath = [&] {
        const ParamValue& value = component->GetParamInterface(id("Breath Sample Path")).GetValue();
        const std::string bytes(reinterpret_cast<const char*>(value.GetData()), value.GetSize());
        return bytes.substr(0, bytes.find('\0'));
    };
    PluginMessageLoop::GetInstance().RunLocked([&] {
        auto* samples = dynamic_cast<SamplesManager*>(component->GetSlotRecord(0)->mSamplesManager.get());
        ASSERT_NE(samples, nullptr);
        store->SetFolders((root / "packs").string(), (root / "samples").string());
        store->ShowPack(12);
        component->UpdateStorePackSamplesFolders();
        EXPECT_EQ(samples->GetExtraSamplesFolder(), pack.generic_string());

        // A record of the pack's preset, relative to the samples folder: the
        // engine reads the pack's file.
        JuceVeloranLib::ISamplesManager::AudioSample record("Breath/Night Air.wav");
        record.mIndexer = 0;
        record.mFolderNode = 0;
        const std::string bytes = JuceVeloranLib::SaveAudioSample(record);
        component->performEdit(kChangeSourceHost, id("Breath Sample"), ParamValue(bytes.data(), bytes.size()));
        EXPECT_EQ(enginePath(), sample.generic_string());

        // The pack shown no more: the file is not found.
        store->ShowPack(0);
        component->UpdateStorePackSamplesFolders();
        EXPECT_TRUE(samples->GetExtraSamplesFolder().empty());
        EXPECT_EQ(enginePath(), "");

        // A samples manager read while a pack is shown looks in its folder
        // below the store's local folder.
        store->ShowPack(12);
        SlotRecord* spare = component->GetSlotRecord(0, IProcessController::kAlternateTable);
        component->ReadActionsFile({spare, 0, true}, "Corvane DORER");
        auto* fresh = dynamic_cast<SamplesManager*>(spare->mSamplesManager.get());
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->GetExtraSamplesFolder(),
                  (root / "packs" / "Night Pads" / "Samples" / "Corvane DORER").generic_string());
        spare->ClearActions();
        spare->mPolyLimiter.reset();
        spare->mEngineCache.reset();
    });
}

TEST_F(ComponentLinks, ProductWithoutStoreIgnoresStoreEvents)
{
    BaseController* component = Initialized<BaseController>();
    ASSERT_NE(component->GetPresetBrowserController(), nullptr);
    EXPECT_EQ(dynamic_cast<SoundStoreController*>(component->GetPresetBrowserController()), nullptr);
    PluginMessageLoop::GetInstance().RunLocked([&] {
        component->OnPacksAvailable(true, {12});
        component->OnDownloadDone({});
        component->LoadPurchasableContentIntoStore(true, true);
    });
    EXPECT_EQ(component->GetPurchasableContentCount(), 0u);
}
} // namespace Veloran::WrapperLib
