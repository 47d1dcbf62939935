// The gallery GUI: constants, styles, templates, loops, grouping elements and
// connections in one file, built as the editor builds it; names and bounds at
// two resolutions, signals delivered, and its picture.

#include "BuilderTestSupport.h"

using namespace BuilderTest;

namespace
{
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Compares with the committed tree; a mismatch writes the actual tree beside the pictures.
void ExpectTree(const UI::SmartComponent& root, const std::string& name)
{
    const std::string actual = Tree(root);
    const std::string expected = ReadText(DataDir() + name + ".tree");
    EXPECT_EQ(actual, expected) << name;
    if (actual != expected)
        std::ofstream(std::string(PICTURE_OUTPUT_DIR) + "/" + name + ".tree.actual") << actual;
}

struct Gallery
{
    Gallery() : mBuilder(&mRoot)
    {
        mBuilder.SetImageSwitchingEnabled(false);
        mBuilder.AddActionFactoryRows(TestTabbedGroupRows());
        mResult = mBuilder.BuildUI(DataDir() + "gallery.xml");
    }
    ~Gallery() { mRoot.ClearSmartChildren(); }
    UI::ViewComp mRoot;
    TestBuilder mBuilder;
    bool mResult = false;
};
} // namespace

TEST(Gallery, TreeAtTwoResolutions)
{
    Gallery gallery;
    ASSERT_TRUE(gallery.mResult) << gallery.mBuilder.GetLastError();
    gallery.mBuilder.SetResolution("100%");
    ExpectTree(gallery.mRoot, "gallery_100");
    gallery.mBuilder.SetResolution("50%");
    ExpectTree(gallery.mRoot, "gallery_50");
    EXPECT_FLOAT_EQ(gallery.mBuilder.GetBuildContext().mScaleFactor, 0.5f);
}

TEST(Gallery, SignalsDelivered)
{
    Gallery gallery;
    ASSERT_TRUE(gallery.mResult) << gallery.mBuilder.GetLastError();
    UI::SmartComponent* padA = gallery.mBuilder.FindComponent("A pad");
    ASSERT_NE(padA, nullptr);
    padA->SetText("changed");
    EXPECT_EQ(gallery.mBuilder.FindComponent("Status")->GetText(), "changed");
    // Status's own change goes on to the title, not back to itself.
    EXPECT_EQ(gallery.mBuilder.FindComponent("Title")->GetText(), "changed");

    // A click on pad B: every component whose name holds "Key" gets the text.
    UI::SmartComponent* padB = gallery.mBuilder.FindComponent("B pad");
    gallery.mRoot.setSize(640, 400);
    padB->mouseDown(UI::SmartComponent::MakeSyntheticMouseEvent(padB));
    padB->mouseUp(UI::SmartComponent::MakeSyntheticMouseEvent(padB));
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(gallery.mBuilder.FindComponent("Key " + std::to_string(i))->GetText(), "on") << i;
    EXPECT_EQ(gallery.mBuilder.FindComponent("Keys")->GetText(), "on");
}

TEST(Gallery, ArrayAndTabbedGroup)
{
    Gallery gallery;
    ASSERT_TRUE(gallery.mResult) << gallery.mBuilder.GetLastError();
    for (int i = 0; i < 4; ++i)
    {
        const std::string letter(1, static_cast<char>('A' + i));
        UI::SmartComponent* swatch = gallery.mBuilder.FindComponent("Swatch " + letter);
        ASSERT_NE(swatch, nullptr) << letter;
        EXPECT_EQ(swatch->GetText(), letter);
        EXPECT_EQ(swatch->getX(), i * 160) << letter;
    }
    EXPECT_EQ(gallery.mBuilder.FindComponent("Swatch E"), nullptr);
    auto* pager = dynamic_cast<TestTabbedGroup*>(gallery.mBuilder.FindAction("Pager"));
    ASSERT_NE(pager, nullptr);
    ASSERT_EQ(pager->mControllers.size(), 2u);
    EXPECT_EQ(pager->mControllers[1].mControl, gallery.mBuilder.FindComponent("Button Two"));
    EXPECT_EQ(pager->mEvents, std::vector<std::string>{"select 1"});
    EXPECT_FALSE(gallery.mBuilder.FindComponent("Page One")->isVisible());
    EXPECT_TRUE(gallery.mBuilder.FindComponent("Page Two")->isVisible());
}

TEST(Gallery, Picture)
{
    Gallery gallery;
    ASSERT_TRUE(gallery.mResult) << gallery.mBuilder.GetLastError();
    gallery.mBuilder.SetResolution("50%");
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(gallery.mRoot), "gallery_50"));
}
