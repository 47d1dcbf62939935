// "click playlist" over the playlists menu of a built preset browser page:
// the console chooses the playlist by its place in the menu, which the panel
// then shows, as a click on the menu's item does.
#include "juceveloranlib/src/UserPresets/Views/PlaylistsMenu.h"
#include "juceveloranlib/src/UserPresets/Views/tests/PlaylistViewsTestSupport.h"
#include "wrapperlib/src/Remote/Editor/RemoteEditor.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/Remote/tests/FakeRemoteHost.h"

#include <gtest/gtest.h>

namespace
{
using namespace PlaylistViewsTest;
using Veloran::WrapperLib::RemoteController;
using Veloran::WrapperLib::RemoteEditor;
using Veloran::WrapperLib::Testing::FakeRemoteHost;

// The browser page with the menu under the title that the console looks for.
std::string PageWithConsoleTitle()
{
    std::string xml = BrowserXml();
    const std::string title = "Playlists Menu";
    for (std::size_t at = xml.find(title); at != std::string::npos; at = xml.find(title, at))
        xml.replace(at, title.size(), RemoteEditor::kPlaylistsMenuTitle);
    return xml;
}

struct ConsolePlaylists : testing::Test
{
    ConsolePlaylists() { presets.MakePlaylists(); }
    std::string Run(const std::string& line)
    {
        testing::internal::CaptureStdout();
        std::string reply = console.Execute(line);
        testing::internal::GetCapturedStdout();
        return reply;
    }

    Presets presets;
    PlaylistWindow window{&presets.mPresetManager};
    std::unique_ptr<RemoteEditor> remote;
    FakeRemoteHost host;
    RemoteController console{&host, std::unique_ptr<Veloran::IPC::IMessageServer>()};
};

TEST_F(ConsolePlaylists, TheConsoleChoosesThePlaylistByItsPlaceInTheMenu)
{
    ASSERT_TRUE(window.Build(PageWithConsoleTitle())) << window.builder.GetLastError();
    remote = std::make_unique<RemoteEditor>(window.builder);
    host.mEditor = remote.get();
    auto& menu = window.Find<JVL::PlaylistsMenu>(RemoteEditor::kPlaylistsMenuTitle);
    struct Case
    {
        const char* line;
        const char* reply;
        const char* current;
    };
    const std::vector<Case> cases = {
        {"click playlist 1", "Selected playlist 1", "Rehearsal"},
        {"click playlist 0", "Selected playlist 0", "Live"},
        // A place without a playlist changes nothing.
        {"click playlist 7", "Selected playlist 7", "Live"},
        {"click playlist x", "Error: Wrong index", "Live"},
        {"click playlist 12", "Error, should be a number between 0-9", "Live"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Run(c.line), c.reply) << c.line;
        EXPECT_EQ(presets.mController->GetCurrentPlaylist(), c.current) << c.line;
    }
    EXPECT_TRUE(menu.GetItem(0)->GetToggleState()) << "the menu shows the choice";
    EXPECT_FALSE(menu.GetItem(1)->GetToggleState());
}
} // namespace
