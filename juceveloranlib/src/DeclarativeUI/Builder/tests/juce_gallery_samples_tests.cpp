// The sample browser's gallery page: the browser under its older element
// names, the folder explorer and the sample loader, over a samples folder of
// the test's own.

#include "GallerySamplesSupport.h"
#include "GalleryTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/SampleBrowserViews/NewSampleBrowser.h"
#include "juceveloranlib/src/SampleBrowserViews/SampleBrowser.h"
#include "juceveloranlib/src/SampleBrowserViews/SampleLoader.h"
#include "juceveloranlib/src/SampleBrowserViews/tests/Inside.h"
#include "juceveloranlib/src/windows/tests/gui/Inside.h"

#include <filesystem>
#include <fstream>

using namespace GalleryTest;
using Veloran::Inside;

namespace
{
namespace fs = std::filesystem;
// Ids are spelled out because the page's description finds parameters by number: this one holds
// 256 bytes of path, the next 300 bytes for the loader's sample, which is also the id given to the
// samples manager.
constexpr std::uint32_t kPath = 13000;
constexpr std::uint32_t kSample = 13001;

// The order of the members matters: the folder comes before the manager whose initialiser reads
// its path, and the generator and root come before the builder that is handed both. Destruction
// runs the other way, so the builder goes first.
struct SamplesPage
{
    SamplesPage()
    {
        for (const char* file : {"Factory/Drums/Kick.wav", "Factory/Drums/Snare.wav", "Factory/Keys/Felt.wav",
                                 "Factory/Keys/Soft/Low.wav"})
        {
            // Each file's folder is made on the way, so "Keys/Soft" exists before Low.wav is
            // written. The tests below count on this tree: Drums holds two files, and Factory has
            // two folders directly under it.
            const fs::path path = fs::path(mSamples.mFolder) / file;
            fs::create_directories(path.parent_path());
            // Four bytes are enough for a file to be listed by name; there is no audio in it. The
            // temporary stream closes at the end of the statement, so the file is complete before
            // the page is built.
            std::ofstream(path) << "RIFF";
        }
        mGenerator.mParams[kPath] = MakeParam("Sample path", 0.0f, 0.0f, 0, 256);
        mGenerator.mParams[kSample] = MakeParam("Sample", 0.0f, 0.0f, 0, 300);
        mSamples.mIds = {kSample};
        // The manager has to be in the context before the page is built, so that it is there for
        // the views the build creates.
        mBuilder.GetBuildContext().mSamplesManager = &mSamples;
        mResult = mBuilder.BuildGalleryPage("samples");
    }
    ~SamplesPage()
    {
        // A test may end without a window having been opened, so the peer is checked first. The
        // children are cleared here, while the builder, the generator and the manager they may
        // refer to are still alive.
        if (mRoot.getPeer() != nullptr)
            mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
    }
    GalleryFolders mFolders;
    logtest::TempDir mDir;
    // The canonical path has its symbolic links resolved, so a temporary folder reached through a
    // link gives one spelling wherever paths are compared as text.
    PageSamplesManager mSamples{fs::canonical(mDir.Path()).string()};
    MemoryGenerator mGenerator;
    UI::ViewComp mRoot;
    GalleryBuilder mBuilder{&mRoot, mGenerator};
    bool mResult = false;
};
} // namespace

TEST(GallerySamples, ThePagePicturesTheBrowserTheExplorerAndTheLoader)
{
    SamplesPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.mBuilder.SetResolution("100%");
    auto* panel = dynamic_cast<JVL::SampleBrowser*>(page.mBuilder.FindComponent("Old Samples"));
    ASSERT_NE(panel, nullptr);
    JVL::NewSampleBrowser* browser = &Veloran::Inside(*panel).GetBrowser();
    browser->Show();
    EXPECT_TRUE(Inside<JVL::ZTopLevelComponent>(*panel).IsOpen());
    ASSERT_NE(Veloran::Inside(*browser).GetSampleList(), nullptr);
    // Nothing loaded, no bank known: it opens on its user banks, and the
    // factory list, shown as its button does, shows the default bank.
    ASSERT_EQ(Veloran::Inside(*browser).GetSampleList()->GetItemCount(), 0u);
    browser->ViewFactoryBankList(1);
    ASSERT_EQ(Veloran::Inside(*browser).GetSampleList()->GetItemCount(), 2u);
    // The path is taken from row 1 itself, so the selection expected next is that same index.
    browser->LoadSample(Veloran::Inside(*browser).GetSampleList()->GetItem(1)->GetPath(), false, 0);
    EXPECT_EQ(Veloran::Inside(*browser).GetSampleList()->GetSelectedIndex(true), 1);

    auto* explorer = dynamic_cast<JVL::SampleFolderExplorer*>(page.mBuilder.FindComponent("Explorer"));
    ASSERT_NE(explorer, nullptr);
    // Factory is the explorer's root, so its rows are Drums and Keys. Row 1 is then Keys, and its
    // expanded path is expected relative to the root, not as a full path.
    explorer->SetFolder(page.mSamples.mFolder + "/Factory", true, true, false);
    ASSERT_EQ(explorer->GetItemCount(), 2u);
    explorer->ItemClicked(explorer->GetItem(1), false);
    EXPECT_EQ(Veloran::Inside(*explorer).GetExpandedPaths(), std::vector<std::string>{"Keys"});

    auto* loader = dynamic_cast<JVL::SampleLoader*>(page.mBuilder.FindComponent("Loader"));
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->mMaxDuration, 5000u);
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_samples"));
}
