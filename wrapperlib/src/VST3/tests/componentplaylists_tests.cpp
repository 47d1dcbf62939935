// The component's playlists over the demo content in a temporary folder:
// bank select and program change choosing playlist rows as a host sends
// them, the playlist keys of the state, and the legacy playlists migrated at
// initialize.

#include "basictools/Resources.h"
#include "juceveloranlib/src/Preset/PresetArchive.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/UserPresets/PlaylistController.h"
#include "juceveloranlib/src/UserPresets/tests/Inside.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST2/Vst2Streams.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/tests/Inside.h"
#include "wrapperlib/src/VST3/tests/ProductComponentTest.h"
#include "ziptool/src/ZipFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Veloran::WrapperLib
{
namespace
{
namespace fs = std::filesystem;
using JuceVeloranLib::PlaylistController;
using JuceVeloranLib::PresetData;
using Steinberg::kResultOk;

class PlaylistComponent : public BaseController
{
public:
    bool UsesAsyncBrowserPopulation() const override { return false; }
    // Message thread.
    void SendHardwareDisplayText(const std::string& text) override
    {
        mDisplayed.push_back(text);
        BaseController::SendHardwareDisplayText(text);
    }
    std::vector<std::string> mDisplayed;
};

class Menu final : public JuceVeloranLib::IPlaylistsMenu
{
public:
    void Refresh(bool) override {}
    void SetHighlightedIndex(int) override {}
    void ShowPlaylistsView() override {}
};

std::vector<std::string> RowNames(const PlaylistController& controller)
{
    std::vector<std::string> names;
    for (const auto& row : controller.GetRows())
        names.push_back(row.isSong ? "#" + row.song.name : row.preset.name);
    return names;
}

class ComponentPlaylistsTest : public Testing::ProductComponentTest<PlaylistComponent>
{
protected:
    void BeforeTerminate(PlaylistComponent& component) override
    {
        OnMessageThread([&] {
            if (PlaylistController* playlists = component.GetPlaylistController())
                playlists->SetPlaylistsMenu(nullptr);
        });
    }
    // A value of the playlist controller, read where it is written.
    template <class Getter>
    static auto Read(Getter get)
    {
        decltype(get()) value{};
        OnMessageThread([&] { value = get(); });
        return value;
    }
    // The user's presets folder, where an initialised instance copies the shipped presets to and keeps its playlists.
    static fs::path UserPresets() { return fs::path(JuceVeloranLib::GetPresetsFolderPath()); }
    std::string Preset(const std::string& bank, const std::string& name) const
    {
        return (mShipped / "Corvane DORER" / "Factory" / bank / name).string();
    }
    // "Live": A (3 presets), B (none), C (2 presets); then "Other" (1 preset).
    void MakePlaylists(PlaylistController& playlists)
    {
        OnMessageThread([&] {
            std::string name = "Live";
            std::string error;
            ASSERT_TRUE(playlists.CreatePlaylist(name, error)) << error;
            ASSERT_TRUE(playlists.CreateSong(name, "A", error)) << error;
            playlists.AddPresetsToPlaylist(
                {Preset("Factory", "Breathy Pad"), Preset("Factory", "Bright Solo"), Preset("Factory", "Muted Lead")},
                name);
            ASSERT_TRUE(playlists.CreateSong(name, "B", error)) << error;
            ASSERT_TRUE(playlists.CreateSong(name, "C", error)) << error;
            playlists.AddPresetsToPlaylist({Preset("Stage", "Big Unison Lead"), Preset("Stage", "Growl Bass")}, name);
            name = "Other";
            ASSERT_TRUE(playlists.CreatePlaylist(name, error)) << error;
            playlists.AddPresetsToPlaylist({Preset("Studio", "Night Session")}, name);
        });
    }
    // A host moves a MIDI controller of channel 1 to the byte.
    static void Controller(BaseController& component, int controller, int byte)
    {
        Steinberg::Vst::ParamID id = 0;
        ASSERT_EQ(component.getMidiControllerAssignment(0, 0, static_cast<Steinberg::int16>(controller), id),
                  kResultOk);
        OnMessageThread([&] { EXPECT_EQ(component.setParamNormalized(id, byte / 127.0), kResultOk); });
    }
    static void ProgramChange(BaseController& component, int program)
    {
        const auto id = CSingleton<InstrumentParamDescArray>::GetInstance()
                            ->Find(kInstrumentId)
                            ->GetParamIdFromName("VST_ProgramChange_0");
        ASSERT_TRUE(id.has_value());
        OnMessageThread([&] { EXPECT_EQ(component.setParamNormalized(*id, program / 127.0), kResultOk); });
    }
    // The preset the manager made current, once a load has finished.
    static std::string WaitForPreset(BaseController& component, const std::string& name)
    {
        std::string current;
        for (int i = 0; i < 20000; ++i)
        {
            OnMessageThread([&] { current = component.GetPresetManager()->GetEditedIdentity().mName; });
            if (current == name && !component.GetPresetManager()->IsPresetLoading())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return current;
    }
};
} // namespace

TEST_F(ComponentPlaylistsTest, BankSelectAndProgramChangesLoadPlaylistRows)
{
    PlaylistComponent* component = MakeInitialized();
    PlaylistController* playlists = component->GetPlaylistController();
    ASSERT_NE(playlists, nullptr);
    ASSERT_NE(component->GetMidiPlaylistSelection(), nullptr);
    MakePlaylists(*playlists);
    ASSERT_EQ(Read([&] { return playlists->GetPlaylistNames(); }), (std::vector<std::string>{"Live", "Other"}));

    // Bank select MSB picks the playlist by position; beyond the list nothing.
    const auto current = [&] { return Read([&] { return playlists->GetCurrentPlaylist(); }); };
    Controller(*component, 0, 1);
    EXPECT_EQ(current(), "Other");
    Controller(*component, 0, 9);
    EXPECT_EQ(current(), "Other");
    Controller(*component, 0, 0);
    EXPECT_EQ(current(), "Live");
    EXPECT_EQ(Read([&] { return Inside(*playlists).GetProgramChangeSong(); }), -1);
    ASSERT_EQ(Read([&] { return RowNames(*playlists); }),
              (std::vector<std::string>{"#A", "Breathy Pad", "Bright Solo", "Muted Lead", "#B", "#C", "Big Unison Lead",
                                        "Growl Bass"}));

    const struct
    {
        int lsb;
        int program;
        std::int32_t row;
        std::string preset;
    } steps[] = {
        {-1, 0, 1, "Breathy Pad"},     // the first song after the MSB
        {-1, 3, 6, "Big Unison Lead"}, // on over the empty song
        {2, 1, 7, "Growl Bass"},       // LSB: counting from song C
        {5, 0, 6, "Big Unison Lead"},  // an LSB beyond the songs changes nothing
    };
    for (const auto& step : steps)
    {
        if (step.lsb >= 0)
            Controller(*component, 32, step.lsb);
        ProgramChange(*component, step.program);
        EXPECT_EQ(Read([&] { return playlists->GetCurrentRow(); }), step.row) << step.program;
        EXPECT_EQ(WaitForPreset(*component, step.preset), step.preset);
        // The loaded file is the playlist's own copy.
        OnMessageThread([&] {
            EXPECT_EQ(component->GetPresetManager()->GetEditedIdentity().mPlaylistPreset, 1);
            EXPECT_EQ(playlists->GetCurrentPresetPath().rfind(
                          (UserPresets() / "Corvane DORER" / "Playlists" / "Live").string() + "/", 0),
                      0u);
        });
    }
    // A program change beyond the rows loads nothing.
    ProgramChange(*component, 40);
    EXPECT_EQ(Read([&] { return playlists->GetCurrentRow(); }), 6);
}

// A loaded row shows on the controller's display as a browsed item: the
// numbered row cut to the display, then its song centred; marked while the
// hardware browses. Wider displays show the row again as the full name.
TEST_F(ComponentPlaylistsTest, ALoadedRowShowsOnTheDisplayAsABrowsedItem)
{
    PlaylistComponent* component = MakeInitialized();
    PlaylistController* playlists = component->GetPlaylistController();
    MakePlaylists(*playlists);
    const auto message = [](const std::string& first, const std::string& second) {
        return std::string("\x01") + first + '\0' + '\x02' + second + '\0' + '\x03' + first + '\0';
    };
    const struct
    {
        std::int32_t row;
        bool treeBrowsing;
        std::string shown;
    } cases[] = {
        {1, false, message("1 Breathy Pad", "       A        ")},
        {6, false, message("1 Big Unison L", "       C        ")},
        {7, true, message("< 2 Growl Bass >", "       C        ")},
    };
    for (const auto& c : cases)
    {
        OnMessageThread([&] {
            playlists->SetCurrentPlaylist("Live");
            auto* browser = dynamic_cast<JuceVeloranLib::PresetBrowserController*>(
                component->GetPresetManager()->GetPresetBrowserController());
            ASSERT_NE(browser, nullptr);
            browser->SetTreeBrowsing(c.treeBrowsing);
            component->mDisplayed.clear();
            ASSERT_TRUE(playlists->LoadRow(c.row, false));
            ASSERT_FALSE(component->mDisplayed.empty()) << c.row;
            EXPECT_EQ(component->mDisplayed.front(), c.shown) << c.row;
            browser->SetTreeBrowsing(false);
        });
        WaitForPreset(*component, Read([&] { return playlists->GetSelectedPresetName(); }));
    }
}

TEST_F(ComponentPlaylistsTest, StateCarriesThePlaylistAndItsRow)
{
    PlaylistComponent* first = MakeInitialized();
    PlaylistController* playlists = first->GetPlaylistController();
    MakePlaylists(*playlists);
    Menu menu;
    std::string uuid;
    OnMessageThread([&] {
        playlists->SetPlaylistsMenu(&menu);
        playlists->SetCurrentPlaylist("Live");
        ASSERT_TRUE(playlists->IsPlaylistMode());
        ASSERT_TRUE(playlists->LoadRow(3, false));
        uuid = playlists->GetCurrentPresetUuid();
    });
    EXPECT_EQ(WaitForPreset(*first, "Muted Lead"), "Muted Lead");
    Vst2WriteStream out;
    ASSERT_EQ(first->getState(&out), kResultOk);
    const std::vector<std::uint8_t> bytes = out.Data();
    PresetData written;
    {
        std::istringstream text(std::string(bytes.begin(), bytes.end()));
        JuceVeloranLib::ReadPresetDataFromArchive(written, text);
    }
    EXPECT_EQ(written.mStringValues["__STATE__RESERVED__PL"], "Live");
    EXPECT_EQ(written.mStringValues["__STATE__RESERVED__PL__UUID"], uuid);

    // Another instance over the same presets reopens the playlist on that row.
    PlaylistComponent* second = MakeInitialized();
    Vst2ReadStream in(bytes.data(), bytes.size());
    ASSERT_EQ(second->setState(&in), kResultOk);
    ASSERT_TRUE(WaitApplied(*second));
    PlaylistController* reopened = second->GetPlaylistController();
    OnMessageThread([&] {
        EXPECT_EQ(reopened->GetCurrentPlaylist(), "Live");
        EXPECT_EQ(reopened->GetCurrentRow(), 3);
        EXPECT_EQ(reopened->GetCurrentPresetUuid(), uuid);
        EXPECT_TRUE(Inside(*second).HasRestoredBrowserInfo());
    });
    // Without playlist mode (no playlists menu) neither is written: the row's
    // identifier is found again only inside its playlist.
    Vst2WriteStream again;
    ASSERT_EQ(second->getState(&again), kResultOk);
    PresetData rewritten;
    {
        const std::vector<std::uint8_t> data = again.Data();
        std::istringstream text(std::string(data.begin(), data.end()));
        JuceVeloranLib::ReadPresetDataFromArchive(rewritten, text);
    }
    EXPECT_EQ(rewritten.mStringValues.count("__STATE__RESERVED__PL"), 0u);
    EXPECT_EQ(rewritten.mStringValues.count("__STATE__RESERVED__PL__UUID"), 0u);

    // A row that has gone: the first preset of the first song is current.
    // Without a row identifier the playlist is only reopened.
    const struct
    {
        std::map<std::string, std::string> keys;
        std::string playlist;
        std::int32_t row;
        bool carried;
    } cases[] = {
        {{{"__STATE__RESERVED__PL", "Live"}, {"__STATE__RESERVED__PL__UUID", "0000-0000-0000-0000"}}, "Live", 1, true},
        {{{"__STATE__RESERVED__PL", "Live"}}, "Live", -1, true},
        {{{"__STATE__RESERVED__PL", "Gone"}, {"__STATE__RESERVED__PL__UUID", "x"}}, "", -1, false},
    };
    for (const auto& test : cases)
    {
        PlaylistComponent* restored = MakeInitialized();
        PresetData data = restored->GetCurrentPresetData();
        for (const auto& [key, value] : test.keys)
            data.mStringValues[key] = value;
        OnMessageThread([&] {
            EXPECT_TRUE(restored->setStateFromPresetData(data, true));
            EXPECT_EQ(data.mStringValues.count("__STATE__RESERVED__PL"), 0u);
            EXPECT_EQ(data.mStringValues.count("__STATE__RESERVED__PL__UUID"), 0u);
            EXPECT_EQ(restored->GetPlaylistController()->GetCurrentPlaylist(), test.playlist);
            EXPECT_EQ(restored->GetPlaylistController()->GetCurrentRow(), test.row);
            EXPECT_EQ(Inside(*restored).HasRestoredBrowserInfo(), test.carried);
        });
    }
}

TEST_F(ComponentPlaylistsTest, LegacyProjectsAreMigratedAtInitialize)
{
    // A legacy project beside the resources.
    const fs::path projects = mContent / "projects";
    fs::create_directories(projects);
    std::ofstream(projects / "project_info.xml") << "<rootnode/>";
    {
        const auto read = [](const fs::path& path) {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            return text.str();
        };
        Veloran::zip::ZipFile zip;
        const std::vector<std::pair<std::string, std::string>> entries{
            {"Gig.vplst/Playlist/plugin.concert.xml",
             R"(<rootnode><playlist name="Opener"><preset path="Pad"/></playlist></rootnode>)"},
            {"Gig.vplst/Playlist/Opener/Pad", read(Preset("Factory", "Breathy Pad"))},
        };
        for (const auto& [name, content] : entries)
        {
            std::istringstream stream(content);
            ASSERT_TRUE(zip.AddFile(name, stream));
        }
        ASSERT_TRUE(zip.WriteToFile((projects / "Gig.vplst").string()));
    }
    PlaylistComponent* component = MakeInitialized();
    PlaylistController* playlists = component->GetPlaylistController();
    OnMessageThread([&] {
        EXPECT_EQ(playlists->GetPlaylistNames(), std::vector<std::string>{"Gig"});
        playlists->SetCurrentPlaylist("Gig");
        EXPECT_EQ(RowNames(*playlists), (std::vector<std::string>{"#Opener", "Pad"}));
    });
    EXPECT_FALSE(fs::exists(projects));
    // The backup is the user's, beside the instrument's other data: the
    // resources may be a read-only install.
    EXPECT_FALSE(fs::exists(mContent / "ProjectsBackup.zip"));
    EXPECT_TRUE(fs::exists(mUserData / "Corvane DORER" / "ProjectsBackup.zip"));
    // A second instance finds nothing more to migrate.
    PlaylistComponent* second = MakeInitialized();
    OnMessageThread(
        [&] { EXPECT_EQ(second->GetPlaylistController()->GetPlaylistNames(), std::vector<std::string>{"Gig"}); });
}
} // namespace Veloran::WrapperLib
