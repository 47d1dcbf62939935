// The gallery page of the bank lists, the scale's notes and the mini file
// browser, built as the editor builds it with every family: the bank lists
// show their banks, the scale follows its parameters, the browser lists its
// folder, and the page's picture.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledBank.h"
#include "juceveloranlib/src/buttons/tests/MenuRecorder.h"
#include "juceveloranlib/src/widgets/selectors/MiniFileBrowser.h"
#include "juceveloranlib/src/widgets/selectors/Scales.h"
#include "juceveloranlib/src/widgets/selectors/tests/Inside.h"

#include <filesystem>
#include <fstream>

using namespace BuilderTest;
using namespace GalleryTest;
using Veloran::Inside;

namespace
{
// These ids have to agree with the ones the page's XML binds its controls to, because a control
// finds its parameter by id.
constexpr std::uint32_t kMask = 24001;
constexpr std::uint32_t kRoot = 24002;
constexpr std::uint32_t kChord = 24010;
constexpr std::uint32_t kFirstNote = 24011;

void AddBankPageParameters(MemoryGenerator& generator)
{
    // One item for each of the 4096 on and off combinations of twelve notes, so a mask m is sent
    // as m / 4095.
    generator.mParams[kMask] = MakeParam("ScaleData", 0.0f, 0.0f, 4096);
    // Twelve items, so root n is sent as n / 11.
    generator.mParams[kRoot] = MakeParam("RootNote", 0.0f, 0.0f, 12);
    // The chord's switches; the instrument's chord action drives them (the instrument page).
    generator.mParams[kChord] = MakeParam("ChordSelected", 0.0f, 0.0f, 12);
    // Ids 24011 to 24035. The offset counts from 0 and the name from 1, so ChordNote1 sits at
    // kFirstNote itself.
    for (std::uint32_t k = 0; k < 25; ++k)
        generator.mParams[kFirstNote + k] = MakeParam("ChordNote" + std::to_string(k + 1), 0.0f, 0.0f);
}

struct BankPage : GalleryPage
{
    BankPage()
    {
        // Parameters and shape files are both in place before Build, so the page finds them while
        // it is being built.
        AddBankPageParameters(mGenerator);
        const std::filesystem::path shapes = std::filesystem::path(mFolders.Resources()) / "Shapes";
        std::filesystem::create_directories(shapes);
        // notes.txt is there to be left out: the menu expected below holds only the three XML
        // files. They are written out of name order so that the sorting is tested too.
        for (const char* name : {"Soft Saw.xml", "Hollow.xml", "Bell.xml", "notes.txt"})
            std::ofstream(shapes / name) << "<shape/>";
        Build("banks");
    }
    template <class T>
    T& Find(const std::string& name)
    {
        // The cast gives null for a missing name and for a component of another type, so both end
        // in the same exception. It throws because ASSERT macros work only in functions that
        // return void.
        auto* found = dynamic_cast<T*>(mBuilder.FindComponent(name));
        if (found == nullptr)
            throw std::runtime_error("no " + name);
        return *found;
    }
    void FillBanks()
    {
        const std::vector<std::string> banks = {"Factory", "Vintage Factory", "Warm Keys", "Night Pads"};
        Find<JVL::SmartFilledBankList>("Gallery Bank List").FillWithNames(banks, false, true);
        Find<JVL::SmartFilledBankImage>("Gallery Bank Images").FillWithNames(banks, false, true);
    }
};
} // namespace

TEST(GalleryBanks, TheScaleFollowsItsParametersAndTheBrowserItsFolder)
{
    BankPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    auto& scale = page.Find<JVL::Scales>("Gallery Scale");
    // The mask is 2741, with bits 0, 2, 4, 5, 7, 9 and 11 set, sent as 2741 / 4095. Bit 2 is set
    // and bit 1 clear, which the two note buttons have to show.
    page.mGenerator.HostSets(kMask, static_cast<float>(0b101010110101) / 4095.0f);
    page.mGenerator.HostSets(kRoot, 7.0f / 11.0f);
    EXPECT_TRUE(Inside(scale).GetNoteButton(2)->GetToggleState());
    EXPECT_FALSE(Inside(scale).GetNoteButton(1)->GetToggleState());
    EXPECT_EQ(Inside(scale).GetRootNote(), 7);

    // The recorder has to exist before OpenMenu, since it takes down the lines of the menu and
    // gives the answer.
    ButtonsTest::MenuRecorder menus;
    auto& files = page.Find<JVL::MiniFileBrowser>("Gallery Files");
    EXPECT_EQ(files.GetText(), "No shape");
    page.Show(page.mRoot.getBounds());
    files.OpenMenu();
    // The number in brackets is the id that Answer takes. The files hold 1 to 3 in name order,
    // without their extension, and the two fixed entries hold 5 and 6.
    EXPECT_EQ(menus.mLines,
              (std::vector<std::string>{"Bell[1]", "Hollow[2]", "Soft Saw[3]", "--", "Save as...[5]", "Open...[6]"}));
    menus.Answer(2);
    EXPECT_EQ(files.GetText(), "Hollow");
}

TEST(GalleryBanks, Picture)
{
    BankPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    // A minor triad's switches.
    for (std::uint32_t note : {0u, 3u, 7u, 12u, 15u, 19u})
        page.mGenerator.HostSets(kFirstNote + note, 1.0f);
    page.mGenerator.HostSets(kMask, static_cast<float>(0b101010110101) / 4095.0f);
    page.mGenerator.HostSets(kRoot, 7.0f / 11.0f);
    // The order matters: the picture belongs to the 100% pass, and the scale of 0.5 checked after
    // the loop holds only because 50% comes last.
    for (const char* resolution : {"100%", "50%"})
    {
        page.mBuilder.SetResolution(resolution);
        // The first character is enough to tell "100%" from "50%". The half-size pass only changes
        // the resolution.
        if (resolution[0] != '1')
            continue;
        // What the lists and the browser hold is the page's own, filled at this size.
        page.FillBanks();
        page.Find<JVL::MiniFileBrowser>("Gallery Files").SelectFile(page.mFolders.Resources() + "/Shapes/Soft Saw.xml");
        EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_banks"));
    }
    EXPECT_FLOAT_EQ(page.mBuilder.GetBuildContext().mScaleFactor, 0.5f);
}
