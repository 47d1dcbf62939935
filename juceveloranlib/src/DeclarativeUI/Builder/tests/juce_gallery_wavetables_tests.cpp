// The wavetable browser's gallery page: the banks below a sample root made
// by the test, the wavetables of the current bank with one chosen, built
// as the editor builds it, and its picture.

#include "GalleryTestSupport.h"
#include "basictools/SoundFile.h"
#include "basictools/testing/WavFile.h"
#include "juceveloranlib/src/SampleBrowser/tests/FolderSamplesManager.h"
#include "juceveloranlib/src/widgets/wtbrowser/WavetableBrowser.h"
#include "juceveloranlib/src/widgets/wtbrowser/tests/Inside.h"

#include <filesystem>

using namespace GalleryTest;
using Veloran::Inside;

namespace
{
namespace fs = std::filesystem;
constexpr std::uint32_t kWavetablePath = 36000;

// Factory banks of one-table files, an empty user bank and one of the user's own.
void WriteBanks(const fs::path& root)
{
    // One sine cycle over 2048 samples goes into each file, so the files differ only in name and
    // folder.
    std::vector<float> table(2048);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = std::sin(6.2831853f * static_cast<float>(i) / 2048.0f);
    for (const char* file : {"Factory/Basic/Init.wav", "Factory/Basic/Saw.wav", "Factory/Basic/Square.wav",
                             "Factory/Basic/Formant Sweep.wav", "Factory/Pads/Glass.wav", "Factory/Hidden/Secret.wav",
                             "User/Mine/Scratch.wav"})
    {
        fs::create_directories((root / file).parent_path());
        Veloran::WriteWavFile((root / file).string(), table.data(), 2048, 1, 44100, true);
    }
}

// The members below are initialised in the order they are declared: mRootFolder needs mDir, and
// mSamples needs mRootFolder, so they must not be reordered. The constructor body then fills the
// folder.
struct Page : GalleryPage
{
    Page()
    {
        WriteBanks(mRootFolder);
        mGenerator.mParams[kWavetablePath] = MakeParam("Wavetable path", 0.0f, 0.0f, 0, 256);
        // The path goes into the parameter's data as plain characters, before Build, so that the
        // choice is already there when the browser is created.
        const std::string chosen = (mRootFolder / "Factory/Basic/Saw.wav").string();
        mGenerator.mParams[kWavetablePath].mData.assign(chosen.begin(), chosen.end());
        mBuilder.GetBuildContext().mSamplesManager = &mSamples;
        Build("wavetables");
    }
    logtest::TempDir mDir;
    // canonical fails on a path that does not exist, so it gets the temporary folder and not
    // Wavetables, which WriteBanks creates later. It also resolves links in the path.
    fs::path mRootFolder = fs::canonical(mDir.Path()) / "Wavetables";
    SamplesTest::FolderSamplesManager mSamples{mRootFolder.string()};
};
} // namespace

TEST(GalleryWavetables, ThePagePicturesTheBanksAndTheChosenWavetable)
{
    Page page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.mBuilder.SetResolution("100%");
    auto* browser = dynamic_cast<Veloran::JuceVeloranLib::LumoraShared::WavetableBrowser*>(
        page.mBuilder.FindComponent("Wavetables"));
    ASSERT_NE(browser, nullptr);
    browser->Show();
    // Factory/Hidden holds a file too, but it is not expected among the banks.
    ASSERT_EQ(Inside(*browser).GetBankList()->GetItemCount(), 4u) << "Basic, Pads, My Tables, Mine";
    // One row more than the four files written into Factory/Basic.
    ASSERT_EQ(Inside(*browser).GetWavetableList()->GetItemCount(), 5u);
    EXPECT_EQ(Inside(*Inside(*browser).GetWavetableList()).GetSelectedName(), "Saw.wav");
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_wavetables"));
}
