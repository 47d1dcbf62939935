// The gallery page of the local presets: a drop-down of the presets of the
// envelope that a parameter picks and the shape presets as buttons in
// scrolling slots, over their local preset managers and the factory preset
// files of a resources folder of the test's own, built as the editor builds
// them; a click on a shape preset through the window, and the page's picture.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/widgets/graphicswidgets/LocalPresetComboboxBrowser.h"
#include "juceveloranlib/src/widgets/graphicswidgets/MsegPresetBrowser.h"

#include <filesystem>

using namespace GalleryTest;
namespace fs = std::filesystem;

namespace
{
constexpr std::uint32_t kEnvelopeTarget = 4;
constexpr std::uint32_t kShapeTarget = 6;
constexpr std::uint32_t kFirstShape = 7;

struct LocalPresetsPage : GalleryPage
{
    LocalPresetsPage()
    {
        auto& params = mGenerator.mParams;
        params[1] = MakeParam("Attack", 0.2f, 0.1f);
        params[2] = MakeParam("Release", 0.4f, 0.3f);
        params[3] = MakeParam("Env Name", 0.0f, 0.0f, 0, 16);
        params[kEnvelopeTarget] = MakeParam("Envelope target", 0.25f, 0.0f, 2);
        params[5] = MakeParam("Level", 0.5f, 0.5f);
        params[kShapeTarget] = MakeParam("Shape target", 0.0f, 0.0f, 3);
        for (std::uint32_t i = 0; i < 3; ++i)
            params[kFirstShape + i] = MakeParam("Shape " + std::to_string(i), 0.0f, 0.0f);
        // The managers read their presets from "resources" beside the resources folder.
        const fs::path resources = fs::path(mPresetRoot.Path()) / "resources";
        for (const char* name : {"Default", "Bright"})
            logtest::WriteFile(
                (resources / "Presets" / "Env" / "Factory" / (std::string(name) + ".env")).string(),
                "<rootnode><protection flag=\"Factory\"/><size nb-params=\"2\"/><param id=\"0\" value=\"0.3\"/>"
                "<param id=\"1\" value=\"0.9\"/></rootnode>");
        // Shape preset Pi sets its shape to i / 10.
        for (int i = 1; i <= 6; ++i)
            logtest::WriteFile((resources / "Mseg" / "Factory" / ("P" + std::to_string(i) + ".env")).string(),
                               "<rootnode><size nb-params=\"1\"/><param value=\"" + std::to_string(i / 10.0) +
                                   "\"/></rootnode>");
        UI::AddAllActionFamilies(mBuilder);
        mBuilder.GetBuildContext().mResourcesFolder = resources.string() + "/";
        mBuilder.GetBuildContext().mUserFolder = mUser.Path() + "/";
        Build("localpresets");
    }
    logtest::TempDir mPresetRoot;
    logtest::TempDir mUser;
};
} // namespace

TEST(GalleryLocalPresets, TheDropDownFollowsItsTargetAndAShapeButtonLoadsItsPreset)
{
    LocalPresetsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    auto& envelopes = page.Find<JVL::LocalPresetComboboxBrowserControlled>("Env Browser");
    EXPECT_EQ(envelopes.GetTarget(), 0);
    page.mGenerator.HostSets(kEnvelopeTarget, 0.75f);
    EXPECT_EQ(envelopes.GetTarget(), 1);
    page.Find<JVL::MsegPresetBrowser>("Mseg");
    ASSERT_TRUE(page.Show(page.mRoot.getBounds()));
    page.Click(*page.mBuilder.FindComponent("Mseg_Preset2"));
    EXPECT_FLOAT_EQ(page.mGenerator.mParams[kFirstShape].mValue, 0.2f);
}

TEST(GalleryLocalPresets, Picture)
{
    LocalPresetsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.mBuilder.SetResolution("100%");
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_localpresets"));
}
