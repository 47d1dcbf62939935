// The instrument's release over the product's real component, its shipped
// actions and undo history: the gallery page's two switches, pressed with
// the mouse, move the engine's release link as the release link converter
// keeps it, and each press is one step of the history that takes both back.

#include "quillon/src/controller/tests/ComponentTestSupport.h"
#include "tests/picture/PictureTesting.h"
#include "wrapperlib/src/UndoSystem.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;
using Veloran::WrapperLib::PluginMessageLoop;

class ReleaseLinkTest : public Veloran::Quillon::Testing::BuiltGuiTest
{
public:
    // The values of the editor's link, the release mode and the engine's link.
    struct Release
    {
        double mLink;
        double mMode;
        double mAudio;
    };

protected:
    ReleaseLinkTest() : BuiltGuiTest("releaselink") {}
    // The page's labels paint text.
    void SetUp() override
    {
        CopyBundleFonts();
        BuiltGuiTest::SetUp();
    }
    std::string Gui() const override
    {
        std::ifstream gallery(std::filesystem::path(TEST_DATA_DIR) / "gallery_releaselink.xml");
        std::ostringstream text;
        text << gallery.rdbuf();
        return text.str();
    }
    double Value(const std::string& name)
    {
        double value = 0.0;
        PluginMessageLoop::GetInstance().RunLocked(
            [&] { value = mComponent->GetParamInterface(Id(name)).GetValue().GetFloat(); });
        return value;
    }
    void Press(const std::string& title)
    {
        PluginMessageLoop::GetInstance().RunLocked([&] {
            UI::SmartComponent& button = *mBuilder->FindComponent(title);
            const juce::MouseEvent event = UI::SmartComponent::MakeSyntheticMouseEvent(&button);
            button.mouseEnter(event);
            button.mouseDown(event);
            button.mouseUp(event);
            button.mouseExit(event);
        });
    }
    int Steps(Veloran::WrapperLib::UndoSystem& undo)
    {
        int steps = 0;
        PluginMessageLoop::GetInstance().RunLocked([&] { steps = undo.GetCurrentIndex(); });
        return steps;
    }
    Release Now() { return {Value("Release Link"), Value("Release Mode"), Value("Release Link Audio")}; }
};

void ExpectRelease(const std::string& what, const ReleaseLinkTest::Release& expected,
                   const ReleaseLinkTest::Release& actual)
{
    EXPECT_EQ(actual.mLink, expected.mLink) << what;
    EXPECT_EQ(actual.mMode, expected.mMode) << what;
    EXPECT_EQ(actual.mAudio, expected.mAudio) << what;
}
} // namespace

// A press on either switch sets the engine's link: on only with the editor's
// link on and a synthetic release.
TEST_F(ReleaseLinkTest, TheEnginesLinkFollowsTheEditorsLinkAndTheReleaseMode)
{
    ExpectRelease("as the instrument starts", {1.0, 0.0, 1.0}, Now());
    const struct
    {
        const char* mSwitch;
        Release mAfter;
    } presses[] = {{"Release Mode Switch", {1.0, 1.0, 0.0}},
                   {"Release Link Switch", {0.0, 1.0, 0.0}},
                   {"Release Mode Switch", {0.0, 0.0, 0.0}},
                   {"Release Link Switch", {1.0, 0.0, 1.0}}};
    for (const auto& press : presses)
    {
        Press(press.mSwitch);
        ExpectRelease(press.mSwitch, press.mAfter, Now());
    }
}

// The engine's link moves with the user's press, in the same step of the
// history: one undo takes both back, one redo brings both again.
TEST_F(ReleaseLinkTest, APressAndTheLinkItMovesAreOneStepOfTheHistory)
{
    Veloran::WrapperLib::UndoSystem* undo = mComponent->GetUndoSystem();
    ASSERT_NE(undo, nullptr);
    const int before = Steps(*undo);
    Press("Release Mode Switch");
    EXPECT_EQ(Steps(*undo), before + 1);
    ExpectRelease("natural release", {1.0, 1.0, 0.0}, Now());
    PluginMessageLoop::GetInstance().RunLocked([&] { undo->Undo(); });
    ExpectRelease("undone", {1.0, 0.0, 1.0}, Now());
    EXPECT_EQ(Steps(*undo), before);
    PluginMessageLoop::GetInstance().RunLocked([&] { undo->Redo(); });
    ExpectRelease("redone", {1.0, 1.0, 0.0}, Now());
}

// The page as a user sees it after choosing the natural release: both
// switches on, the engine's link off.
TEST_F(ReleaseLinkTest, PictureOfTheNaturalRelease)
{
    Press("Release Mode Switch");
    juce::Image picture;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        mRoot->setSize(300, 130);
        picture = PictureTesting::Snapshot(*mRoot);
    });
    EXPECT_TRUE(
        PictureTesting::MatchesGolden(picture, "gallery_releaselink", {VELORAN_GOLDEN_DIR, PICTURE_OUTPUT_DIR}));
}
