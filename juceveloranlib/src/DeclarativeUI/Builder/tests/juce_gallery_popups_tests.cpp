// The gallery page of the windows that open over the editor: a window with
// a title bar, the missing samples' list, a dialog and an Ok and Cancel
// dialog, built as the editor builds them; Escape closes the window, and
// the page's picture with all of them open.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "juceveloranlib/src/windows/Dialog.h"
#include "juceveloranlib/src/windows/SampleMissingPopup.h"
#include "juceveloranlib/src/windows/Window.h"
#include "juceveloranlib/src/windows/tests/gui/Inside.h"

using namespace GalleryTest;
using Veloran::Inside;

namespace
{
struct PopupsPage : GalleryPage
{
    PopupsPage() { Build("popups"); }
    ~PopupsPage()
    {
        for (const char* name : {"Rename Dialog", "Delete Dialog"})
            if (auto* dialog = dynamic_cast<JVL::VeloranDialog*>(mBuilder.FindComponent(name)))
                dialog->Hide();
    }
    // The dialog open, its window moved by its title bar to the top left of the cell.
    void OpenDialog(const std::string& name, juce::Point<int> at)
    {
        auto& dialog = Find<JVL::VeloranDialog>(name);
        dialog.Show();
        if (auto* window = Inside(dialog).GetWindow())
            window->setTopLeftPosition(at);
    }
};
} // namespace

TEST(GalleryPopups, EscapeClosesTheWindowAndAMissingSampleOpensItsList)
{
    PopupsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show(page.mRoot.getBounds()));
    auto& window = page.Find<JVL::ZWindow>("Settings Window");
    window.Show();
    ASSERT_TRUE(window.isShowing());
    juce::KeyPress escape(juce::KeyPress::escapeKey);
    window.keyPressed(escape);
    EXPECT_FALSE(window.isVisible());
    auto& missing = page.Find<JVL::SampleMissingPopup>("SampleMissingPopup");
    EXPECT_FALSE(missing.isVisible());
    missing.SampleChanged(7, JVL::ISamplesManager::kFileNotFound, "/home/user/Samples/Drums/kick_room.wav");
    EXPECT_TRUE(missing.isVisible());
    ASSERT_EQ(Inside(missing).GetRows().size(), 1u);
}

TEST(GalleryPopups, Picture)
{
    PopupsPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.mBuilder.SetResolution("100%");
    page.Find<JVL::ZWindow>("Settings Window").Show();
    page.Find<JVL::SampleMissingPopup>("SampleMissingPopup")
        .SampleChanged(7, JVL::ISamplesManager::kFileNotFound, "/home/user/Samples/Drums/Acoustic/kick_long_room.wav");
    page.OpenDialog("Rename Dialog", {8, 24});
    page.OpenDialog("Delete Dialog", {316, 24});
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_popups"));
}
