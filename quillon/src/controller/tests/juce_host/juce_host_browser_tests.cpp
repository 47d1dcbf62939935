// The preset browser of the plug-in's editor as a new user meets it in a
// host: a home folder that has never seen the plug-in (its database is made
// and filled on a thread of its own while the editor opens), the bundle under
// JUCE's own VST 3 host, a click on "Presets", the entries of every filter
// panel counted on the screen, and a click on a type that narrows the list.

#include "JuceEditorTestSupport.h"
#include "tests/picture/PictureTesting.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
using Veloran::JuceEditorTesting::HostWindow;
using Veloran::JuceEditorTesting::XServer;

// Spots of the editor at its opening size (100 %): the header's "Presets"
// button, and the browser page's filter panels, tags and result list, each
// the area its GUI gives it.
constexpr int kEditorWidth = 900;
const juce::Point<int> kPresetsButton{664, 45};
const juce::Rectangle<int> kTypes{12, 138, 240, 60};
const juce::Rectangle<int> kDesigners{12, 234, 240, 60};
const juce::Rectangle<int> kBankList{12, 330, 240, 30};
const juce::Rectangle<int> kBanks{264, 138, 240, 60};
const juce::Rectangle<int> kTags{264, 262, 80, 120};
const juce::Rectangle<int> kResultNames{540, 138, 60, 182};
// The result list's rows, and the column of their featured marks.
const juce::Rectangle<int> kResultRows{516, 138, 184, 182};
const juce::Rectangle<int> kFeaturedMarks{704, 138, 18, 182};
// An entry's background, off and on, and a selected row's.
const juce::Colour kEntry(0xFF262C34u);
const juce::Colour kEntryOn(0xFF55C1FFu);
const juce::Colour kSelectedRow(0xFF2B4F66u);

bool Near(juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

bool Bright(juce::Colour c)
{
    return c.getPerceivedBrightness() > 0.5f;
}

// The areas of a background an area shows, each one area however its text
// cuts through it; specks of the text's edges are not areas.
std::vector<juce::Rectangle<int>> Areas(const juce::Image& screen, juce::Rectangle<int> area,
                                        const std::function<bool(juce::Colour)>& background)
{
    const int w = area.getWidth();
    const int h = area.getHeight();
    std::vector<int> label(static_cast<std::size_t>(w * h), 0);
    const auto inside = [&](int x, int y) { return background(screen.getPixelAt(area.getX() + x, area.getY() + y)); };
    std::vector<juce::Rectangle<int>> found;
    int next = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            if (label[static_cast<std::size_t>(y * w + x)] != 0 || !inside(x, y))
                continue;
            ++next;
            int count = 0;
            juce::Rectangle<int> bounds(x, y, 1, 1);
            std::vector<juce::Point<int>> pending{{x, y}};
            label[static_cast<std::size_t>(y * w + x)] = next;
            while (!pending.empty())
            {
                const juce::Point<int> p = pending.back();
                pending.pop_back();
                ++count;
                bounds = bounds.getUnion({p.x, p.y, 1, 1});
                for (const juce::Point<int> d : {juce::Point<int>{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                {
                    const juce::Point<int> q = p + d;
                    if (q.x < 0 || q.y < 0 || q.x >= w || q.y >= h)
                        continue;
                    int& mark = label[static_cast<std::size_t>(q.y * w + q.x)];
                    if (mark == 0 && inside(q.x, q.y))
                    {
                        mark = next;
                        pending.push_back(q);
                    }
                }
            }
            if (count >= 60)
                found.push_back(bounds + area.getPosition());
        }
    return found;
}

// The entries a panel shows.
std::vector<juce::Rectangle<int>> Entries(const juce::Image& screen, juce::Rectangle<int> area)
{
    return Areas(screen, area, [](juce::Colour c) { return Near(c, kEntry, 6) || Near(c, kEntryOn, 12); });
}

// The lines of text an area shows: runs of pixel rows with bright pixels.
int TextLines(const juce::Image& screen, juce::Rectangle<int> area)
{
    int lines = 0;
    bool inLine = false;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        bool bright = false;
        for (int x = area.getX(); x < area.getRight() && !bright; ++x)
            bright = Bright(screen.getPixelAt(x, y));
        if (bright && !inLine)
            ++lines;
        inLine = bright;
    }
    return lines;
}

class JuceHostBrowserTest : public Veloran::JuceEditorTesting::JuceEditorTest
{
protected:
    // What the screen shows of the editor, in the editor's coordinates.
    static juce::Image Screen(XServer& x, const HostWindow& window)
    {
        return x.Grab(
            {window.Origin().x, window.Origin().y, window.Editor()->getWidth(), window.Editor()->getHeight()});
    }
    struct Counts
    {
        std::size_t mTypes = 0;
        std::size_t mDesigners = 0;
        std::size_t mBankList = 0;
        std::size_t mBanks = 0;
        int mTags = 0;
        int mResults = 0;
        int mFeatured = 0;
        std::size_t mSelected = 0;
    };
    static Counts Count(const juce::Image& screen)
    {
        Counts counts;
        counts.mTypes = Entries(screen, kTypes).size();
        counts.mDesigners = Entries(screen, kDesigners).size();
        counts.mBankList = Entries(screen, kBankList).size();
        counts.mBanks = Entries(screen, kBanks).size();
        counts.mTags = TextLines(screen, kTags);
        counts.mResults = TextLines(screen, kResultNames);
        counts.mFeatured = TextLines(screen, kFeaturedMarks);
        counts.mSelected = Areas(screen, kResultRows, [](juce::Colour c) { return Near(c, kSelectedRow, 6); }).size();
        return counts;
    }
    // A click on "Presets", then every panel's entries on the screen, waited
    // for, and the list in its last order: the population's featured presets
    // (with their marks) first, the current preset selected.
    Counts OpenTheBrowser(XServer& x, const HostWindow& window)
    {
        Click(x, window.Origin() + kPresetsButton);
        Counts counts;
        const bool filled = PumpUntil(
            [&] {
                counts = Count(Screen(x, window));
                return counts.mTypes == 5 && counts.mBankList == 3 && counts.mBanks == 3 && counts.mTags == 3 &&
                       counts.mResults >= 7 && counts.mFeatured > 0 && counts.mSelected == 1;
            },
            20000);
        EXPECT_TRUE(filled) << "types " << counts.mTypes << ", bank list " << counts.mBankList << ", banks "
                            << counts.mBanks << ", tags " << counts.mTags << ", result rows " << counts.mResults
                            << ", featured marks " << counts.mFeatured << ", selected rows " << counts.mSelected;
        return counts;
    }
    static PictureTesting::Folders Pictures() { return {VELORAN_GOLDEN_DIR, PICTURE_OUTPUT_DIR}; }
};

// The first opening of the browser in a fresh home lists the twelve factory
// presets and fills every panel from the database the population is still
// writing: the five types, the three banks in both bank panels and the three
// built-in tags. A designer is listed only once 15 presets or more are by
// them, so the factory's three designers (four presets each) are not. A
// click on "Lead" leaves its three presets.
TEST_F(JuceHostBrowserTest, TheFirstOpeningInAFreshHomeFillsEveryPanelAndATypeClickedNarrowsTheList)
{
    auto instance = Create();
    ASSERT_NE(instance, nullptr);
    XServer x;
    ASSERT_TRUE(x.IsOpen());
    {
        HostWindow window(*instance, {20, 20});
        ASSERT_NE(window.Editor(), nullptr);
        ASSERT_EQ(window.Editor()->getWidth(), kEditorWidth);
        // The header shows on the screen before it is clicked.
        ASSERT_TRUE(PumpUntil([&] { return Entries(Screen(x, window), {620, 36, 88, 18}).size() == 1; }, 10000));
        Counts counts = OpenTheBrowser(x, window);
        EXPECT_EQ(counts.mDesigners, 0u);
        EXPECT_TRUE(PictureTesting::MatchesGolden(Screen(x, window), "demo_editor_browser_first", Pictures()));

        const std::vector<juce::Rectangle<int>> types = Entries(Screen(x, window), kTypes);
        ASSERT_EQ(types.size(), 5u);
        // Bass, Keys, Lead, Pad on the first row.
        Click(x, window.Origin() + types[2].getCentre());
        EXPECT_TRUE(PumpUntil([&] { return TextLines(Screen(x, window), kResultNames) == 3; }, 10000))
            << TextLines(Screen(x, window), kResultNames);
        // The types keep their entries, "Lead" shows it is on once the pointer
        // leaves it, and the bank list offers the two banks that have Lead
        // presets (the third is dimmed).
        x.Move(0, 0);
        EXPECT_TRUE(PumpUntil(
            [&] {
                counts = Count(Screen(x, window));
                return counts.mTypes == 5 && counts.mBankList == 2;
            },
            10000))
            << "types " << counts.mTypes << ", bank list " << counts.mBankList;
        EXPECT_TRUE(PictureTesting::MatchesGolden(Screen(x, window), "demo_editor_browser_lead", Pictures()));
        Drain();
    }
    Pump(50);
}

// Ardour makes the plug-in's view and lets it go, unattached, several times
// while it opens a session, before the user opens the editor: the panels
// fill all the same.
TEST_F(JuceHostBrowserTest, ViewsMadeAndReleasedBeforeTheEditorLeaveThePanelsFilled)
{
    auto instance = Create();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(48000.0, 512);
    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> unattached(instance->createEditorIfNeeded());
        ASSERT_NE(unattached, nullptr);
        Pump(5);
    }
    XServer x;
    ASSERT_TRUE(x.IsOpen());
    {
        HostWindow window(*instance, {20, 20});
        ASSERT_NE(window.Editor(), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return Entries(Screen(x, window), {620, 36, 88, 18}).size() == 1; }, 10000));
        OpenTheBrowser(x, window);
        Drain();
    }
    Pump(50);
}
} // namespace

// A home folder of the test's own, which the plug-in has never seen.
int main(int argc, char** argv)
{
    return Veloran::JuceEditorTesting::RunInTemporaryHome(argc, argv, "/tmp/veloran_juce_browser_XXXXXX");
}
