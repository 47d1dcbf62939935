// The standalone application's console and the store link over the product's
// instrument in a real component with its preset browser.

#include "basictools/Resources.h"
#include "juceveloranlib/src/Midi/DisplayText.h"
#include "juceveloranlib/src/PresetBrowser/PresetDatabasePopulation.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"
#include "juceveloranlib/src/SoundStore/SoundStoreController.h"
#include "juceveloranlib/src/SoundStore/tests/Inside.h"
#include "juceveloranlib/src/SoundStore/tests/StoreTestSupport.h"
#include "wrapperlib/src/IPC/tests/IPCTestSupport.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/BaseControllerInternals.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/testing/HostProcessData.h"
#include "wrapperlib/src/VST3/tests/Inside.h"
#include "wrapperlib/src/VST3/tests/MessageLoopTestSupport.h"
#include "wrapperlib/src/VST3/tests/ProductComponentTest.h"
#include "wrapperlib/src/actions/SamplesManager.h"
#include "wrapperlib/src/actions/tests/Inside.h"
#include "wrapperlib/src/zentra/ZentraClient.h"
#include "wrapperlib/src/zentra/ZentraMessage.h"
#include "wrapperlib/src/zentra/standin/StandinAgent.h"
#include "wrapperlib/src/zentra/tests/Inside.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
namespace fs = std::filesystem;
using JuceVeloranLib::BuildDisplayPayload;
using JuceVeloranLib::SoundStoreController;
using JuceVeloranLib::StoreFolders;

// A product with a store; the companion answers with one pack.
class StoreProduct : public BaseController
{
public:
    bool HasSoundStore() const override { return true; }
    bool RequestPurchasableContent(std::vector<Zentra::PurchasableContent>& content) override
    {
        Zentra::PurchasableContent pack;
        pack.mId = 12;
        pack.mName = mPackName;
        pack.mKind = SoundStoreController::GetContentKind();
        pack.mPrice = "US$5";
        content = {pack};
        return true;
    }
    // The companion takes every download request.
    bool SendStoreDownload(const Zentra::DownloadArgs& args) override
    {
        mDownloads.push_back(args);
        return true;
    }
    void WaitForContent() { WaitForStoreTask(); }
    std::vector<Zentra::DownloadArgs> mDownloads;
    std::string mPackName = "Night Pads";
};

// The same with a pack whose name is not plain ASCII.
class AccentedStoreProduct : public StoreProduct
{
public:
    static constexpr const char* kPackName = "Nuits \xC3\xA9toil\xC3\xA9\x65s \xE2\x98\x85";
    AccentedStoreProduct() { mPackName = kPackName; }
};

// A store product that records when the offered packs reach its store.
class OrderedStoreProduct : public StoreProduct
{
public:
    void LoadPurchasableContentIntoStore(bool contentChanged, bool refilter) override
    {
        mCalls.push_back("load");
        StoreProduct::LoadPurchasableContentIntoStore(contentChanged, refilter);
    }
    std::vector<std::string> mCalls;
};

// A product with a store that talks to the companion through the link.
class LinkedStoreProduct : public BaseController
{
public:
    bool HasSoundStore() const override { return true; }
    void WaitForContent() { WaitForStoreTask(); }
};

// The pack page's progress bar as the store drives it.
class RecordingPackPage final : public JuceVeloranLib::IPackInfoView, public JuceVeloranLib::IStoreStatusBar
{
public:
    void UpdatePriceAndCount(std::int32_t) override {}
    void UpdateActionButton(std::int32_t) override {}
    JuceVeloranLib::IStoreStatusBar* GetStatusBar() override { return this; }
    void SetProgress(double fraction, bool) override { mProgress.push_back(fraction); }
    void StopAnimation() override {}
    std::vector<double> mProgress;
};

// Waits until the start-up request's packs are in the store's tables.
bool WaitForStorePack(SoundStoreController& store, const std::string& name)
{
    bool known = false;
    for (int i = 0; i < 2000 && !known; ++i)
    {
        Testing::LetTheMessageThreadRun();
        PluginMessageLoop::GetInstance().RunLocked([&] { known = store.GetPackProductId(name) != 0; });
    }
    return known;
}

// What the companion writes for the "presets" component: one preset of the
// pack (a copy of a demo preset) and the pack's descriptor.
void WritePackPresets(const fs::path& download, const std::string& pack)
{
    const fs::path preset = download / "Presets" / "Corvane DORER" / "Factory" / pack / (pack + " One");
    fs::create_directories(preset.parent_path());
    fs::copy_file(fs::path(CONTENT_DIR) / "Presets" / "Corvane DORER" / "Factory" / "Factory" / "Warm Section", preset);
    std::ofstream(download / "Presets" / (pack + ".json")) << R"({"version":"1.0"})";
}

// The standalone application in its least form: the MIDI messages the plug-in
// hands it are its MIDI input, whose notes go into the next audio block.
class MidiInputApplication final : public JuceVeloranLib::IStandaloneHost
{
public:
    void OnPluginNotification(std::int32_t code, const void* data) override
    {
        if (code != JuceVeloranLib::kStandaloneMidiMessage || data == nullptr)
            return;
        const auto& message = *static_cast<const JuceVeloranLib::StandaloneMidiMessage*>(data);
        mReceived.emplace_back(message.mData, message.mData + message.mLength);
        mPending.push_back(mReceived.back());
    }
    // Plays blocks with the pending notes in the first; the sum of the left channel's magnitudes.
    double PlayBlocks(BaseController& component, int blocks)
    {
        std::vector<float> left(512), right(512);
        float* channels[] = {left.data(), right.data()};
        Steinberg::Vst::AudioBusBuffers output{};
        output.numChannels = 2;
        output.channelBuffers32 = channels;
        double energy = 0.0;
        for (int block = 0; block < blocks; ++block)
        {
            HostEventList events;
            for (const auto& bytes : mPending)
            {
                const int kind = bytes[0] & 0xF0;
                if (bytes.size() == 3 && (kind == 0x90 || kind == 0x80))
                    events.AddNote(kind == 0x90 && bytes[2] > 0, bytes[1], bytes[2] / 127.0f, 0, bytes[0] & 0x0F);
            }
            mPending.clear();
            Steinberg::Vst::ProcessData data{};
            data.processMode = Steinberg::Vst::kRealtime;
            data.symbolicSampleSize = Steinberg::Vst::kSample32;
            data.numSamples = 512;
            data.numOutputs = 1;
            data.outputs = &output;
            data.inputEvents = &events;
            EXPECT_EQ(component.process(data), Steinberg::kResultOk);
            for (const float sample : left)
                energy += std::fabs(sample);
        }
        return energy;
    }
    std::vector<std::vector<std::uint8_t>> mReceived;
    std::vector<std::vector<std::uint8_t>> mPending;
};

// A programs folder without the companion agent in it, for the test's time:
// the stand-in agent is the only one the link finds.
class ProgramsFolderWithoutAgent
{
public:
    ProgramsFolderWithoutAgent()
    {
        char pattern[] = "/tmp/veloran-programs-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        mPath = made ? made : "";
        TestAccess<Zentra::ZentraClient>::SetProgramsFolderOverride(mPath);
    }
    ~ProgramsFolderWithoutAgent()
    {
        TestAccess<Zentra::ZentraClient>::SetProgramsFolderOverride(std::nullopt);
        std::error_code ignored;
        fs::remove_all(mPath, ignored);
    }

private:
    std::string mPath;
};

class ComponentLinks : public Testing::ProductComponentTest<BaseController>
{
protected:
    static std::string OnMessageThread(RemoteController& console, const std::string& line)
    {
        std::string reply;
        PluginMessageLoop::GetInstance().RunLocked([&] { reply = console.Execute(line); });
        return reply;
    }
    // A product of type T and its store, once the start-up request has put
    // the product's pack in the store's tables.
    template <class T>
    void MakeWithItsStore(T*& component, SoundStoreController*& store, const std::string& pack = "Night Pads")
    {
        component = MakeInitialized<T>();
        store = dynamic_cast<SoundStoreController*>(component->GetPresetBrowserController());
        ASSERT_NE(store, nullptr);
        component->WaitForContent();
        ASSERT_TRUE(WaitForStorePack(*store, pack));
    }
};
} // namespace

TEST_F(ComponentLinks, ConsoleLoadsThePresetsOfTheBrowser)
{
    IPC::Testing::TempSocketFolder sockets;
    BaseController* component = MakeInitialized<BaseController>();
    PluginMessageLoop::GetInstance().RunLocked([&] {
        component->OnStandaloneHostMessage(JuceVeloranLib::kStandaloneStartRemoteConsole, nullptr);
        component->GetPresetBrowserController()->UpdatePresetList(true, false);
    });
    RemoteController* console = Inside(*component).GetRemoteConsole();
    ASSERT_NE(console, nullptr);

    const std::string loaded = OnMessageThread(*console, "next");
    ASSERT_EQ(loaded.rfind("Loaded preset: ", 0), 0u) << loaded;
    const std::string name = loaded.substr(std::string("Loaded preset: ").size());
    EXPECT_FALSE(name.empty());

    EXPECT_EQ(OnMessageThread(*console, "load \"" + name + "\""), "");
    EXPECT_EQ(OnMessageThread(*console, "load \"No Such Preset\""), "Error: preset not found.");
    EXPECT_NE(OnMessageThread(*console, "get Volume").find("Volume"), std::string::npos);
}

TEST_F(ComponentLinks, ConsoleNotesPlayTheInstrumentThroughTheStandaloneApplication)
{
    IPC::Testing::TempSocketFolder sockets;
    BaseController* component = MakeInitialized<BaseController>();
    MidiInputApplication application;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        component->SetStandaloneHost(&application);
        component->OnStandaloneHostMessage(JuceVeloranLib::kStandaloneStartRemoteConsole, nullptr);
    });
    RemoteController* console = Inside(*component).GetRemoteConsole();
    ASSERT_NE(console, nullptr);
    application.mReceived.clear();
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 512, 48000.0};
    ASSERT_EQ(component->setupProcessing(setup), Steinberg::kResultOk);
    ASSERT_EQ(component->setActive(true), Steinberg::kResultOk);

    EXPECT_EQ(application.PlayBlocks(*component, 4), 0.0) << "silent before the note";
    EXPECT_EQ(OnMessageThread(*console, "note on 0 C3 100"), "");
    EXPECT_EQ(application.mReceived, (std::vector<std::vector<std::uint8_t>>{{0x90, 60, 100}}));
    EXPECT_GT(application.PlayBlocks(*component, 8), 0.0) << "the note sounds";
    EXPECT_EQ(OnMessageThread(*console, "note off 0 C3 0"), "");
    EXPECT_EQ(application.mReceived.back(), (std::vector<std::uint8_t>{0x80, 60, 0}));
    application.PlayBlocks(*component, 2);

    EXPECT_EQ(component->setActive(false), Steinberg::kResultOk);
    PluginMessageLoop::GetInstance().RunLocked([&] { component->ClearStandaloneHost(); });
    // Without the application the console plays nothing.
    EXPECT_EQ(OnMessageThread(*console, "note on 0 C3 100"), "Error: midi commands only available in standalone.");
}

TEST_F(ComponentLinks, StoreProductBrowsesTheStoreAndFollowsItsEvents)
{
    // The start-up request runs on the store task and posts the load.
    StoreProduct* component = nullptr;
    SoundStoreController* store = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeWithItsStore(component, store));
    PluginMessageLoop::GetInstance().RunLocked([&] {
        EXPECT_EQ(store->GetPackInfo("Night Pads").mPrice, "$5");
        store->SetStoreOpened(true);
        Veloran::Inside<Veloran::JuceVeloranLib::SoundStoreController>(*store).GetAllPacks().SetSelection(
            {"Night Pads"}, true);
    });
    // The pack's presets are asked for through the component.
    ASSERT_EQ(component->mDownloads.size(), 1u);
    EXPECT_EQ(component->mDownloads[0].mId, 12);
    EXPECT_EQ(component->mDownloads[0].mAuxText, "presets");
    const fs::path download = component->mDownloads[0].mDestinationFolder;
    EXPECT_EQ(download.filename(), "Night Pads");
    EXPECT_EQ(store->GetStoreState(), JuceVeloranLib::kStoreDownloading);

    // The link's notices become the store's progress and download end; the
    // samples follow the presets.
    WritePackPresets(download, "Night Pads");
    Zentra::IZentraLinkListener& link = *component;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        link.OnDownloadProgress(12, 1.0f);
        link.OnDownloadFinished(12, true, "presets");
    });
    ASSERT_EQ(component->mDownloads.size(), 2u);
    EXPECT_EQ(component->mDownloads[1].mAuxText, "samples");
    fs::create_directories(download / "Samples" / "Corvane DORER" / "Night Pads");
    std::ofstream(download / "Samples" / "Corvane DORER" / "Night Pads" / "air.wav") << "RIFF";
    PluginMessageLoop::GetInstance().RunLocked([&] { link.OnDownloadFinished(12, true, "samples"); });
    EXPECT_EQ(store->GetStoreState(), JuceVeloranLib::kStoreContentReady);
    EXPECT_EQ(Veloran::Inside(*store).GetPackStatus(12), JuceVeloranLib::kPackStatusInstall);

    // Installed into the user's folders, the descriptor last.
    PluginMessageLoop::GetInstance().RunLocked([&] { store->OnCurrentPackAction(); });
    EXPECT_EQ(store->GetStoreState(), JuceVeloranLib::kStoreInstalled);
    const StoreFolders& folders = Veloran::Inside(*store).GetFolders();
    EXPECT_TRUE(fs::exists(fs::path(folders.mPresets) / "Night Pads.json"));
    EXPECT_TRUE(fs::exists(fs::path(folders.mPresets) / "Corvane DORER" / "Factory" / "Night Pads" / "Night Pads One"));
    EXPECT_TRUE(fs::exists(fs::path(folders.mSamples) / "Corvane DORER" / "Night Pads" / "air.wav"));
    EXPECT_FALSE(fs::exists(download / "Presets"));

    std::error_code ignored;
    fs::remove(fs::path(folders.mPresets) / "Night Pads.json", ignored);
    fs::remove_all(fs::path(folders.mPresets) / "Corvane DORER" / "Factory" / "Night Pads", ignored);
}

// The download the store asks for goes through the preset manager to the
// companion; a pack name beyond ASCII arrives as it was.
TEST_F(ComponentLinks, AStoreDownloadKeepsAPackNameBeyondAscii)
{
    AccentedStoreProduct* component = nullptr;
    SoundStoreController* store = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeWithItsStore(component, store, AccentedStoreProduct::kPackName));
    const std::string name = component->mPackName;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        store->SetStoreOpened(true);
        Veloran::Inside<Veloran::JuceVeloranLib::SoundStoreController>(*store).GetAllPacks().SetSelection({name}, true);
    });
    ASSERT_EQ(component->mDownloads.size(), 1u);
    EXPECT_EQ(component->mDownloads[0].mId, 12);
    EXPECT_EQ(component->mDownloads[0].mAuxText, "presets");
    EXPECT_EQ(fs::path(component->mDownloads[0].mDestinationFolder).filename().string(), name);
    PluginMessageLoop::GetInstance().RunLocked(
        [&] { EXPECT_EQ(component->mDownloads[0].mDestinationFolder, store->GetPackDownloadFolder(name)); });
    EXPECT_EQ(store->GetStoreState(), JuceVeloranLib::kStoreDownloading);
}

TEST_F(ComponentLinks, StorePacksComeThroughTheCompanionLinkAndAreInstalled)
{
    IPC::Testing::TempSocketFolder sockets;
    ProgramsFolderWithoutAgent programs;

    // The companion offers two packs; it writes what is asked for into the
    // destination, except for the second pack, whose download fails.
    Zentra::StandinAgentOptions options;
    for (const auto& [id, name] : {std::pair<const char*, const char*>{"12", "Night Pads"}, {"13", "Dust Keys"}})
    {
        boost::property_tree::ptree element = Zentra::StandinAgent::MakeContentElement(0);
        element.put("id", id);
        element.put("name", name);
        options.mContentElements.push_back(element);
    }
    options.mOnDownload = [](const std::string& id, const std::string& folder, const std::string& component) {
        if (id == "13")
            return false;
        const fs::path download(folder);
        const std::string pack = download.filename().string();
        if (component == "presets")
            WritePackPresets(download, pack);
        else
        {
            fs::create_directories(download / "Samples" / "Corvane DORER" / pack);
            std::ofstream(download / "Samples" / "Corvane DORER" / pack / "air.wav") << "RIFF";
        }
        return true;
    };
    Zentra::StandinAgent agent(options);
    ASSERT_TRUE(agent.Start());

    LinkedStoreProduct* component = nullptr;
    SoundStoreController* store = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeWithItsStore(component, store));

    RecordingPackPage page;
    const auto stateIs = [&](std::int32_t state) {
        bool reached = false;
        for (int i = 0; i < 2000 && !reached; ++i)
        {
            Testing::LetTheMessageThreadRun();
            PluginMessageLoop::GetInstance().RunLocked([&] { reached = store->GetStoreState() == state; });
        }
        return reached;
    };
    PluginMessageLoop::GetInstance().RunLocked([&] {
        store->SetPackInfoViewer(&page);
        store->SetStoreOpened(true);
        Veloran::Inside<Veloran::JuceVeloranLib::SoundStoreController>(*store).GetAllPacks().SetSelection(
            {"Night Pads"}, true);
    });
    // The presets, then the samples, with the companion's progress.
    ASSERT_TRUE(stateIs(JuceVeloranLib::kStoreContentReady));
    const auto commands = Inside(agent).GetReceivedCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "download"), 2);
    EXPECT_EQ(std::count(page.mProgress.begin(), page.mProgress.end(), 1.0), 2);
    EXPECT_NE(std::find(page.mProgress.begin(), page.mProgress.end(), 0.5), page.mProgress.end());

    std::string download;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        download = store->GetCurrentPackDownloadFolder();
        store->OnCurrentPackAction();
    });
    EXPECT_EQ(store->GetStoreState(), JuceVeloranLib::kStoreInstalled);
    const StoreFolders& folders = Veloran::Inside(*store).GetFolders();
    EXPECT_TRUE(fs::exists(fs::path(folders.mPresets) / "Night Pads.json"));
    EXPECT_TRUE(fs::exists(fs::path(folders.mPresets) / "Corvane DORER" / "Factory" / "Night Pads" / "Night Pads One"));
    EXPECT_TRUE(fs::exists(fs::path(folders.mSamples) / "Corvane DORER" / "Night Pads" / "air.wav"));
    EXPECT_FALSE(fs::exists(fs::path(download) / "Presets"));

    // A failed download leaves the pack selected and nothing of it behind.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        Veloran::Inside<Veloran::JuceVeloranLib::SoundStoreController>(*store).GetAllPacks().SetSelection({"Dust Keys"},
                                                                                                          true);
        EXPECT_EQ(store->GetStoreState(), JuceVeloranLib::kStoreDownloading);
    });
    ASSERT_TRUE(stateIs(JuceVeloranLib::kStorePackSelected));
    const auto all = Inside(agent).GetReceivedCommands();
    EXPECT_EQ(std::count(all.begin(), all.end(), "download"), 3);
    PluginMessageLoop::GetInstance().RunLocked([&] {
        EXPECT_FALSE(store->IsPackDownloading(13));
        EXPECT_FALSE(fs::exists(fs::path(Veloran::Inside(*store).GetTemporaryFolder()) / "Dust Keys"));
        store->SetPackInfoViewer(nullptr);
    });

    std::error_code ignored;
    fs::remove(fs::path(folders.mPresets) / "Night Pads.json", ignored);
    fs::remove_all(fs::path(folders.mPresets) / "Corvane DORER" / "Factory" / "Night Pads", ignored);
    fs::remove_all(fs::path(folders.mSamples) / "Corvane DORER" / "Night Pads", ignored);
}

TEST_F(ComponentLinks, ALongSessionsStatisticsReachTheCompanion)
{
    IPC::Testing::TempSocketFolder sockets;
    ProgramsFolderWithoutAgent programs;
    Zentra::StandinAgent agent;
    ASSERT_TRUE(agent.Start());
    const std::int64_t before = Zentra::ZentraNow();
    BaseController* component = MakeInitialized<BaseController>();
    const std::int64_t initialized = Zentra::ZentraNow();
    IPresetManagerHost& host = *component;

    // A session of 60 seconds sends nothing and starts no link: the request
    // that goes out later carries the time the session began, as a link
    // started with the component would.
    host.SendStats({{"session_data", {{"duration_s", 60}}}});
    EXPECT_TRUE(Inside(agent).GetReceivedCommands().empty());
    while (Zentra::ZentraNow() == initialized)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    host.SendStats({{"session_data", {{"duration_s", 61}}}});

    const auto commands = Inside(agent).GetReceivedCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "add_stats"), 1);
    const auto stats = Inside(agent).GetReceivedStats();
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].get<std::string>("stats.session_data.duration_s", ""), "61");
    EXPECT_EQ(stats[0].get<std::string>("stats.product.id", ""), "584");
    EXPECT_EQ(stats[0].get<std::string>("origin", ""), "plugin");
    EXPECT_GE(Inside(agent).GetReceivedStatsTimes()[0], before);
    EXPECT_LE(Inside(agent).GetReceivedStatsTimes()[0], initialized);
}

TEST_F(ComponentLinks, TheBrowsersHelpPagesComeFromTheCompanion)
{
    IPC::Testing::TempSocketFolder sockets;
    ProgramsFolderWithoutAgent programs;
    BaseController* component = MakeInitialized<BaseController>();
    PresetManager* manager = component->GetPresetManager();
    ASSERT_NE(manager, nullptr);

    // No companion: no pages, and the document is left as it was.
    nlohmann::json resources = "unchanged";
    EXPECT_FALSE(manager->GetProductResources(resources, 84));
    EXPECT_EQ(resources, "unchanged");

    // Once the companion runs, the link's next request reaches it.
    Zentra::StandinAgentOptions options;
    options.mResourceTexts[0] = "https://example.com/manual";
    options.mResourceTexts[1] = "https://example.com/faq";
    Zentra::StandinAgent agent(options);
    ASSERT_TRUE(agent.Start());
    ASSERT_TRUE(manager->GetProductResources(resources, 84));
    EXPECT_EQ(resources, nlohmann::json({{"ResourcesUrl", "https://example.com/manual"},
                                         {"FAQUrl", "https://example.com/faq"},
                                         {"text3", "Resource three"},
                                         {"text4", "Resource four"}}));
    const auto commands = Inside(agent).GetReceivedCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "get_resources"), 1);
}

TEST_F(ComponentLinks, StorePackSamplesAreFoundThroughTheSamplesManager)
{
    StoreProduct* component = nullptr;
    SoundStoreController* store = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeWithItsStore(component, store));
    std::string downloadFolder;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        store->SetStoreOpened(true);
        Veloran::Inside<Veloran::JuceVeloranLib::SoundStoreController>(*store).GetAllPacks().SetSelection(
            {"Night Pads"}, true);
        downloadFolder = store->GetCurrentPackDownloadFolder();
    });
    ASSERT_FALSE(downloadFolder.empty());
    const fs::path pack = fs::path(downloadFolder) / "Samples" / "Corvane DORER";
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
        component->UpdateStorePackSamplesFolders();
        EXPECT_EQ(Inside(*samples).GetExtraSamplesFolder(), pack.generic_string());

        // A record of the pack's preset, relative to the samples folder: the
        // engine reads the downloaded pack's file.
        JuceVeloranLib::ISamplesManager::AudioSample record("Breath/Night Air.wav");
        record.mIndexer = 0;
        record.mFolderNode = 0;
        const std::string bytes = JuceVeloranLib::SaveAudioSample(record);
        component->performEdit(kChangeSourceHost, id("Breath Sample"), ParamValue(bytes.data(), bytes.size()));
        EXPECT_EQ(enginePath(), sample.generic_string());

        // No current pack any more: the file is not found.
        Veloran::Inside<Veloran::JuceVeloranLib::SoundStoreController>(*store).GetAllPacks().ClearSelection(true);
        component->UpdateStorePackSamplesFolders();
        EXPECT_TRUE(Inside(*samples).GetExtraSamplesFolder().empty());
        EXPECT_EQ(enginePath(), "");

        // A samples manager read while a pack is current looks in its download.
        Veloran::Inside<Veloran::JuceVeloranLib::SoundStoreController>(*store).GetAllPacks().SetSelection(
            {"Night Pads"}, true);
        SlotRecord* spare = component->GetSlotRecord(0, IProcessController::kAlternateTable);
        component->ReadActionsFile({spare, 0, true}, "Corvane DORER");
        auto* fresh = dynamic_cast<SamplesManager*>(spare->mSamplesManager.get());
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(Inside(*fresh).GetExtraSamplesFolder(), pack.generic_string());
        spare->ClearActions();
        spare->mPolyLimiter.reset();
        spare->mEngineCache.reset();
    });
}

TEST_F(ComponentLinks, TheFirstOpeningOfTheStoreLoadsTheOfferedPacksBeforeItCountsThem)
{
    OrderedStoreProduct* component = nullptr;
    SoundStoreController* store = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeWithItsStore(component, store));
    PluginMessageLoop::GetInstance().RunLocked([&] {
        component->mCalls = {"open"};
        store->SetStoreOpened(true);
        component->mCalls.push_back("opened");
        EXPECT_EQ(component->mCalls, (std::vector<std::string>{"open", "load", "opened"}));
        // Synced and refreshed inside the opening, then refreshed by it again.
        EXPECT_EQ(Veloran::Inside<Veloran::JuceVeloranLib::SoundStoreController>(*store).GetAllPacks().GetNames(),
                  (std::vector<std::string>{"Night Pads"}));
        EXPECT_EQ(store->GetPackInfo("Night Pads").mPrice, "$5");
        // A second opening asks for nothing.
        store->SetStoreOpened(false);
        store->timerCallback(1);
        store->SetStoreOpened(true);
        EXPECT_EQ(component->mCalls, (std::vector<std::string>{"open", "load", "opened"}));
    });
}

// Waits until the store's preset is the one of the pack named; the pack of the one found.
std::string WaitForCurrentPack(SoundStoreController& store, const std::string& pack)
{
    std::string current;
    for (int i = 0; i < 2000 && current != pack; ++i)
    {
        Testing::LetTheMessageThreadRun();
        PluginMessageLoop::GetInstance().RunLocked([&] { current = store.GetCurrentPresetId().mPackName; });
    }
    return current;
}

// The preset applied at start counts as a loaded preset: the store keeps a
// copy of what plays when it opens.
TEST_F(ComponentLinks, TheStoreKeepsACopyOfTheStartPresetWhenItOpens)
{
    StoreProduct* component = nullptr;
    SoundStoreController* store = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeWithItsStore(component, store));
    EXPECT_TRUE(component->GetPresetManager()->IsPresetLoaded());
    PluginMessageLoop::GetInstance().RunLocked([&] { store->SetStoreOpened(true); });
    const fs::path copy = fs::path(component->GetPresetManager()->GetTempFolderPath()) / "Warm Section";
    EXPECT_TRUE(fs::exists(copy)) << copy;
}

// With nothing loaded yet there is no sound to copy: closing the store brings
// back the browser's current preset from its own file.
TEST_F(ComponentLinks, WithNoPresetLoadedTheStoreBringsBackTheBrowsersCurrentPreset)
{
    // No featured preset: the instrument starts without a preset load. The
    // shipped list goes too, or the first start of a process copies it back.
    std::error_code error;
    ASSERT_TRUE(fs::remove(mUserPresets / "Corvane DORER" / "presets.featured.xml", error)) << error.message();
    ASSERT_TRUE(fs::remove(mShipped / "Corvane DORER" / "presets.featured.xml", error)) << error.message();
    StoreProduct* component = nullptr;
    SoundStoreController* store = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeWithItsStore(component, store));
    EXPECT_FALSE(component->GetPresetManager()->IsPresetLoaded());
    const fs::path factory = mUserPresets / "Corvane DORER" / "Factory" / "Factory" / "Bright Solo";
    ASSERT_TRUE(fs::exists(factory));
    const fs::path temporary = component->GetPresetManager()->GetTempFolderPath();
    PluginMessageLoop::GetInstance().RunLocked([&] {
        store->GetModel().mCurrentPresetPath = factory.generic_string();
        store->SetStoreOpened(true);
    });
    EXPECT_TRUE(!fs::exists(temporary) || fs::is_empty(temporary)) << temporary;

    PluginMessageLoop::GetInstance().RunLocked([&] {
        store->SetStoreOpened(false);
        store->timerCallback(1);
    });
    EXPECT_EQ(WaitForCurrentPack(*store, "Factory"), "Factory");
    PluginMessageLoop::GetInstance().RunLocked([&] { EXPECT_EQ(store->GetCurrentPresetId().mName, "Bright Solo"); });
    EXPECT_TRUE(component->GetPresetManager()->IsPresetLoaded());
}

// Closing the store brings back the sound of before its opening from the
// temporary copy saved then: under the preset's own name and pack, not the
// copy's file name and folder, and the copy goes.
TEST_F(ComponentLinks, ClosingTheStoreBringsBackThePresetOfBeforeUnderItsOwnName)
{
    StoreProduct* component = nullptr;
    SoundStoreController* store = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeWithItsStore(component, store));
    auto run = [](const std::function<void()>& work) { PluginMessageLoop::GetInstance().RunLocked(work); };
    auto waitForPack = [&](const std::string& pack) { return WaitForCurrentPack(*store, pack); };
    const fs::path factory = mUserPresets / "Corvane DORER" / "Factory" / "Factory" / "Warm Section";
    ASSERT_TRUE(fs::exists(factory));
    // A preset of a pack that the browser does not list plays when the store closes.
    const fs::path elsewhere = mUserData / "Elsewhere" / "Other Sound";
    fs::create_directories(elsewhere.parent_path());
    fs::copy_file(factory, elsewhere, fs::copy_options::overwrite_existing);

    run([&] { EXPECT_TRUE(store->LoadPresetFromPath(false, 0, factory.string(), 3)); });
    ASSERT_EQ(waitForPack("Factory"), "Factory");
    run([&] { store->SetStoreOpened(true); });
    const fs::path copy = fs::path(component->GetPresetManager()->GetTempFolderPath()) / "Warm Section";
    EXPECT_TRUE(fs::exists(copy)) << copy;
    run([&] { EXPECT_TRUE(store->LoadPresetFromPath(false, 0, elsewhere.string(), 3)); });
    ASSERT_EQ(waitForPack("Elsewhere"), "Elsewhere");

    run([&] {
        store->SetStoreOpened(false);
        store->timerCallback(1);
    });
    EXPECT_EQ(waitForPack("Factory"), "Factory");
    run([&] { EXPECT_EQ(store->GetCurrentPresetId().mName, "Warm Section"); });
    EXPECT_FALSE(fs::exists(copy));
    std::error_code ignored;
    fs::remove_all(elsewhere.parent_path(), ignored);
}

// A product whose hardware display is a list of the texts it was sent.
class DisplayProduct : public BaseController
{
public:
    void SendHardwareDisplayText(const std::string& text) override { mDisplays.push_back(text); }
    std::vector<std::string> mDisplays;
};

// Lists the browser's presets and waits until at least the given number of
// result rows is there; their file paths.
std::vector<std::string> WaitForResultPaths(JuceVeloranLib::PresetBrowserController& browser, std::size_t atLeast)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 2000 && paths.size() < atLeast; ++i)
    {
        PluginMessageLoop::GetInstance().RunLocked([&] {
            if (i == 0)
                browser.UpdatePresetList(true, false);
            paths.clear();
            for (const auto& row : browser.GetModel().mResults)
                paths.push_back(row.filePath);
        });
        Testing::LetTheMessageThreadRun();
    }
    return paths;
}

// While the hardware browses the category tree, a preset load shows the
// tree position again only while a previous, next or validate button is
// held; otherwise the display is left as it is. Outside the tree it shows
// the loaded preset.
TEST_F(ComponentLinks, ALoadShowsTheTreePositionOnTheHardwareWhileABrowseButtonIsHeld)
{
    using JuceVeloranLib::PresetBrowserController;
    DisplayProduct* component = MakeInitialized<DisplayProduct>();
    PresetBrowserController* browser = component->GetPresetBrowserController();
    ASSERT_NE(browser, nullptr);
    auto run = [](const std::function<void()>& work) { PluginMessageLoop::GetInstance().RunLocked(work); };
    const std::vector<std::string> paths = WaitForResultPaths(*browser, 2);
    ASSERT_GE(paths.size(), 2u);
    // Loads a preset and waits until its load has been completed.
    std::size_t next = 0;
    auto load = [&] {
        const std::string& path = paths[next++ % paths.size()];
        run([&] {
            component->mDisplays.clear();
            EXPECT_TRUE(browser->LoadPresetFromPath(false, 0, path, 0));
        });
        EXPECT_TRUE(Testing::RunWhatWasPosted());
    };

    const struct
    {
        const char* mWhat;
        bool mTree;
        std::size_t mHeld;
        bool mTreeShown;
    } cases[] = {
        {"outside the tree", false, PresetBrowserController::kNextHeldButton, false},
        {"in the tree, no button held", true, 6, false},
        {"in the tree, previous held", true, PresetBrowserController::kPreviousHeldButton, true},
        {"in the tree, next held", true, PresetBrowserController::kNextHeldButton, true},
        {"in the tree, validate held", true, PresetBrowserController::kValidateHeldButton, true},
        {"in the tree, a part tab held", true, 2, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        std::string position;
        run([&] {
            // As the component does before each hardware browse command.
            browser->EnsureFilterCountsReady();
            if (c.mTree)
                browser->StartBrowsing();
            else
                browser->StopBrowsing(false);
            browser->GetHardwareButtons().fill(false);
            if (c.mHeld < 6)
                browser->GetHardwareButtons()[c.mHeld] = true;
            const JuceVeloranLib::SBrowserRow shown = browser->GetBrowsingDisplay();
            if (c.mTree)
            {
                ASSERT_FALSE(shown.mInstrumentName.empty());
                ASSERT_FALSE(shown.mPresetName.empty());
            }
            position = browser->GetDisplayTextFor(shown);
        });
        load();
        run([&] {
            if (c.mTreeShown)
                EXPECT_EQ(component->mDisplays, (std::vector<std::string>{position}));
            else if (c.mTree)
                EXPECT_TRUE(component->mDisplays.empty());
            else
                EXPECT_EQ(component->mDisplays, (std::vector<std::string>{browser->GetCurrentPresetDisplayText()}));
        });
    }
    run([&] { browser->GetHardwareButtons().fill(false); });
}

// Where the browsing ends, the hardware display shows the preset the browser
// is on, whether a view or the hardware ends it. The hardware's own commands
// write the browser's text and then their own.
TEST_F(ComponentLinks, TheHardwareDisplayFollowsTheBrowsingOfTheViewAndTheHardware)
{
    using JuceVeloranLib::PresetBrowserController;
    using JuceVeloranLib::SBrowserRow;
    DisplayProduct* component = MakeInitialized<DisplayProduct>();
    PresetBrowserController* browser = component->GetPresetBrowserController();
    ASSERT_NE(browser, nullptr);
    ASSERT_FALSE(WaitForResultPaths(*browser, 1).empty());
    auto run = [](const std::function<void()>& work) { PluginMessageLoop::GetInstance().RunLocked(work); };
    const ReservedParamIdTable& reserved = component->GetReservedIds();
    // A learned controller presses and releases the button.
    auto press = [&](unsigned button) {
        const auto id = reserved.GetReservedVstParamId(0, button);
        ASSERT_TRUE(id.has_value());
        constexpr ChangeSource kLearnedController = 5;
        run([&] {
            EXPECT_TRUE(component->performEdit(kLearnedController, *id, ParamValue(1.0f)));
            EXPECT_TRUE(component->performEdit(kLearnedController, *id, ParamValue(0.0f)));
        });
    };
    // The tree position with its first line marked, sent by the browser and
    // again by the component.
    auto treePosition = [&] {
        const std::string marked = JuceVeloranLib::FormatParameterDisplay(
            JuceVeloranLib::BrowseItemDisplayEntry(browser->GetBrowsingDisplay()), true, false, 0);
        return std::vector<std::string>{marked, marked};
    };
    // The browser's text of the preset it went back to.
    auto presetShown = [&] { return browser->GetDisplayTextFor(browser->BrowseResults({0, 0.0f})); };

    component->mDisplays.clear();
    press(kReservedVstActiveFilterCategory);
    run([&] {
        EXPECT_TRUE(browser->IsTreeBrowsing());
        EXPECT_EQ(component->mDisplays, treePosition());
        component->mDisplays.clear();
    });
    press(kReservedVstBrowseBack);
    run([&] {
        EXPECT_EQ(component->mDisplays, treePosition());
        component->mDisplays.clear();
    });
    press(kReservedVstActiveFilterPreset);
    run([&] {
        EXPECT_FALSE(browser->IsTreeBrowsing());
        const SBrowserRow row = browser->BrowseResults({0, 0.0f});
        ASSERT_FALSE(row.mInstrumentName.empty());
        EXPECT_EQ(component->mDisplays,
                  (std::vector<std::string>{
                      presetShown(), BuildDisplayPayload({{1, "Preset"}, {2, row.mPresetName}, {3, "Preset"}})}));
    });

    // The browser view leaves the tree (its filter buttons, its mode
    // buttons): only the browser writes the display.
    press(kReservedVstActiveFilterCategory);
    run([&] {
        component->mDisplays.clear();
        browser->StopBrowsing(true);
        EXPECT_FALSE(browser->IsTreeBrowsing());
        EXPECT_EQ(component->mDisplays, std::vector<std::string>{presetShown()});
    });
}

// The browser learns from the preset manager's link whether it is a store
// listing for the store (its timer then leaves the database alone) and the
// store side of its active filters.
TEST_F(ComponentLinks, TheStoresBrowserFollowsTheStoreThroughThePresetManager)
{
    StoreProduct* component = nullptr;
    SoundStoreController* store = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeWithItsStore(component, store));
    JuceVeloranLib::Testing::FakeStorePanel panel;
    auto view = JuceVeloranLib::Testing::FakeBrowserView::WithAllPanels();
    auto run = [](const std::function<void()>& work) { PluginMessageLoop::GetInstance().RunLocked(work); };
    // Lists again and waits until the rows say whether they are the store's listing.
    auto listed = [&](bool storeListing) {
        run([&] { store->UpdatePresetList(true, false); });
        bool reached = false;
        for (int i = 0; i < 2000 && !reached; ++i)
        {
            Testing::LetTheMessageThreadRun();
            run([&] { reached = store->GetModel().mResults.empty() != storeListing; });
        }
        return reached;
    };

    // Liked presets only, and none is liked; the store's listing shows every preset.
    run([&] { store->GetModel().mBrowsingMode = 1; });
    EXPECT_TRUE(listed(false));
    run([&] {
        store->SetSoundStore(&panel);
        store->SetStoreOpened(true);
    });
    EXPECT_TRUE(listed(true));
    run([&] { EXPECT_EQ(store->GetModel().mBrowsingMode, 1); });

    // The active filters undo their store records in this store.
    run([&] {
        store->setBrowserComponent(view.get());
        ASSERT_EQ(store->GetActiveFilters().GetStore(), store);
        store->GetGenresFilter().SetSelection({"Ambient"}, false);
        JuceVeloranLib::ActiveFilter(JuceVeloranLib::kFilterStore, "Ambient", store->GetActiveFilters().GetHost(),
                                     store->GetActiveFilters().GetStore())
            .RunUndo();
        EXPECT_TRUE(store->GetGenresFilter().GetSelectedSet().empty());
    });

    // While the store shows its listing the timer leaves the database alone;
    // once it is closed, or its panel is gone, the timer follows the counter.
    const struct
    {
        const char* mCase;
        std::function<void()> mSetUp;
        bool mFollowed;
    } cases[] = {
        {"shown", [] {}, false},
        {"closed",
         [&] {
             store->SetStoreOpened(false);
             store->timerCallback(1);
         },
         true},
        {"reopened", [&] { store->SetStoreOpened(true); }, false},
        {"without its panel", [&] { store->ForgetViews(); }, true},
    };
    int counter = 100;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mCase);
        run([&] {
            c.mSetUp();
            const std::string before =
                Veloran::Inside(static_cast<Veloran::JuceVeloranLib::PresetBrowserController&>(*store))
                    .GetLastUpdateCounter();
            const std::string raised = std::to_string(++counter);
            ASSERT_EQ(store->GetModel().SetStatus(JuceVeloranLib::kUpdateCounterStatusName, raised), 0);
            store->timerCallback(0);
            EXPECT_EQ(Veloran::Inside(static_cast<Veloran::JuceVeloranLib::PresetBrowserController&>(*store))
                          .GetLastUpdateCounter(),
                      c.mFollowed ? raised : before);
        });
    }

    // Without its panel the store lists no more.
    EXPECT_TRUE(listed(false));
}

TEST_F(ComponentLinks, ProductWithoutStoreIgnoresStoreEvents)
{
    BaseController* component = MakeInitialized<BaseController>();
    ASSERT_NE(component->GetPresetBrowserController(), nullptr);
    EXPECT_EQ(dynamic_cast<SoundStoreController*>(component->GetPresetBrowserController()), nullptr);
    PluginMessageLoop::GetInstance().RunLocked([&] {
        component->OnPacksAvailable(true, {12});
        component->OnDownloadDone({});
        component->LoadPurchasableContentIntoStore(true, true);
    });
    EXPECT_EQ(Inside(*component).GetPurchasableContentCount(), 0u);
}
} // namespace Veloran::WrapperLib
