// Resolutions: the sizes of the editor, the size parameter that follows the
// selection, the selectors and the choice of the largest size that fits.

#include "BuilderTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"
#include "juceveloranlib/src/graphics/tests/Inside.h"

using namespace BuilderTest;
using Veloran::Inside;

namespace
{
// The sizes rise from first to last, and the tests rely on that order. The last one equals the
// size of the components node, so it is the base for the scale: 900 / 1200 gives 0.75 for the
// middle entry. The label fills its parent, which makes it a probe for layout after a change of
// size.
constexpr const char* kResolutions = R"(<rootnode>
  <resolutions>
    <resolution name="50%" w="600" h="400"/>
    <resolution name="75%" w="900" h="600"/>
    <resolution name="100%" w="1200" h="800"/>
  </resolutions>
  <components x="0" y="0" w="1200" h="800"><label title="L" x="0" y="0" w="PW" h="PH"/></components>
</rootnode>)";

class ResizeCounter : public UI::IWindowResizer
{
public:
    void OnResolutionChanged() override { ++mCount; }
    int mCount = 0;
};

// A built GUI for one test. The root is declared before the builder because the builder is
// constructed with its address. Members are destroyed in reverse, so the builder goes first.
struct Sized
{
    explicit Sized(const std::string& name, const char* xml = kResolutions) : mBuilder(&mRoot)
    {
        // The image manager is a singleton shared with other tests. With switching off, a change
        // of resolution leaves its size folder alone. This has to come before the build.
        Veloran::Inside<Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder>(mBuilder).SetImageSwitchingEnabled(false);
        // An ASSERT cannot stand in a constructor because it expands to a return statement with a
        // value. A failed build is therefore reported here, but the test body still runs.
        EXPECT_TRUE(mBuilder.BuildUI(WriteFile(ScratchDir(name) + "gui.xml", xml))) << mBuilder.GetLastError();
    }
    // Clears the components while the builder still exists, since the builder is destroyed before
    // the root.
    ~Sized() { mRoot.ClearSmartChildren(); }
    const std::string& Current() const { return mBuilder.GetBuildContext().mCurrentResolution; }
    UI::ViewComp mRoot;
    TestBuilder mBuilder;
};
} // namespace

TEST(Resolutions, SetResolutionSizesTheRootAndTheFont)
{
    Sized sized("set");
    ResizeCounter counter;
    sized.mBuilder.AddResolutionListener(&counter);
    auto* lookAndFeel = CSingleton<Veloran::JuceVeloranLib::ZLookAndFeel>::GetInstance();
    // The look-and-feel is a singleton too, so the height is compared with its value at the start
    // of the test instead of a fixed number.
    const float baseHeight = lookAndFeel->GetPopupMenuBaseFont().getHeight();
    sized.mBuilder.SetResolution("75%");
    EXPECT_EQ(sized.mRoot.getBounds(), juce::Rectangle<int>(0, 0, 900, 600));
    EXPECT_FLOAT_EQ(sized.mBuilder.GetBuildContext().mScaleFactor, 0.75f);
    EXPECT_EQ(counter.mCount, 1);
    EXPECT_EQ(sized.mBuilder.GetBuildContext().mResolutions.size(), 3u);
    EXPECT_EQ(sized.mBuilder.GetBuildContext().mResolutions[0].mPath, "50%");
    sized.mBuilder.SetResolution("50%");
    EXPECT_EQ(sized.mRoot.getWidth(), 600);
    // The base font is unchanged: the scaling never compounds.
    EXPECT_FLOAT_EQ(lookAndFeel->GetPopupMenuBaseFont().getHeight(), baseHeight);

    // An unlisted name sizes to the last entry and tells nobody.
    sized.mBuilder.SetResolution("");
    EXPECT_EQ(sized.mRoot.getWidth(), 1200);
    // Still 2, from the changes to 75% and 50%; the unlisted name added nothing.
    EXPECT_EQ(counter.mCount, 2);
}

TEST(Resolutions, Selectors)
{
    Sized sized("selectors");
    sized.mBuilder.SetResolution("100%");
    // At the last entry there is no next one: the call returns false and does not wrap round to
    // the first. The first entry behaves the same way towards the previous one.
    EXPECT_FALSE(sized.mBuilder.SelectNextResolution());
    EXPECT_TRUE(sized.mBuilder.SelectPreviousResolution());
    EXPECT_EQ(sized.Current(), "75%");
    sized.mBuilder.SetResolution("50%");
    EXPECT_FALSE(sized.mBuilder.SelectPreviousResolution());
    // An unlisted name counts as standing past the end of the list, so the step back lands on the
    // last entry, 100%.
    sized.mBuilder.SetResolution("33%");
    EXPECT_TRUE(sized.mBuilder.SelectPreviousResolution());
    EXPECT_EQ(sized.Current(), "100%");
}

TEST(Resolutions, FitResolution)
{
    Sized sized("fit");
    // 900x600 fits into 1000x700, and 1200x800 does not.
    sized.mBuilder.FitResolution(1000, 700, 1.0f);
    EXPECT_EQ(sized.Current(), "75%");
    // The scale widens the limit for the width only. 1200 is below 1000 * 2, but the height of 800
    // is still held against 700, so the result stays at 75%.
    sized.mBuilder.FitResolution(1000, 700, 2.0f);
    EXPECT_EQ(sized.Current(), "75%");
    // With a height of 900 the largest size passes both limits: 1200 < 2000 and 800 < 900.
    sized.mBuilder.FitResolution(1000, 900, 2.0f);
    EXPECT_EQ(sized.Current(), "100%");
    // Nothing fits into 10x10, and the smallest size is chosen instead of none.
    sized.mBuilder.FitResolution(10, 10, 1.0f);
    EXPECT_EQ(sized.Current(), "50%");

    // Xvfb's screen: the largest size that fits its work area.
    const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    const juce::Rectangle<int> area = display->userArea;
    sized.mBuilder.FitResolution(area.getWidth(), area.getHeight(), static_cast<float>(display->scale));
    std::string expected = "50%";
    // Works out the expected size by the same rule: strictly smaller, with the scale applied to
    // the width alone. The list rises, so the last match is the largest, and 50% remains when
    // nothing matches.
    for (const auto& entry : sized.mBuilder.GetBuildContext().mResolutions)
        if (entry.mWidth < area.getWidth() * display->scale && entry.mHeight < area.getHeight())
            expected = entry.mName;
    EXPECT_EQ(sized.Current(), expected);
}

TEST(Resolutions, ChildrenFollowTheRoot)
{
    Sized sized("follow");
    sized.mBuilder.SetResolution("100%");
    sized.mBuilder.SetResolution("50%");
    // The label's PW and PH are worked out again at each change, so it has the root's new size and
    // not the one it was built with.
    EXPECT_EQ(sized.mRoot.FindChild("L", false)->getBounds(), juce::Rectangle<int>(0, 0, 600, 400));
}

TEST(Resolutions, SizeParameterFollowsTheSelection)
{
    // Inserts the constants node in front of the resolutions node; a replaced length of 0 makes
    // replace() a pure insertion.
    const std::string gui = std::string(kResolutions)
                                .replace(std::string(kResolutions).find("<resolutions>"), 0,
                                         R"(<constants><string name="__SIZE__" param="7"/></constants>)");
    Sized sized("sizeparam", gui.c_str());
    EXPECT_EQ(sized.mBuilder.GetBuildContext().mSizeParamIndex, 7u);
    sized.mBuilder.SetResolution("75%");
    // The selection is spread evenly over 0 to 1. With three sizes, 75% has index 1, which gives 1
    // / 2 = 0.5, and the last has 2 / 2 = 1.
    EXPECT_FLOAT_EQ(*sized.mBuilder.mSizeValue, 0.5f);
    sized.mBuilder.SetResolution("100%");
    EXPECT_FLOAT_EQ(*sized.mBuilder.mSizeValue, 1.0f);
    // The host's value of the parameter picks the size when it fits.
    sized.mBuilder.FitResolution(5000, 5000, 1.0f);
    EXPECT_EQ(sized.Current(), "100%");
}

TEST(Resolutions, SizeParameterMustMatchTheList)
{
    const std::string gui = std::string(kResolutions)
                                .replace(std::string(kResolutions).find("<resolutions>"), 0,
                                         R"(<constants><string name="__SIZE__" param="7"/></constants>)");
    struct Case
    {
        int mSteps;
        std::vector<std::string> mNames;
        std::string mError; // empty: the build succeeds
    };
    // The first case has two steps against three sizes and fails on the count, before names
    // matter. In the others the count is right and the names are compared place by place: the
    // message quotes the first pair that differs. The last case holds the right names in another
    // order and still fails.
    const Case cases[] = {
        {2, {}, "The resolutions node doesn't match the size parameter: The number of resolutions is not the same."},
        {3, {"50%", "75%", "100%"}, ""},
        {3,
         {"50%", "80%", "100%"},
         "The resolutions node doesn't match the size parameter: Got \"80%\" in param, \"75%\" in resolution node."},
        {3,
         {"75%", "50%", "100%"},
         "The resolutions node doesn't match the size parameter: Got \"75%\" in param, \"50%\" in resolution node."},
    };
    for (const Case& c : cases)
    {
        UI::ViewComp root;
        TestBuilder builder(&root);
        builder.mSizeSteps = c.mSteps;
        builder.mSizeNames = c.mNames;
        Veloran::Inside<Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder>(builder).SetImageSwitchingEnabled(false);
        const bool built = builder.BuildUI(WriteFile(ScratchDir("sizemismatch") + "gui.xml", gui));
        if (c.mError.empty())
            EXPECT_TRUE(built) << builder.GetLastError();
        else
            EXPECT_NE(builder.GetLastError().find(c.mError), std::string::npos)
                << c.mError << " / " << builder.GetLastError();
        EXPECT_EQ(built, c.mError.empty()) << c.mError;
        // The builder is declared after the root and so is destroyed first; the components have to
        // go before that.
        root.ClearSmartChildren();
    }
}

TEST(Resolutions, FlagsReachEveryComponent)
{
    Sized sized("flags");
    // 6 is 4 + 2. Going on to 4 drops the bit of value 2 and strict parameters with it, which also
    // shows that a new value replaces the old flags and is not added to them.
    sized.mBuilder.SetFlags(6);
    EXPECT_EQ(sized.mRoot.FindChild("L", false)->mDebugFlags, 6);
    EXPECT_EQ(sized.mRoot.mDebugFlags, 6);
    EXPECT_TRUE(sized.mBuilder.GetBuildContext().mStrictParameters);
    EXPECT_TRUE(sized.mBuilder.GetBuildContext().mRecordUsedComponents);
    sized.mBuilder.SetFlags(4);
    EXPECT_FALSE(sized.mBuilder.GetBuildContext().mStrictParameters);
}

// ---- Images per resolution -----------------------------------------------------------------------

namespace
{
void WriteColourImage(const std::string& path, juce::Colour colour)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    juce::Image image(juce::Image::ARGB, 40, 20, true);
    // The temporary Graphics is gone at the end of this statement, so the drawing is complete
    // before the image is encoded.
    juce::Graphics(image).fillAll(colour);
    juce::FileOutputStream stream{juce::File(juce::String(path))};
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
}

// A resources folder of its own with one image per size folder.
struct ImageFolders
{
    // Points the global resources at a scratch folder for the life of this object. The old image
    // manager is destroyed after the folder is changed, so the instance made next starts without
    // images loaded from the previous folder.
    ImageFolders()
    {
        mFolder = ScratchDir("images_per_size");
        WriteColourImage(mFolder + "50%/pad.png", juce::Colours::red);
        WriteColourImage(mFolder + "100%/pad.png", juce::Colours::blue);
        Veloran::Resources* resources = CSingleton<Veloran::Resources>::GetInstance();
        mPrevious = resources->GetResourcesFolder();
        resources->SetResourcesFolder(mFolder);
        CSingleton<Veloran::JuceVeloranLib::VeloranImageManager>::DestroyInstance();
        // The editor starts at its largest size.
        CSingleton<Veloran::JuceVeloranLib::VeloranImageManager>::GetInstance()->SetSize("100%");
    }
    ~ImageFolders()
    {
        // Drops the manager that holds the scratch images before the folder is put back, so a
        // later user gets a new one.
        CSingleton<Veloran::JuceVeloranLib::VeloranImageManager>::DestroyInstance();
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(mPrevious);
    }
    std::string mFolder;
    std::string mPrevious;
};
} // namespace

TEST(Resolutions, ImagesComeFromTheResolutionsFolder)
{
    // Declared first so that it is destroyed last, after the root and the builder that use its
    // images.
    ImageFolders folders;
    UI::ViewComp root;
    TestBuilder builder(&root);
    // The 75% entry names the folder of 100% as its path, so two sizes share one folder and no
    // folder called 75% has to exist. The size in the image path is filled in from the selected
    // resolution's folder.
    ASSERT_TRUE(builder.BuildUI(WriteFile(folders.mFolder + "gui.xml", R"(<rootnode>
  <resolutions>
    <resolution name="50%" w="200" h="100"/>
    <resolution name="75%" path="100%" w="300" h="150"/>
    <resolution name="100%" w="400" h="200"/>
  </resolutions>
  <components x="0" y="0" w="400" h="200">
    <smartcomponent title="Pad" x="0" y="0" w="40" h="20" bg-image="__SIZE__/pad.png"/>
  </components>
</rootnode>)")))
        << builder.GetLastError();
    // Fetched only now, because the folders object has replaced the singleton and an earlier
    // pointer would dangle.
    auto* images = CSingleton<Veloran::JuceVeloranLib::VeloranImageManager>::GetInstance();
    UI::SmartComponent* pad = builder.FindComponent("Pad");
    ASSERT_NE(pad, nullptr);
    struct Case
    {
        const char* resolution;
        const char* folder;
        juce::Colour colour;
    };
    // The manager starts at 100%, so the first case has to switch. The last goes back to 50%,
    // which fails if the picture of the larger size is kept.
    for (const Case& c : {Case{"50%", "50%", juce::Colours::red}, Case{"75%", "100%", juce::Colours::blue},
                          Case{"100%", "100%", juce::Colours::blue}, Case{"50%", "50%", juce::Colours::red}})
    {
        builder.SetResolution(c.resolution);
        EXPECT_EQ(Inside(*images).GetSizeName(), c.folder) << c.resolution;
        const juce::Image picture = GraphicsTest::Snapshot(*pad);
        // The middle pixel is read relative to the snapshot's own size, so the check holds at
        // every scale. The string includes alpha, so a picture that was not drawn would differ as
        // well.
        EXPECT_EQ(picture.getPixelAt(picture.getWidth() / 2, picture.getHeight() / 2).toDisplayString(true),
                  c.colour.toDisplayString(true))
            << c.resolution;
    }
    Veloran::Inside<Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder>(builder).SetImageSwitchingEnabled(false);
    builder.SetResolution("100%");
    // The loop ended at 50%. The resolution now changes to 100%, yet the folder stays where it
    // was.
    EXPECT_EQ(Inside(*images).GetSizeName(), "50%") << "switching off keeps the folder";
    root.ClearSmartChildren();
}
