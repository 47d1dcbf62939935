// The legacy sibling's gallery page: an additional instrument slot's view
// built for that product keeps its older EQ and velocity editors, which only
// such a view gets, and the velocity profiles' browser over the older
// editor; its picture, and a drag on each editor.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/widgets/curves/VelocityCurveEditor.h"
#include "juceveloranlib/src/widgets/eq/ParamEQEditor.h"
#include "juceveloranlib/src/widgets/ormandv1/BrowsableVelocityEditor.h"
#include "juceveloranlib/src/widgets/ormandv1/DeprecatedParamEQ.h"
#include "juceveloranlib/src/widgets/ormandv1/DeprecatedVelocityCurveEditor.h"
#include "juceveloranlib/src/widgets/tools/tests/FamilyTestSupport.h"

#include <algorithm>

using namespace BuilderTest;
using namespace GalleryTest;

namespace
{
struct LegacyPage
{
    explicit LegacyPage(unsigned slot, const char* product = kLegacyProduct)
        : mBuilder(&mRoot, mGenerator, nullptr, slot)
    {
        AddGalleryParameters(mGenerator);
        // A slot's view is shown at the size its host gives it.
        mRoot.setSize(640, 352);
        mResult = mBuilder.BuildUI(BuilderTest::DataDir() + "gallery_legacy.xml", product);
    }
    ~LegacyPage()
    {
        if (mRoot.getPeer() != nullptr)
            mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
    }
    long Count(const std::string& call) const
    {
        return std::count(mGenerator.mCalls.begin(), mGenerator.mCalls.end(), call);
    }
    GalleryFolders mFolders;
    MemoryGenerator mGenerator;
    UI::ViewComp mRoot;
    GalleryBuilder mBuilder;
    bool mResult = false;
};
} // namespace

TEST(GalleryLegacy, OnlyTheLegacySiblingsSlotViewGetsTheOlderEditors)
{
    struct Case
    {
        unsigned slot;
        const char* product;
        bool legacy;
    };
    for (const Case& c : {Case{1, kLegacyProduct, true}, Case{0, kLegacyProduct, false}, Case{1, "CORVANE", false}})
    {
        SCOPED_TRACE(std::to_string(c.slot) + " " + c.product);
        LegacyPage page(c.slot, c.product);
        // The five-band EQ takes no fourteen parameters: elsewhere the page does not build.
        ASSERT_EQ(page.mResult, c.legacy) << page.mBuilder.GetLastError();
        if (!c.legacy)
        {
            EXPECT_NE(page.mBuilder.GetLastError().find("param-eq EQ: needs 18 parameters"), std::string::npos);
            continue;
        }
        EXPECT_NE(dynamic_cast<JVL::DeprecatedParamEQ*>(page.mBuilder.FindComponent("EQ")), nullptr);
        EXPECT_NE(dynamic_cast<JVL::DeprecatedVelocityCurveEditor*>(page.mBuilder.FindComponent("Velocity")), nullptr);
        EXPECT_NE(dynamic_cast<JVL::BrowsableVelocityEditor*>(page.mBuilder.FindComponent("Profiles")), nullptr);
    }
    // The main gallery is slot 0's view, where the legacy product's editors are the current ones.
    GalleryFolders folders;
    MemoryGenerator generator;
    AddGalleryParameters(generator);
    UI::ViewComp root;
    GalleryBuilder builder(&root, generator);
    ASSERT_TRUE(builder.BuildGallery()) << builder.GetLastError();
    EXPECT_NE(dynamic_cast<JVL::ParamEQ*>(builder.FindComponent("EQ")), nullptr);
    EXPECT_NE(dynamic_cast<JVL::VelocityCurveEditor*>(builder.FindComponent("Velocity")), nullptr);
    root.ClearSmartChildren();
}

TEST(GalleryLegacy, PictureAndADragOnEachEditor)
{
    LegacyPage page(1);
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_legacy"));

    page.mRoot.setTopLeftPosition(0, 0);
    page.mRoot.addToDesktop(0);
    page.mRoot.setVisible(true);
    ComponentsTest::Pump(5000, [&] { return page.mRoot.getPeer() != nullptr && page.mRoot.isShowing(); });
    ASSERT_TRUE(page.mRoot.isShowing());
    FamilyTest::Mouse mouse(page.mRoot);
    using Point = juce::Point<int>;

    // The first band's pin, right and up: its frequency and its gain rise, each in one gesture.
    auto& eq = FindBuilt<JVL::DeprecatedParamEQ>(page.mBuilder, "EQ");
    const float frequency = page.mGenerator.mParams[40].mValue;
    const float gain = page.mGenerator.mParams[41].mValue;
    const Point pin = eq.GetPinCentre(1);
    mouse.Drag(eq, pin, pin + Point(30, -20));
    EXPECT_GT(page.mGenerator.mParams[40].mValue, frequency);
    EXPECT_GT(page.mGenerator.mParams[41].mValue, gain);
    for (const char* id : {"40", "41"})
    {
        EXPECT_EQ(page.Count(std::string("begin ") + id), 1) << id;
        EXPECT_EQ(page.Count(std::string("end ") + id), 1) << id;
    }

    // The second velocity point, right and down.
    page.mGenerator.mCalls.clear();
    auto& velocity = FindBuilt<JVL::DeprecatedVelocityCurveEditor>(page.mBuilder, "Velocity");
    const float x = page.mGenerator.mParams[231].mValue;
    const float y = page.mGenerator.mParams[232].mValue;
    const Point centre = velocity.GetPoint(1).getBounds().getCentre();
    mouse.Drag(velocity, centre, centre + Point(20, 15));
    EXPECT_GT(page.mGenerator.mParams[231].mValue, x);
    EXPECT_LT(page.mGenerator.mParams[232].mValue, y);
    EXPECT_EQ(page.Count("begin 231"), 1);
    EXPECT_EQ(page.Count("end 231"), 1);
}
