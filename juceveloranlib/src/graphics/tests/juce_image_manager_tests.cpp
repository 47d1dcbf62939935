/*
 * Runs the image manager against real files in a temporary resources folder, with a new manager
 * and so an empty cache for each fixture test. The tests write small PNG and SVG files whose sizes
 * or colours tell them apart, request them by name, path or frame number, and often change the
 * files between requests to see whether the answer came from memory or from disk. Named images
 * need two steps, since FindImage only answers from what ReloadImage stored, while strips and
 * drawables load on request. Log lines are counted from the moment a ChannelLog is created, so its
 * place in a test matters.
 */
#include "GraphicsTestSupport.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/graphics/tests/Inside.h"

#include <unistd.h>

#include <filesystem>

// The image cache over a resources folder made for each test: resolutions,
// strips, SVG drawables, the shared folder and the path checks.

using namespace GraphicsTest;
using JVL::VeloranImageManager;
using Veloran::Inside;

namespace
{
// Returns void because ASSERT_TRUE needs that; a failure leaves this helper but does not stop the
// calling test.
void WritePng(const std::string& path, int width, int height, juce::Colour colour)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    juce::Image image(juce::Image::ARGB, width, height, true);
    image.clear(image.getBounds(), colour);
    juce::FileOutputStream stream{juce::File(juce::String(path))};
    // JUCE opens an existing file for writing at its end. Without going back and truncating,
    // rewriting a picture would append to the old one, which would still be what a decoder finds
    // first.
    stream.setPosition(0);
    stream.truncate();
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
}

// A resources folder of its own, and a fresh image manager, for one test.
class ImageManagerTest : public testing::Test
{
protected:
    ImageManagerTest()
    {
        mResources = mRoot / "resources";
        std::filesystem::create_directories(mResources);
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(mResources + "/");
        // Drops a manager left from earlier, so that nothing cached or configured before can
        // answer in this test.
        CSingleton<VeloranImageManager>::DestroyInstance();
    }
    ~ImageManagerTest() override
    {
        // The manager goes while the temporary folder still exists, since members are destroyed
        // only after this body has run.
        CSingleton<VeloranImageManager>::DestroyInstance();
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(ContentDir());
    }
    // Asks the singleton at every call and keeps no reference, so it also works after a test has
    // destroyed the manager: the next call gets the new one.
    VeloranImageManager& Images() { return *CSingleton<VeloranImageManager>::GetInstance(); }

    logtest::TempDir mRoot;
    std::string mResources;
};
} // namespace

TEST_F(ImageManagerTest, SizePlaceholderReloadsCachedImages)
{
    WritePng(mResources + "/100/knob.png", 10, 10, juce::Colours::red);
    WritePng(mResources + "/200/knob.png", 20, 20, juce::Colours::blue);
    Images().SetSize("100");
    // The placeholder stays in the name used as key, so one entry serves both sizes; only the file
    // behind it changes with SetSize.
    const std::string name = "__SIZE__/knob.png";
    EXPECT_FALSE(Images().FindImage(name).isValid()) << "nothing is cached before it is loaded";
    Images().ReloadImage(name);
    EXPECT_EQ(Images().FindImage(name).getWidth(), 10);
    Images().SetSize("200");
    EXPECT_EQ(Images().FindImage(name).getWidth(), 20) << "the same entry now holds 200/knob.png";
    // Created after the real change of size, so only loads caused by the repeated call are
    // counted.
    ChannelLog log("gui");
    Images().SetSize("200");
    EXPECT_EQ(log.Count("Load image from file"), 0) << "the same size again reloads nothing";
    EXPECT_EQ(Inside(Images()).GetSizeName(), "200");
}

TEST_F(ImageManagerTest, AMissingFirstFrameIsLoggedAtTheCallersLevel)
{
    WritePng(mResources + "/plain.png", 4, 4, juce::Colours::green);
    for (const bool report : {true, false})
    {
        ChannelLog log("description");
        std::string path;
        // The third argument asks for the numbered try: plain1.png is looked for first, is not
        // there, and the plain name is used. The fourth one chooses the level of the log line
        // about it.
        ASSERT_TRUE(Images().FindImageFile("plain.png", path, true, report));
        EXPECT_EQ(path, mResources + "/plain.png") << "the name itself, after the numbered try";
        std::vector<std::string> levels;
        for (const logtest::LogLine& line : log.mLines)
            if (line.message.find("File not found") != std::string::npos &&
                line.message.find("plain1.png") != std::string::npos)
                levels.push_back(line.level);
        // Comparing whole vectors also demands that the first frame was reported exactly once.
        EXPECT_EQ(levels, std::vector<std::string>{report ? "warning" : "info"}) << report;
    }
}

TEST_F(ImageManagerTest, NumberedNamesAndStrips)
{
    // The height encodes the frame number, 4 + frame, so a loaded image tells which file it came
    // from: 68 for frame 64 and 16 for frame 12.
    for (int frame = 1; frame <= 64; ++frame)
        WritePng(mResources + "/fader" + std::to_string(frame) + ".png", 4, 4 + frame, juce::Colours::green);
    std::string path;
    ASSERT_TRUE(Images().FindImageFile("fader.png", path, true, true));
    // No fader.png exists on disk. The path found names the strip, and GetImageFromStrip puts the
    // frame number before the extension.
    EXPECT_EQ(path, mResources + "/fader.png") << "the folder of fader1.png and the name as given";
    EXPECT_FALSE(Images().FindImageFile("fader.png", path, false, false)) << "without the numbered try";

    EXPECT_EQ(Images().GetImageFromStrip(path, 64).getHeight(), 68);
    EXPECT_EQ(Images().GetImageFromStrip(path, 12).getHeight(), 16);
    ChannelLog log("gui");
    EXPECT_FALSE(Images().GetImageFromStrip(path, 0).isValid());
    EXPECT_FALSE(Images().GetImageFromStrip(path, 0).isValid());
    EXPECT_EQ(log.Count("image was not found : " + mResources + "/fader0.png(" + path + ")"), 2)
        << "a missing frame is reported every time it is asked for";

    // Registering again drops the loaded frames.
    std::filesystem::remove(mResources + "/fader12.png");
    // The file is already gone, so a height of 16 can only come from memory. Once the strip is
    // registered again, the same request goes to disk and finds nothing.
    EXPECT_EQ(Images().GetImageFromStrip(path, 12).getHeight(), 16) << "still loaded";
    Images().ReloadImageStrip(path);
    EXPECT_FALSE(Images().GetImageFromStrip(path, 12).isValid());
}

// Releasing frees what only the decoders' shared cache still holds (a
// strip's dropped frames), and keeps every image cached under a name. A file
// changed behind the cache's back (same size and time) shows which: an image
// still shared comes back as it was decoded, a freed one is decoded again.
TEST_F(ImageManagerTest, ReleasingFreesWhatNothingHoldsAndKeepsTheCachedNames)
{
    namespace fs = std::filesystem;
    const std::string frameFile = mResources + "/fader1.png";
    WritePng(mResources + "/knob.png", 10, 10, juce::Colours::red);
    WritePng(frameFile, 4, 4, juce::Colours::red);
    // Time and size are noted before the file is overwritten, because the shared cache recognises
    // a file by them.
    const auto written = fs::last_write_time(frameFile);
    const auto size = fs::file_size(frameFile);
    Images().ReloadImage("knob.png");
    // Fetches the frame anew at each call and holds no image afterwards, so this lambda cannot
    // keep a frame alive.
    const auto frameColour = [&] { return Images().GetImageFromStrip("fader.png", 1).getPixelAt(0, 0); };
    ASSERT_EQ(frameColour(), juce::Colours::red);
    WritePng(frameFile, 4, 4, juce::Colours::blue);
    ASSERT_EQ(fs::file_size(frameFile), size) << "the test needs files of one size";
    // With the old time back on a file of equal size, the shared cache cannot tell that the
    // picture turned from red to blue.
    fs::last_write_time(frameFile, written);

    Images().ReloadImageStrip("fader.png");
    EXPECT_EQ(frameColour(), juce::Colours::red) << "the shared cache still holds the dropped frame";
    // The request just above loaded the frame into the manager again, so it has to be dropped once
    // more before releasing; a frame still held by the strip would count as used and survive.
    Images().ReloadImageStrip("fader.png");
    Images().ReleaseUnusedImages();
    EXPECT_EQ(frameColour(), juce::Colours::blue) << "nothing held the frame: it was freed";
    // Asked without another ReloadImage, so a width of 10 shows that the named entry outlived the
    // release.
    EXPECT_EQ(Images().FindImage("knob.png").getWidth(), 10);
}

// The cache keeps what it read until the manager goes (with the last
// editor): files changed on disk are read by the next manager, which a
// component tells from the one before; an image handed out stays whole.
TEST_F(ImageManagerTest, TheNextManagerReadsChangedFilesAgain)
{
    WritePng(mResources + "/knob.png", 10, 10, juce::Colours::red);
    WritePng(mResources + "/fader1.png", 4, 4, juce::Colours::red);
    // Writes the same icon with another width, which is then read back from the drawable's bounds.
    const auto svg = [&](int width) {
        juce::File(juce::String(mResources + "/icon.svg"))
            .replaceWithText("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + juce::String(width) +
                             "\" height=\"10\"><rect x=\"0\" y=\"0\" width=\"" + juce::String(width) +
                             "\" height=\"10\" fill=\"#000000\"/></svg>");
    };
    svg(20);
    // Loads only when nothing is cached, so an image that is already held is never refreshed by
    // asking for it.
    const auto image = [&](const std::string& name) {
        if (!Images().FindImage(name).isValid())
            Images().ReloadImage(name);
        return Images().FindImage(name);
    };
    // Held until the end of the test, across the change of manager, to check that an image given
    // out does not depend on the manager's life.
    const juce::Image before = image("knob.png");
    ASSERT_EQ(Images().GetImageFromStrip("fader.png", 1).getWidth(), 4);
    ASSERT_EQ(Images().GetDrawable("icon.svg")->getDrawableBounds().getWidth(), 20.0f);
    const std::uint64_t generation = Images().GetCacheGeneration();

    WritePng(mResources + "/knob.png", 30, 30, juce::Colours::blue);
    WritePng(mResources + "/fader1.png", 6, 6, juce::Colours::blue);
    svg(40);
    EXPECT_EQ(image("knob.png").getWidth(), 10) << "still the cached image";
    EXPECT_EQ(Images().GetImageFromStrip("fader.png", 1).getWidth(), 4);
    EXPECT_EQ(Images().GetDrawable("icon.svg")->getDrawableBounds().getWidth(), 20.0f);
    // The order matters: while the manager lives it holds its images, and releasing unused ones
    // would leave them in the shared cache.
    CSingleton<VeloranImageManager>::DestroyInstance();
    juce::ImageCache::releaseUnusedImages();
    // This call to Images creates the next manager, which starts empty; its generation differs, so
    // a component can notice that what it fetched earlier is out of date.
    EXPECT_EQ(Inside(Images()).GetCachedImageCount(), 0u);
    EXPECT_NE(Images().GetCacheGeneration(), generation);
    EXPECT_EQ(image("knob.png").getWidth(), 30);
    EXPECT_EQ(Images().GetImageFromStrip("fader.png", 1).getWidth(), 6);
    EXPECT_EQ(Images().GetDrawable("icon.svg")->getDrawableBounds().getWidth(), 40.0f);
    EXPECT_EQ(before.getWidth(), 10);
    EXPECT_EQ(before.getPixelAt(0, 0), juce::Colours::red) << "the caller's reference kept its image";
}

TEST_F(ImageManagerTest, SvgDrawables)
{
    juce::File(juce::String(mResources + "/icon.svg"))
        .replaceWithText(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10">
          <rect x="0" y="0" width="20" height="10" fill="#000000"/></svg>)");
    WritePng(mResources + "/picture.png", 4, 4, juce::Colours::red);
    juce::Drawable* icon = Images().GetDrawable("icon.svg");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getDrawableBounds().getWidth(), 20.0f);
    // The same pointer comes back, so the manager keeps the drawable and callers only borrow it.
    EXPECT_EQ(Images().GetDrawable("icon.svg"), icon) << "loaded once";

    EXPECT_EQ(Images().GetDrawable("picture.png"), nullptr) << "a file that is not SVG gives none";
    juce::File(juce::String(mResources + "/picture.png"))
        .copyFileTo(juce::File(juce::String(mResources + "/keep.png")));
    // The file under this name is now a proper SVG, so a null answer below can only be the
    // remembered one.
    juce::File(juce::String(mResources + "/icon.svg"))
        .copyFileTo(juce::File(juce::String(mResources + "/picture.png")));
    EXPECT_EQ(Images().GetDrawable("picture.png"), nullptr) << "and is remembered, the file is not read again";

    ChannelLog log("gui");
    juce::File(juce::String(mResources + "/broken.svg")).replaceWithText("only words");
    EXPECT_EQ(Images().GetDrawable("broken.svg"), nullptr);
    EXPECT_EQ(log.Count("drawable image was not found : broken.svg (not an XML file)"), 1);
    // The 200 elements are never closed. Since the reason given is depth and not broken XML, the
    // limit of 128 takes effect before the end of the text is reached.
    std::string deep = "<svg>";
    for (int i = 0; i < 200; ++i)
        deep += "<g>";
    juce::File(juce::String(mResources + "/deep.svg")).replaceWithText(deep);
    EXPECT_EQ(Images().GetDrawable("deep.svg"), nullptr);
    EXPECT_EQ(log.Count("drawable image was not found : deep.svg (elements nested deeper than 128)"), 1);
    // In contrast to picture.png above, a failure over depth is not remembered: with a proper SVG
    // under the same name the next request succeeds.
    juce::File(juce::String(mResources + "/icon.svg")).copyFileTo(juce::File(juce::String(mResources + "/deep.svg")));
    EXPECT_NE(Images().GetDrawable("deep.svg"), nullptr) << "a file that could not be read is asked for again";
    EXPECT_EQ(Images().GetDrawable("missing.svg"), nullptr);
}

// A damaged file gives the null image and is logged once; it is read again
// at every request, so a mended file shows at the next paint, and a file
// damaged again is logged again.
TEST_F(ImageManagerTest, DamagedFilesAreReportedOnceAndReadAgainAtTheNextRequest)
{
    const std::string file = mResources + "/cut.png";
    // Only a PNG signature and the start of the first chunk, enough to be found as a file but not
    // to be decoded.
    logtest::WriteFile(file, "\x89PNG\r\n\x1a\n0000IHDR");
    std::string path;
    ASSERT_TRUE(Images().FindImageFile("cut.png", path, false, true));
    // Follows the steps of a paint: look in the cache, load on a miss, look again. A damaged file
    // never fills the entry, so each of the three rounds below loads once, which gives three loads
    // but one report.
    const auto paint = [&] {
        if (!Images().FindImage(path).isValid())
            Images().ReloadImage(path);
        return Images().FindImage(path);
    };
    ChannelLog log("gui");
    for (int time = 0; time < 3; ++time)
        EXPECT_FALSE(paint().isValid());
    EXPECT_EQ(log.Count("image was not found : " + file), 1);
    EXPECT_EQ(log.Count("Load image from file " + path), 3) << "read at every request";

    WritePng(file, 2, 2, juce::Colours::green);
    EXPECT_EQ(paint().getWidth(), 2) << "the mended file";
    EXPECT_FALSE(Images().GetImageFromStrip("cut.png", 7).isValid());
    // The frame's file appears only after a request for it has failed, so finding it now shows
    // that the failure left nothing behind.
    WritePng(mResources + "/cut7.png", 3, 3, juce::Colours::green);
    EXPECT_EQ(Images().GetImageFromStrip("cut.png", 7).getWidth(), 3) << "a missing frame was not stored";
    logtest::WriteFile(file, "\x89PNG\r\n\x1a\n0000IHDR");
    // Loads although a good image is cached under this path, and the failure replaces that image
    // with the null one.
    Images().ReloadImage(path);
    EXPECT_FALSE(Images().FindImage(path).isValid());
    // The log covers the whole test: one report for the first three paints and one now. Decoding
    // well in between is what lets the same file be reported again.
    EXPECT_EQ(log.Count("image was not found : " + file), 2) << "damaged again after it decoded";
}

TEST_F(ImageManagerTest, NamesStayInsideTheResourceFolders)
{
    WritePng(mRoot / "outside.png", 4, 4, juce::Colours::red);
    WritePng(mResources + "/inside.png", 4, 4, juce::Colours::red);
    std::string path;
    // Tries to leave the folder first by climbing with "..", then with an absolute path. The file
    // does exist, so it is refused for its place; ResolveImagePath reports such a refusal as an
    // empty string.
    EXPECT_FALSE(Images().FindImageFile("../outside.png", path, false, false));
    EXPECT_FALSE(Images().FindImageFile(mRoot / "outside.png", path, false, false));
    EXPECT_EQ(Images().ResolveImagePath(mRoot / "outside.png"), "");
    EXPECT_EQ(Images().ResolveImagePath(mResources + "/inside.png"), mResources + "/inside.png");
    EXPECT_EQ(Images().ResolveImagePath("inside.png"), mResources + "/inside.png");
    // Image folders resolve the same way.
    std::filesystem::create_directories(mResources + "/packs");
    std::filesystem::create_directories(mRoot / "outside");
    EXPECT_EQ(Images().ResolveImagePath(mResources + "/packs"), mResources + "/packs");
    EXPECT_EQ(Images().ResolveImagePath(mRoot / "outside"), "");

    // A file of the host's working directory never stands in for a resource.
    const std::filesystem::path previous = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it is saved before and restored after
    // the check. With it set here, the bare name would open the file if it were taken as relative
    // to that directory.
    std::filesystem::current_path(mRoot.Path());
    EXPECT_EQ(Images().ResolveImagePath("outside.png"), "");
    std::filesystem::current_path(previous);
}

TEST_F(ImageManagerTest, SharedFolderBesideTheResources)
{
    WritePng(mRoot / "Shared/badge.png", 6, 3, juce::Colours::red);
    // The shared folder is looked up by this call, so the Shared folder has to exist beside the
    // resources before it.
    Images().InitSharedFolder();
    EXPECT_EQ(Inside(Images()).GetSharedFolder(), mRoot / "Shared");
    std::string path;
    ASSERT_TRUE(Images().FindImageFile("__SHARED__/badge.png", path, false, true));
    EXPECT_EQ(path, "__SHARED__/badge.png") << "the placeholder is kept";
    // The placeholder is replaced only when the path is resolved; finding and caching use the name
    // that still contains it.
    EXPECT_EQ(Images().ResolveImagePath(path), mRoot / "Shared/badge.png");
    Images().ReloadImage(path);
    EXPECT_EQ(Images().FindImage(path).getWidth(), 6);
}

TEST_F(ImageManagerTest, PathCase)
{
    WritePng(mResources + "/Images/Knob.png", 4, 4, juce::Colours::red);
    Images().SetCaseChecking(true);
    EXPECT_NO_THROW(Images().CheckPathCaseOnce(mResources + "/Images/Knob.png"));
    // The message names the path only as far as the first part whose case differs, here the
    // folder, and not the file after it.
    EXPECT_EQ(MessageOf([&] { Images().CheckPathCase(mResources + "/images/Knob.png"); }),
              "Path " + mResources + "/images doesn't have the right case: expected " + mResources + "/Images");
    EXPECT_EQ(MessageOf([&] { Images().CheckPathCase(mResources + "/Images/none.png"); }),
              "Internal error: path doesn't exist: " + mResources + "/Images/none.png");
    Images().SetCaseChecking(false);
    // The wrong-case folder that was refused above passes now, because the switch is off.
    EXPECT_NO_THROW(Images().CheckPathCaseOnce(mResources + "/images/Knob.png")) << "checking is off";
}

TEST(ImageUtilities, FullTransparency)
{
    // The last argument clears the pixels, so the image starts with an alpha of zero everywhere.
    juce::Image image(juce::Image::ARGB, 8, 8, true);
    EXPECT_TRUE(JVL::IsImageFullyTransparent(image));
    // The smallest alpha above zero, on a black pixel away from the corners: one such pixel is
    // enough, and only its alpha tells it from the rest.
    image.setPixelAt(5, 6, juce::Colour::fromRGBA(0, 0, 0, 1));
    EXPECT_FALSE(JVL::IsImageFullyTransparent(image));
    // A null image has no pixels and counts as fully transparent, so callers need no check of
    // their own before asking.
    EXPECT_TRUE(JVL::IsImageFullyTransparent(juce::Image()));
}
