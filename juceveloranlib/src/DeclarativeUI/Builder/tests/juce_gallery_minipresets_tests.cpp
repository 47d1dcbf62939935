// The gallery page of the mini preset manager, built as the editor builds it
// with every family: a path typed in a box and validated with Return saves
// the section's two controls to that file or loads them back, and a path the
// manager refuses shows its error in the message popup, and the page's
// picture.

#include "MousePageSupport.h"
#include "juceveloranlib/src/buttons/TextBox.h"
#include "juceveloranlib/src/widgets/tools/tests/FamilyTestSupport.h"

#include <fstream>

using namespace BuilderTest;
using namespace GalleryTest;

namespace
{
struct MiniPage : MousePage
{
    MiniPage() : MousePage({0, 0, 480, 200})
    {
        mGenerator.mParams[45001] = MakeParam("Mini gain", 0.3f, 0.5f);
        mGenerator.mParams[45002] = MakeParam("Mini mode", 0.5f, 0.0f, 3);
        mGenerator.mParams[45002].mItemTexts = {"Soft", "Warm", "Hard"};
        UI::AddAllActionFamilies(mBuilder);
        Build("minipresets");
    }
    // A click into the box, the text typed and Return.
    void Enter(const std::string& box, const std::string& text)
    {
        Click(Get(box));
        auto& entry = Find<JVL::TextBox>(box);
        juce::ComponentPeer* peer = mRoot.getPeer();
        ASSERT_NE(peer, nullptr);
        for (const char c : text)
            peer->handleKeyPress(juce::KeyPress(static_cast<int>(c), {}, static_cast<juce::juce_wchar>(c)));
        peer->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
        // The editor tells of Return through the message loop.
        ComponentsTest::Pump(2000, [&] { return !entry.mEditorOpen; });
    }
    std::string File() const { return mFolders.Resources() + "/section.xml"; }
};

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

// Saved, changed, loaded back: the controls return to the saved values. The
// clicks after the save (on the fader, into the other box) leave the saved
// file as it was: the save box's edit ended with its Return.
TEST(GalleryMiniPresets, ATypedPathSavesAndLoadsTheSection)
{
    MiniPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    page.Enter("Save path", page.File());
    const std::string text = Slurp(page.File());
    EXPECT_NE(text.find(R"(key="gain")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(value="Warm")"), std::string::npos) << text;
    UI::SmartComponent& gain = page.Get("Mini gain");
    page.mMouse->Drag(gain, {60, 10}, {180, 10});
    page.mGenerator.HostSets(45002, 1.0f);
    ASSERT_GT(page.Value(45001), 0.5f);
    page.Click(page.Get("Load path"));
    EXPECT_EQ(Slurp(page.File()), text) << "saved once";
    page.Enter("Load path", page.File());
    EXPECT_FLOAT_EQ(page.Value(45001), 0.3f);
    EXPECT_FLOAT_EQ(page.Value(45002), 0.5f);
}

// A relative path is refused: the popup says why and nothing is written.
TEST(GalleryMiniPresets, ARefusedPathShowsItsError)
{
    MiniPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    EXPECT_FALSE(page.Get("MessagePopup").isVisible());
    page.Enter("Save path", "section.xml");
    EXPECT_TRUE(page.Get("MessagePopup").isVisible());
    EXPECT_EQ(page.Get("MessagePopup Title").GetText(), "Error");
    EXPECT_FALSE(page.Get("MessagePopup Message").GetText().empty());
}

TEST(GalleryMiniPresets, Picture)
{
    MiniPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    page.Enter("Load path", "section.xml");
    juce::Desktop::setMousePosition({1, 1});
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_minipresets"));
    page.mBuilder.SetResolution("50%");
    EXPECT_FLOAT_EQ(page.mBuilder.GetBuildContext().mScaleFactor, 0.5f);
}
