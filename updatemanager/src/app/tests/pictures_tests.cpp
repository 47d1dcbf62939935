#include "AppTestSupport.h"
#include "updatemanager/src/app/UpdaterWindow.h"

using namespace updaterapptest;

namespace
{
using State = ProductState;

// The bar's filled width, read along a row of the window's picture above the
// percentage text.
int FilledWidth(const juce::Image& picture, juce::Rectangle<int> bar)
{
    int filled = 0;
    for (int x = bar.getX(); x < bar.getRight(); ++x)
        filled += picture.getPixelAt(x, bar.getY() + 2) == juce::Colour(0xff00bcfa) ? 1 : 0;
    return filled;
}

// A window off the desktop (so never the active one), driven by a scripted
// engine through the reported states, as it then looks.
juce::Image WindowAfter(std::initializer_list<State> states, double progress)
{
    auto script = std::make_shared<EngineScript>();
    script->progress = progress;
    UpdaterWindow::Options options;
    options.engineFactory = ScriptedFactory(script);
    options.quitApplication = [] {};
    UpdaterWindow window("quill", "", "", options);
    window.removeFromDesktop();
    window.Start();
    EXPECT_TRUE(PumpUntil([&] { return window.isVisible(); }));
    for (const State state : states)
    {
        Inside(Inside(window).Session()).WaitUntilIdle();
        script->reports.push_back(state);
        EXPECT_TRUE(PumpUntil([&] {
            Inside(Inside(window).Session()).WaitUntilIdle();
            return script->reports.empty() &&
                   Inside(window).Panel().message.getText().toStdString() == Inside(window).Session().View().message &&
                   Inside(window).Panel().progress == Inside(window).Session().View().progress;
        }));
    }
    // The bar moves towards a higher value on its own timer.
    const juce::Rectangle<int> bar =
        Inside(window).Panel().progressBar.getBounds() + Inside(window).Panel().getPosition();
    const double shown = Inside(window).Session().View().progress;
    const int filled = shown > 0.0 ? static_cast<int>(bar.getWidth() * shown) : 0;
    if (Inside(window).Panel().progressBar.isVisible())
    {
        EXPECT_TRUE(PumpUntil([&] { return FilledWidth(Snapshot(window), bar) == filled; }));
    }
    EXPECT_FALSE(window.isActiveWindow());
    window.Stop();
    return Snapshot(window);
}
} // namespace

TEST(UpdaterPictures, WindowInItsMainStates)
{
    const std::vector<juce::Image> pictures = {
        WindowAfter({State::DownloadInProgress}, 0.5),
        WindowAfter({State::InstallerAvailable, State::InstallInProgress}, 0.5),
        WindowAfter({State::DownloadError}, 0.5),
        WindowAfter({State::InstallerAvailable, State::Error}, 0.5),
    };
    constexpr int kGap = 6;
    const int width = pictures.front().getWidth();
    int height = -kGap;
    for (const juce::Image& picture : pictures)
        height += picture.getHeight() + kGap;
    juce::Image sheet(juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g(sheet);
        g.fillAll(juce::Colours::white);
        int y = 0;
        for (const juce::Image& picture : pictures)
        {
            EXPECT_EQ(picture.getWidth(), width);
            EXPECT_EQ(picture.getHeight(), 1 + 46 + 120 + 1);
            g.drawImageAt(picture, 0, y);
            y += picture.getHeight() + kGap;
        }
    }
    EXPECT_TRUE(MatchesGolden(sheet, "updater_window_states"));
}
