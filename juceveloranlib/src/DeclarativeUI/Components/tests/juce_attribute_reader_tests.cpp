/*
 * Feeds small XML elements to SmartComponent::GetSmartComponentAttribute and compares the
 * resulting component, or the text of the error, with what is expected. The fixture's Read does
 * the shared work: it makes a component named c inside a 400 x 300 parent, reads the element and
 * gives the component to the parent even when reading failed. Parent and context last for a whole
 * test, so constants and switches set in the context reach later reads, and a component just read
 * is the previous sibling of the next one. The copying of drawables is tested at the end without
 * the fixture.
 */
#include "ComponentsTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/Inside.h"
#include "juceveloranlib/src/graphics/DrawableImage.h"
#include "juceveloranlib/src/graphics/DrawableLine.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"

#include <clocale>
#include <filesystem>

// The common GUI XML attributes of a component: geometry from expressions,
// siblings, centres and images, the checks and the appearance attributes.

using namespace ComponentsTest;
using Veloran::Inside;

namespace
{
// The tests depend on the picture's width and height, from which sizes are deduced; the colour is
// not checked.
void WritePng(const std::string& path, int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    image.clear(image.getBounds(), juce::Colours::orange);
    juce::FileOutputStream stream{juce::File(juce::String(path))};
    // A juce::FileOutputStream opens an existing file at its end. Going back to 0 and truncating
    // replaces the old content instead of appending a second picture to it.
    stream.setPosition(0);
    stream.truncate();
    juce::PNGImageFormat().writeImageToStream(image, stream);
}

// A resources folder with a 200 x 100 picture and SVG files, a 400 x 300
// parent holding one sibling at (10, 20, 30, 40), and the builder's context.
class ReaderTest : public testing::Test
{
protected:
    ReaderTest() : mParent(std::make_unique<SmartComponent>("parent"))
    {
        // The files are written before the resources folder is switched to them. The image manager
        // is destroyed after the switch, so that the next use starts a fresh one instead of
        // meeting pictures held from an earlier test.
        WritePng(mFolder / "wide.png", 200, 100);
        const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="30">)"
                                R"(<rect width="60" height="30" fill="#000000"/></svg>)";
        logtest::WriteFile(mFolder / "shape.svg", svg);
        // The same drawing under an upper-case extension, for the cases which show that the
        // extension is compared with regard to case.
        logtest::WriteFile(mFolder / "shape.SVG", svg);
        // The temporary folder takes the place of the content folder, so the real fonts are linked
        // into it to stay reachable.
        std::filesystem::create_directory_symlink(ContentDir() + "fonts", mFolder / "fonts");
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(mFolder.Path() + "/");
        CSingleton<JVL::VeloranImageManager>::DestroyInstance();
        mContext.mStringConstants["EMPTY"] = "";
        mParent->setSize(400, 300);
        auto sibling = std::make_unique<SmartComponent>("sibling");
        // Its right edge is 10+30=40 and its bottom 20+40=60, the starting points of offset-x and
        // offset-y. Its middle is at 25 and 40, the values of PXC and PYC.
        sibling->setBounds(10, 20, 30, 40);
        mParent->addAndMakeVisible(sibling.get());
        mParent->AddSmartChild(sibling.release());
    }
    ~ReaderTest() override
    {
        // The components go first, while the image manager and the folder they were read with
        // still exist. The content folder is then restored, because the resources singleton
        // outlives this test.
        mParent.reset();
        CSingleton<JVL::VeloranImageManager>::DestroyInstance();
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(ContentDir());
    }

    // Reads an element into a new child of the parent, as the builder does;
    // the error text, or "" when it was read.
    std::string Read(const std::string& xmlText, SmartComponent** out = nullptr)
    {
        // The name c is the one that the expected error texts contain.
        auto component = std::make_unique<SmartComponent>("c");
        SmartComponent* raw = component.get();
        // The component needs its parent before it is read, since PW and PH come from the parent's
        // size. It becomes a smart child only after the read, so that during the read the last
        // smart child is still the previous sibling.
        mParent->addAndMakeVisible(raw);
        // Clears what an earlier read left in the shared context. PXC and PYC are not in the list
        // and can therefore carry over.
        for (const char* variable : {"PW", "PH", "PXB", "PXE", "PYB", "PYE", "FILL"})
            mContext.mNumericConstants[variable] = 0.0;
        // Kept in the fixture, so the parsed nodes stay alive after Read returns, until the next
        // Read replaces them.
        mXml = std::make_unique<Xml>(xmlText);
        const std::string error =
            AnyMessageOf([&] { SmartComponent::GetSmartComponentAttribute(*mXml->Root, *raw, mContext); });
        // Reached after an error too, as the message has been caught by then. The pointer given
        // through out therefore stays valid as long as the parent keeps the child.
        mParent->AddSmartChild(component.release());
        if (out != nullptr)
            *out = raw;
        return error;
    }

    // Members are destroyed in reverse order, so the folder goes last.
    logtest::TempDir mFolder;
    std::unique_ptr<SmartComponent> mParent;
    Context mContext;
    std::unique_ptr<Xml> mXml;
};

// One element and its outcome. An empty mError means that the read must succeed and give mBounds;
// otherwise mBounds is left empty and is not compared.
struct GeometryCase
{
    const char* mName;
    const char* mXml;
    juce::Rectangle<int> mBounds;
    // The whole message, compared exactly, numbers included. For 0/0 it is the "negative or null"
    // message with -nan: a NaN is refused as well, which a plain test for h <= 0 would miss,
    // because comparisons with NaN are false.
    const char* mError;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name instead
// of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const GeometryCase& c)
{
    return out << c.mName;
}

class Geometry : public ReaderTest, public testing::WithParamInterface<GeometryCase>
{};
} // namespace

TEST_P(Geometry, BoundsOrError)
{
    const GeometryCase& c = GetParam();
    SmartComponent* component = nullptr;
    // A read stops at its first error. An element without w and h is reported for its height
    // alone, which shows that the height is checked before the width.
    EXPECT_EQ(Read(c.mXml, &component), c.mError);
    if (std::string(c.mError).empty())
    {
        EXPECT_EQ(component->getBounds(), c.mBounds);
        // The bounds are also kept as read from the XML, in the order x, y, width, height, and
        // must agree with the live ones.
        EXPECT_EQ(component->mBoundsFromXml,
                  (std::array<std::int32_t, 4>{c.mBounds.getX(), c.mBounds.getY(), c.mBounds.getWidth(),
                                               c.mBounds.getHeight()}));
    }
}

// With offset-x 2 and offset-y 3 the position is 40+2=42 and 60+3=63. With offset-y alone, x,
// width and height are the sibling's. A w of FILL from x 40 gives 400-40=360. A center-x of 100
// with width 40 gives x 100-40/2=80, but an explicit x wins over it, and a center-x of -1 counts
// as absent. 'scale' keeps the picture's proportions: h 50 of a 200 x 100 picture gives width
// 200*50/100=100.
INSTANTIATE_TEST_SUITE_P(
    Cases, Geometry,
    testing::Values(
        GeometryCase{"plain", R"(<panel x="1+2" y="4" w="PW/2" h="PH-100"/>)", {3, 4, 200, 200}, ""},
        GeometryCase{
            "no size", R"(<panel x="0" y="0"/>)", {}, "Height is negative or null for component c (h=0.000000)"},
        GeometryCase{"x wins over offset-x", R"(<panel offset-x="5" x="7" w="10" h="10"/>)", {7, 20, 10, 10}, ""},
        GeometryCase{"centre", R"(<panel center-x="100" y="0" w="40" h="10"/>)", {80, 0, 40, 10}, ""},
        GeometryCase{
            "centre ignored beside x", R"(<panel center-x="100" x="3" y="0" w="40" h="10"/>)", {3, 0, 40, 10}, ""},
        GeometryCase{"centred height fills", R"(<panel x="0" center-y="100" w="10" h="FILL"/>)", {0, 0, 10, 200}, ""},
        GeometryCase{"offset-y alone", R"(<panel offset-y="5"/>)", {10, 65, 30, 40}, ""},
        GeometryCase{
            "offset-x and offset-y", R"(<panel offset-x="2" offset-y="3" w="PXC" h="PYC"/>)", {42, 63, 25, 40}, ""},
        GeometryCase{"fill the rest", R"(<panel x="PXE" y="0" w="FILL" h="10"/>)", {40, 0, 360, 10}, ""},
        GeometryCase{"x of -1 is no x",
                     R"(<panel center-x="-1" y="0" w="1" h="1"/>)",
                     {},
                     "c: Attribute (x) required not defined"},
        GeometryCase{"y required", R"(<panel x="0" w="1" h="1"/>)", {}, "c: Attribute (y) required not defined"},
        GeometryCase{"w required with an unreadable image",
                     R"(<panel x="0" y="0" bg-image="shape.SVG" h="5"/>)",
                     {},
                     "c: Attribute (w) required not defined"},
        GeometryCase{"scale from the image",
                     R"(<panel x="0" y="0" bg-image="wide.png" w="scale" h="50"/>)",
                     {0, 0, 100, 50},
                     ""},
        GeometryCase{"image size", R"(<panel x="0" y="0" bg-image="wide.png"/>)", {0, 0, 200, 100}, ""},
        GeometryCase{"svg size", R"(<panel x="0" y="0" bg-image="shape.svg"/>)", {0, 0, 60, 30}, ""},
        GeometryCase{"upper-case SVG is no SVG",
                     R"(<panel x="0" y="0" bg-image="shape.SVG" w="scale" h="5"/>)",
                     {},
                     "c: 'scale' is available only when using an image to deduce the size."},
        GeometryCase{"scale on both",
                     R"(<panel x="0" y="0" bg-image="wide.png" w="scale" h="scale"/>)",
                     {},
                     "c: can't use 'scale' for both w and h."},
        GeometryCase{"missing image",
                     R"(<panel x="0" y="0" w="1" h="1" bg-image="none.png"/>)",
                     {},
                     "Can't find background image none.png for component c"},
        GeometryCase{"empty image name",
                     R"(<panel x="0" y="0" w="1" h="1" bg-image="EMPTY"/>)",
                     {},
                     "Can't find background image EMPTY for component c"},
        GeometryCase{"negative width",
                     R"(<panel x="0" y="0" w="-3" h="1"/>)",
                     {},
                     "Width is negative or null for component c (w=-3.000000)"},
        GeometryCase{"not a number",
                     R"(<panel x="0" y="0" w="1" h="0/0"/>)",
                     {},
                     "Height is negative or null for component c (h=-nan)"},
        GeometryCase{"two scales",
                     R"(<panel x="0" y="0" w="1" h="1" using-scale="1" using-desktop-scale="1"/>)",
                     {},
                     "c: Can't use both 'using-scale' and 'using-desktop-scale'"},
        GeometryCase{"desktop scale off",
                     R"(<panel x="0" y="0" w="1" h="1" using-desktop-scale="0"/>)",
                     {},
                     "Attribute empty for node panel"},
        GeometryCase{
            "stray character", R"(<panel x="0" y="0" w="1" h="1 $"/>)", {}, "Unknown character in expression 1 $"}));

TEST_F(ReaderTest, PreviousSiblingMustExist)
{
    // The last child added is gone again while an earlier one stays.
    auto temporary = std::make_unique<SmartComponent>("temporary");
    mParent->AddSmartChild(temporary.release());
    // TakeSmartChild hands back the raw pointer, and the temporary unique_ptr destroys the
    // component at once. The fixture's first sibling is still there, yet the read fails rather
    // than falling back to it.
    std::unique_ptr<SmartComponent>(mParent->TakeSmartChild("temporary")).reset();
    EXPECT_EQ(Read(R"(<panel x="0" y="0" w="1" h="1"/>)"), "Error when getting previous component of component c");
}

TEST_F(ReaderTest, FirstChildOffsetsStartAtZero)
{
    // A parent without smart children, so there is no previous sibling to measure from: offset-x 6
    // gives x 6, and the missing offset-y leaves y at 0. The child is added as a plain JUCE child
    // and stays owned by this test.
    SmartComponent empty("empty");
    empty.setSize(100, 100);
    auto child = std::make_unique<SmartComponent>("c");
    empty.addAndMakeVisible(child.get());
    mContext.mNumericConstants["PXE"] = 0.0;
    mContext.mNumericConstants["PYB"] = 0.0;
    // A value no geometry here would produce, so a width of 77 can only come from this constant.
    mContext.mNumericConstants["PXC"] = 77.0;
    Xml xml(R"(<panel offset-x="6" w="PXC" h="3"/>)");
    SmartComponent::GetSmartComponentAttribute(*xml.Root, *child, mContext);
    EXPECT_EQ(child->getBounds(), juce::Rectangle<int>(6, 0, 77, 3)) << "PXC keeps the value an earlier component left";
    empty.removeChildComponent(child.get());
}

TEST_F(ReaderTest, BoundsChecks)
{
    mContext.mBoundsCheck = true;
    // 390+10 is exactly the parent's width of 400. The next case ends at 391+10=401, and the
    // vertical one at 295+6=301 against 300; both are refused.
    EXPECT_EQ(Read(R"(<panel x="390" y="0" w="10" h="10"/>)"), "") << "the right edge on the parent's edge passes";
    EXPECT_EQ(Read(R"(<panel x="391" y="0" w="10" h="10"/>)"),
              "Horizontal Bounds Failure: c (x:391.000000,w:10.000000,right:401.000000) Parent : parent (w:400)\n");
    EXPECT_EQ(Read(R"(<panel x="0" y="295" w="10" h="6"/>)"),
              "Vertical Bounds Failure: c (y:295.000000,h:6.000000,bot:301.000000) Parent : parent (h:300)\n");
    // A negative position has a message of its own, without the parent's size.
    EXPECT_EQ(Read(R"(<panel x="-1.5" y="0" w="10" h="6"/>)"), "Position X is negative for component c (x=-1.500000)");
    EXPECT_EQ(Read(R"(<panel x="0" y="-2" w="10" h="6"/>)"), "Position Y is negative for component c (y=-2.000000)");
    // check-bounds="0" exempts a single component while the context's switch stays on.
    EXPECT_EQ(Read(R"(<panel x="-5" y="0" w="10" h="6" check-bounds="0"/>)"), "");
    mContext.mBoundsCheck = false;
    // With the switch off in the context, the same negative x passes without the attribute.
    EXPECT_EQ(Read(R"(<panel x="-5" y="0" w="10" h="6"/>)"), "");
}

// The messages write their numbers with a point whatever the host's locale.
TEST_F(ReaderTest, BoundsMessagesIgnoreTheLocale)
{
    CommaLocale comma;
    // Without the locale the decimal comma cannot be produced, so the test is skipped instead of
    // passing without having tested anything.
    if (!comma.Active())
        GTEST_SKIP() << "no de_DE.UTF-8 locale installed";
    mContext.mBoundsCheck = true;
    EXPECT_EQ(Read(R"(<panel x="391" y="0" w="10" h="10"/>)"),
              "Horizontal Bounds Failure: c (x:391.000000,w:10.000000,right:401.000000) Parent : parent (w:400)\n");
    EXPECT_EQ(Read(R"(<panel x="-1.5" y="0" w="10" h="6"/>)"), "Position X is negative for component c (x=-1.500000)");
    // The size check does not depend on this switch: a height of -0.5 is refused with bounds
    // checks off.
    mContext.mBoundsCheck = false;
    EXPECT_EQ(Read(R"(<panel x="0" y="0" w="10" h="-0.5"/>)"),
              "Height is negative or null for component c (h=-0.500000)");
}

TEST_F(ReaderTest, SwitchesAndResizeModes)
{
    struct Case
    {
        const char* mAttributes;
        std::int32_t mMode;
    };
    // Resizing is the mode when no switch is given. using-desktop-scale="0" is accepted here
    // because is-resizing stands beside it; the geometry table has the same switch alone, which is
    // an error.
    const Case cases[] = {
        {"", SmartComponent::kResizeModeResizing},
        {R"(is-resizing="0")", SmartComponent::kResizeModeFixed},
        {R"(using-scale="ONE")", SmartComponent::kResizeModeScale},
        {R"(using-desktop-scale="1")", SmartComponent::kResizeModeDesktopScale},
        {R"(using-desktop-scale="0" is-resizing="1")", SmartComponent::kResizeModeResizing},
    };
    // Lets using-scale="ONE" show that a switch may name a constant instead of a literal number.
    mContext.mNumericConstants["ONE"] = 1.0;
    for (const Case& c : cases)
    {
        SmartComponent* component = nullptr;
        ASSERT_EQ(Read(std::string(R"(<panel x="0" y="0" w="5" h="5" )") + c.mAttributes + "/>", &component), "")
            << c.mAttributes;
        EXPECT_EQ(component->mResizeMode, c.mMode) << c.mAttributes;
    }
    SmartComponent* component = nullptr;
    ASSERT_EQ(Read(R"(<panel x="0" y="0" w="5" h="5" should-save-bounds="0" is-opaque="1" intercept-mouse="0"
        allow-click-on-children="1" alpha-hit-test="0" alpha-hit-test-threshold="0.5x"/>)",
                   &component),
              "");
    EXPECT_FALSE(component->GetShouldSaveBounds());
    EXPECT_TRUE(component->isOpaque());
    // Both start as the opposite of the expected answer, so a call that left them untouched would
    // fail the test.
    bool self = true;
    bool children = false;
    component->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_TRUE(children);
    // The attribute and the field have opposite senses: alpha-hit-test="0" sets the ignore flag.
    // The threshold "0.5x" is read up to the first character that is no part of a number.
    EXPECT_TRUE(component->mIgnoreAlphaHitTest);
    EXPECT_FLOAT_EQ(component->mAlphaHitTestThreshold, 0.5f);
    // A host whose locale writes decimals with a comma reads the file's point all the same.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr)
    {
        ASSERT_EQ(Read(R"(<panel x="0" y="0" w="5" h="5" alpha-hit-test-threshold="0.25"/>)", &component), "");
        // The C locale is back before the comparison; the read itself has already run under the
        // comma locale. Where that locale is not installed, setlocale returns null and this part
        // is left out.
        std::setlocale(LC_NUMERIC, "C");
        EXPECT_FLOAT_EQ(component->mAlphaHitTestThreshold, 0.25f);
    }
    ASSERT_EQ(Read(R"(<panel x="0" y="0" w="5" h="5" intercept-mouse="1"/>)", &component), "");
    bool defaultSelf = false;
    bool defaultChildren = true;
    // The defaults are taken from a fresh component rather than written down, so the test holds
    // whatever they are.
    SmartComponent("plain").getInterceptsMouseClicks(defaultSelf, defaultChildren);
    component->getInterceptsMouseClicks(self, children);
    EXPECT_EQ(std::tie(self, children), std::tie(defaultSelf, defaultChildren)) << "intercept-mouse 1 changes nothing";
}

TEST_F(ReaderTest, AppearanceAttributes)
{
    mContext.mStringConstants["LINK"] = "https://example.org";
    // Makes the reader note attribute names in mUsedComponents, which the last checks on the first
    // element look up.
    mContext.mRecordUsedComponents = true;
    SmartComponent* component = nullptr;
    ASSERT_EQ(Read(R"(<panel x="0" y="0" w="50" h="40" fg-color="80FF0000" hover-color="40FFFFFF" bg-gradient="1"
        text-color="FF00FF00" disable-color="FF111111" bg-disable-color="FF222222" opengl-overlay-color="10000000"
        text-disable-color="FF333333" url="LINK" rotate="45" tooltip="Tip" tooltip-offset-y="7"
        bg-image-margin-x="50" bg-image-margin-y="4.5" ellipsize="1" bg-image-corners="1" excluded-region="c,c,20,10"
        popup-position="10,,20" hide="0" bg-image-hover="wide.png"/>)",
                   &component),
              "");
    // Colours are eight hex digits with alpha first: 80FF0000 is red with alpha 0x80.
    EXPECT_EQ(component->mForegroundColour.getARGB(), 0x80FF0000u);
    EXPECT_EQ(component->GetHoverColour().getARGB(), 0x40FFFFFFu);
    EXPECT_TRUE(component->mBackgroundGradientOn);
    EXPECT_FALSE(component->mForegroundGradientOn);
    EXPECT_EQ(component->mEnabledTextColour.getARGB(), 0xFF00FF00u);
    EXPECT_EQ(component->mDisableColour.getARGB(), 0xFF111111u);
    EXPECT_EQ(component->mBackgroundDisableColour.getARGB(), 0xFF222222u);
    EXPECT_EQ(component->mOpenGLOverlayColour.getARGB(), 0x10000000u);
    EXPECT_EQ(component->mTextDisableColour.getARGB(), 0xFF333333u);
    EXPECT_EQ(component->mUrl, "https://example.org");
    EXPECT_FLOAT_EQ(Inside<UI::SmartComponent>(*component).GetRotation(), 45.0f);
    EXPECT_EQ(component->mTooltipText, "Tip");
    EXPECT_EQ(component->mTooltipDelayMs, 350);
    EXPECT_EQ(component->mTooltipOffsetX, 1);
    EXPECT_EQ(component->mTooltipOffsetY, 7);
    // The component is 50 x 40, so the horizontal margin of 50 is dropped, while the vertical 4.5
    // is below 40 and kept.
    EXPECT_FLOAT_EQ(component->mBackgroundImageMarginX, 0.0f) << "a margin as large as the width is ignored";
    EXPECT_FLOAT_EQ(component->mBackgroundImageMarginY, 4.5f);
    EXPECT_TRUE(component->mEllipsize);
    EXPECT_TRUE(component->mBackgroundImageCorners);
    EXPECT_TRUE(component->isVisible());
    // The region is stored as fractions of the component. On 50 x 40 a width of 20 is 20/50=0.4
    // and a height of 10 is 10/40=0.25. A c centres it: x is (1-0.4)/2=0.3 and y is
    // (1-0.25)/2=0.375.
    EXPECT_EQ(component->mExcludedRegion, (std::array<float, 4>{0.3f, 0.375f, 0.4f, 0.25f}));
    // The empty piece between the two commas of "10,,20" is skipped, leaving 10 and 20.
    EXPECT_EQ(component->mPopupPosition, (std::array<std::int32_t, 2>{10, 20}));
    EXPECT_EQ(component->GetImageEntryPath("bg-image-hover"), mFolder / "wide.png");
    EXPECT_EQ(mContext.mUsedComponents.count("bg-gradient"), 1u);
    EXPECT_EQ(mContext.mUsedComponents.count("fg-gradient"), 1u) << "recorded whether present or not";

    // The tooltip settings are written with their defaults when absent.
    component->mTooltipDelayMs = 9;
    component->mTooltipOffsetXLeft = 9;
    // Reads a second element into the component that already carries the first one's values, to
    // show which settings return to their defaults when their attribute is missing. The rotation
    // of 45 goes back to 0 as well.
    Xml again(R"(<panel x="0" y="0" w="100" h="50" excluded-region="c,c,20,10"/>)");
    SmartComponent::GetSmartComponentAttribute(*again.Root, *component, mContext);
    EXPECT_EQ(component->mTooltipDelayMs, 350);
    EXPECT_EQ(component->mTooltipOffsetXLeft, 1);
    EXPECT_FLOAT_EQ(Inside<UI::SmartComponent>(*component).GetRotation(), 0.0f);
    EXPECT_EQ(component->mExcludedRegion, (std::array<float, 4>{0.4f, 0.4f, 0.2f, 0.2f}))
        << "c, c, 20 and 10 on a 100 x 50 component";
}

TEST_F(ReaderTest, AppearanceErrors)
{
    struct Case
    {
        const char* mAttributes;
        const char* mError;
    };
    // Popup positions must be bare integers: the space in "10, 20" is refused, and so is
    // 99999999999, which exceeds 32 bits. Alignment names depend on case: "Center" fails here,
    // while the flex test accepts "center".
    const Case cases[] = {
        {R"(bg-image-hover="none.png")", "Can't find background image hover none.png for component c"},
        {R"(excluded-region="1,2,3")", "Excluded region must explicit x, y, w & h coordinates for component c"},
        {R"(popup-position="10")", "Poupup position must be defined as a string \"x,y\" for component c"},
        {R"(popup-position="10, 20")", "x and y position for popup must be integers for component c"},
        {R"(popup-position="10,99999999999")", "x and y position for popup must be integers for component c"},
        {R"(fit-height-to-text="1" fit-width-to-text="1")",
         "c: fit-height-to-text and fit-width-to-text are incompatible"},
        {R"(fit-height-to-text="1" ellipsize="1")",
         "c: fit-height-to-text=\"1\" is not compatible with ellipsize=\"1\""},
        {R"(fit-width-to-text="1" text-multiline="1")", "c: fit-width-to-text and text-multiline are incompatible"},
        {R"(bg-noise="1")", "Attribute (bg-noise-texture) required not defined"},
        {R"(tooltip-delay-ms="3000000000")", "attribute tooltip-delay-ms too big: 3000000000 (max 2147483647)"},
        {R"(fg-color="12345")", "Attribute color malformed 12345"},
        {R"(align-self="Center")", "Center: 'Center' doesn't exist."},
        {R"(fx1="glow")", "[ComponentFXStack] Unknown fx type : glow"},
    };
    // The case's attributes are added to a valid position and size, so the geometry cannot be what
    // fails.
    for (const Case& c : cases)
        EXPECT_EQ(Read(std::string(R"(<panel x="0" y="0" w="50" h="40" )") + c.mAttributes + "/>"), c.mError)
            << c.mAttributes;
}

TEST_F(ReaderTest, HiddenDisabledAndHosted)
{
    SmartComponent* component = nullptr;
    // A hide of 0.5 already counts as on; cut down to an integer it would be 0.
    ASSERT_EQ(Read(R"(<panel x="0" y="0" w="5" h="5" hide="0.5" hide-if-hosted="1" disable="1"/>)", &component), "");
    EXPECT_FALSE(component->isVisible());
    EXPECT_FALSE(component->isEnabled());
    ASSERT_EQ(Read(R"(<panel x="0" y="0" w="5" h="5" hide-if-hosted="1" disable-if-hosted="1"/>)", &component), "");
    EXPECT_TRUE(component->isVisible()) << "not hosted";
    EXPECT_TRUE(component->isEnabled());
    // The same element is read again with just this flag changed, so the different outcome comes
    // from the host state alone.
    mContext.mHosted = true;
    ASSERT_EQ(Read(R"(<panel x="0" y="0" w="5" h="5" hide-if-hosted="1" disable-if-hosted="1"/>)", &component), "");
    EXPECT_FALSE(component->isVisible());
    EXPECT_FALSE(component->isEnabled());
}

TEST_F(ReaderTest, FlexProperties)
{
    struct Case
    {
        const char* mAttributes;
        UI::FlexProperties mExpected;
    };
    // The numbers stand in the order of the tie below: alignment, flex, minimum and maximum width,
    // minimum and maximum height, the left, right, top and bottom margins, then the force flag. A
    // fractional flex loses its decimals, 2.9 giving 2, and a negative one is kept. Missing maxima
    // read as -1 and missing margins as 0.
    const Case cases[] = {
        {"", {0, -1, 0, -1, 0, -1, 0, 0, 0, 0, true}},
        {R"(flex="2.9" min-width="3" max-width="40" min-height="5" max-height="60" flex-margin-left="1"
            flex-margin-right="2" flex-margin-top="3" flex-margin-bottom="4" align-self="stretch" force-scale-resize="0")",
         {4, 2, 3, 40, 5, 60, 1, 2, 3, 4, false}},
        {R"(flex="-3" align-self="ALIGN")", {3, -3, 0, -1, 0, -1, 0, 0, 0, 0, true}},
    };
    // Shows that align-self may name a string constant; it resolves to "center", which is stored
    // as 3.
    mContext.mStringConstants["ALIGN"] = "center";
    for (const Case& c : cases)
    {
        SmartComponent* component = nullptr;
        ASSERT_EQ(Read(std::string(R"(<panel x="0" y="0" w="5" h="5" )") + c.mAttributes + "/>", &component), "");
        const UI::FlexProperties& p = component->mFlexProperties;
        const UI::FlexProperties& e = c.mExpected;
        // Comparing tied fields needs no equality operator on the struct.
        EXPECT_EQ(std::tie(p.mAlignSelf, p.mFlex, p.mMinWidth, p.mMaxWidth, p.mMinHeight, p.mMaxHeight, p.mMarginLeft,
                           p.mMarginRight, p.mMarginTop, p.mMarginBottom, p.mForceScaleResize),
                  std::tie(e.mAlignSelf, e.mFlex, e.mMinWidth, e.mMaxWidth, e.mMinHeight, e.mMaxHeight, e.mMarginLeft,
                           e.mMarginRight, e.mMarginTop, e.mMarginBottom, e.mForceScaleResize))
            << c.mAttributes;
    }
    // A component not built from XML keeps the constructor's margins of -1.
    SmartComponent plain("plain");
    EXPECT_EQ(plain.mFlexProperties.mMarginLeft, -1);
    // A refused alignment leaves the properties as they were.
    SmartComponent* component = nullptr;
    ASSERT_EQ(Read(R"(<panel x="0" y="0" w="5" h="5" flex="4"/>)", &component), "");
    // The flex of 9 is valid by itself. That the old 4 survives shows that the alignment is
    // checked before the new flex is stored.
    Xml bad(R"(<panel flex="9" align-self="Center"/>)");
    EXPECT_EQ(AnyMessageOf([&] { SmartComponent::AutoAlign(*component, *bad.Root, nullptr, mContext); }),
              "Center: 'Center' doesn't exist.");
    EXPECT_EQ(component->mFlexProperties.mFlex, 4);
}

TEST_F(ReaderTest, GraphicsChildren)
{
    SmartComponent* component = nullptr;
    ASSERT_EQ(Read(R"(<panel x="0" y="0" w="120" h="60"><graphics>
        <drawable title="back" x="0" y="0" w="PW/2" h="PH" bg-color="FF0000FF"/>
        <line title="rule" x1="0" x2="PW" y1="30" y2="30" line-color="white"/>
        <drawable-image title="picture" x="10" y="10" w="20" h="20" bg-image="wide.png"/>
      </graphics></panel>)",
                   &component),
              "");
    // The drawables are kept in the order of the XML, which the indexes below rely on.
    ASSERT_EQ(component->mDrawables.size(), 3u);
    EXPECT_EQ(component->mDrawables[0]->GetName(), "back");
    // Inside graphics, PW is the component's own width: PW/2 is 120/2=60, not half of the parent's
    // 400. The cast to a reference throws if the drawable has another type.
    EXPECT_EQ(dynamic_cast<JVL::ZDrawable&>(*component->mDrawables[0]).GetDrawableRectangle().getWidth(), 60.0f);
    EXPECT_NE(dynamic_cast<JVL::DrawableLine*>(component->mDrawables[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<JVL::DrawableImage*>(component->mDrawables[2].get()), nullptr);
    // Looked up with count, because operator[] would insert the missing name. PW, in contrast,
    // keeps the component's width after the read.
    EXPECT_EQ(mContext.mNumericConstants.count("PXB"), 0u) << "the sibling variables are removed";
    EXPECT_EQ(mContext.mNumericConstants.count("THIS_W"), 0u);
    EXPECT_EQ(mContext.mNumericConstants["PW"], 120.0);

    EXPECT_EQ(Read(R"(<panel x="0" y="0" w="1" h="1"><graphics><circle title="c"/></graphics></panel>)"),
              "Unknown drawable type : circle for drawable c");
    // The title is required: it names the drawable, as in the message for the unknown type above.
    EXPECT_EQ(Read(R"(<panel x="0" y="0" w="1" h="1"><graphics><drawable/></graphics></panel>)"),
              "Attribute (title) required not defined");
}

TEST(CopyDrawable, EveryDrawableClass)
{
    // Fields are given values of their own, so that a fresh object of the right class, without the
    // copied content, would not pass.
    JVL::DrawableImage image("image");
    image.mImagePath = "/x.png";
    image.mBackgroundColour = juce::Colours::red;
    JVL::ZDrawable plain("plain");
    plain.mBorderThickness = 3.0f;
    JVL::DrawableLine line("line");
    line.mThickness = 4.0f;
    // The source is passed as a plain pointer and stays with the caller; the copy is a separate
    // object owned by the returned unique_ptr.
    std::unique_ptr<JVL::IDrawable> copy = SmartComponent::CopyDrawable(&image);
    ASSERT_NE(dynamic_cast<JVL::DrawableImage*>(copy.get()), nullptr);
    EXPECT_EQ(dynamic_cast<JVL::DrawableImage&>(*copy).mImagePath, "/x.png");
    EXPECT_EQ(dynamic_cast<JVL::DrawableImage&>(*copy).mBackgroundColour, juce::Colours::red);
    copy = SmartComponent::CopyDrawable(&plain);
    EXPECT_EQ(dynamic_cast<JVL::ZDrawable&>(*copy).mBorderThickness, 3.0f);
    copy = SmartComponent::CopyDrawable(&line);
    EXPECT_EQ(dynamic_cast<JVL::DrawableLine&>(*copy).mThickness, 4.0f);
    // Null is a valid argument and gives a null copy, not an error.
    EXPECT_EQ(SmartComponent::CopyDrawable(nullptr), nullptr);

    // Derives straight from IDrawable, so it is none of the classes that can be copied and must
    // reach the error, which includes its name.
    struct Other : JVL::IDrawable
    {
        Other() : IDrawable("other") {}
        void Draw(juce::Graphics&) override {}
    } other;
    EXPECT_EQ(AnyMessageOf([&] { SmartComponent::CopyDrawable(&other); }),
              "Can't copy drawable other: Unknown drawable type.");
}
