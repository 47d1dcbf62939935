#include "ComponentsTestSupport.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"

#include <filesystem>

// One picture per painting path of a component (plain, bitmap images, a frame
// of an image strip, a recoloured SVG), compared with the committed pictures
// in tests/data/golden, and the painting rules around them.

using namespace ComponentsTest;

namespace
{
const juce::Colour kGround(0xFF23262Bu);

void WriteImage(const std::string& path, const juce::Image& image)
{
    juce::FileOutputStream stream{juce::File(juce::String(path))};
    stream.setPosition(0);
    stream.truncate();
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
}

juce::Image Checker(int width, int height, juce::Colour a, juce::Colour b, int cell)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt(x, y, ((x / cell + y / cell) % 2) != 0 ? a : b);
    return image;
}

// Noise of a fixed seed: light specks on transparent.
juce::Image Noise(int size)
{
    juce::Image image(juce::Image::ARGB, size, size, true);
    juce::Random random(42);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixelAt(x, y, juce::Colour::fromRGBA(255, 255, 255, static_cast<juce::uint8>(random.nextInt(90))));
    return image;
}

// A frame of a strip: a ring filled up to the frame's share.
juce::Image StripFrame(int frame, int frames)
{
    juce::Image image(juce::Image::ARGB, 48, 48, true);
    juce::Graphics g(image);
    juce::Path ring;
    ring.addCentredArc(24.0f, 24.0f, 18.0f, 18.0f, 0.0f, -2.4f, -2.4f + 4.8f * frame / frames, true);
    g.setColour(juce::Colour(0xFF3A3F47u));
    g.strokePath(juce::Path(ring), juce::PathStrokeType(8.0f));
    g.setColour(juce::Colour(0xFF55C1FFu));
    g.strokePath(ring, juce::PathStrokeType(5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

// A knob that shows frame mFrame of its "image" strip, as the image widgets do.
class StripKnob : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    void PaintBackground(juce::Graphics& g) override
    {
        SmartComponent::PaintBackground(g);
        const std::string path = GetImageEntryPath("image");
        const juce::Image& frame = CSingleton<JVL::VeloranImageManager>::GetInstance()->GetImageFromStrip(path, mFrame);
        if (frame.isValid())
            g.drawImageAt(frame, (getWidth() - frame.getWidth()) / 2, (getHeight() - frame.getHeight()) / 2);
    }
    unsigned mFrame = 1;
};

// A resources folder with the generated images and the content's fonts,
// and a root component of a given size whose children are read from XML.
class PaintingTest : public testing::Test
{
protected:
    PaintingTest()
    {
        std::filesystem::create_directory_symlink(ContentDir() + "fonts", mFolder / "fonts");
        WriteImage(mFolder / "checker.png", Checker(32, 32, juce::Colour(0xFFE8C547u), juce::Colour(0xFF44648Au), 8));
        WriteImage(mFolder / "hover.png", Checker(32, 32, juce::Colour(0xFFE87F7Fu), juce::Colour(0xFF7FE8A1u), 8));
        WriteImage(mFolder / "noise.png", Noise(16));
        for (int frame = 1; frame <= 8; ++frame)
            WriteImage(mFolder / ("ring" + std::to_string(frame) + ".png"), StripFrame(frame, 8));
        logtest::WriteFile(mFolder / "note.svg",
                           R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
                           R"(<path d="M9 3v10.5A3.5 3.5 0 1 0 11 16.6V7h6V3z" fill="#000000"/>)"
                           R"(<circle cx="19" cy="18" r="3" fill="#FF8800"/></svg>)");
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(mFolder.Path() + "/");
        CSingleton<JVL::VeloranImageManager>::DestroyInstance();
    }
    ~PaintingTest() override
    {
        mRoot.reset();
        CSingleton<JVL::VeloranImageManager>::DestroyInstance();
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(ContentDir());
    }

    void MakeRoot(int width, int height)
    {
        mRoot = std::make_unique<SmartComponent>("root");
        mRoot->setSize(width, height);
        mRoot->mBackgroundColour = kGround;
        mRoot->ResizeDrawables();
    }

    // Reads a child of the root from an XML element, as the builder does.
    template <class Component = SmartComponent>
    Component* Add(const std::string& name, const std::string& xmlText)
    {
        auto component = std::make_unique<Component>(name);
        Component* raw = component.get();
        mRoot->addAndMakeVisible(raw);
        Xml xml(xmlText);
        const std::string error =
            AnyMessageOf([&] { SmartComponent::GetSmartComponentAttribute(*xml.Root, *raw, mContext); });
        EXPECT_EQ(error, "") << xmlText;
        mRoot->AddSmartChild(component.release());
        return raw;
    }

    juce::Image Render() const { return Snapshot(*mRoot); }

    logtest::TempDir mFolder;
    Context mContext;
    std::unique_ptr<SmartComponent> mRoot;
};
} // namespace

TEST_F(PaintingTest, PlainComponents)
{
    MakeRoot(240, 120);
    Add("card", R"(<panel x="12" y="12" w="100" h="56" bg-color="FF3B4250" rounded-corners-size="10" border="1"
        border-color="FF8BA3C7" border-thickness="2" text="Card" font="Inter-Regular.ttf" fontsize="16"
        text-color="FFF2F4F7" fx1="drop-shadow" fx1-drop-shadow-radius="8" fx1-drop-shadow-color="C0000000"
        fx1-drop-shadow-offset="3,4"><graphics>
          <drawable title="stripe" x="8" y="44" w="84" h="4" bg-color="FFE8C547"/>
        </graphics></panel>)");
    Add("tinted", R"(<panel x="128" y="12" w="100" h="56" bg-color="FF2F8F6F" bg-gradient="1" fg-color="40000000"
        text="Tint" font="Inter-Regular.ttf" fontsize="16" text-color="white"/>)");
    SmartComponent* disabled = Add("disabled", R"(<panel x="12" y="80" w="100" h="28" bg-color="FF6A4C93"
        text="Disabled" font="Inter-Regular.ttf" fontsize="14" text-color="white" text-disable-color="FFB0B0B0"
        disable="1"/>)");
    SmartComponent* hovered = Add("hovered", R"(<panel x="128" y="80" w="100" h="28" bg-color="FF444444"
        hover-color="FF2A6FDB" text="Hover" font="Inter-Regular.ttf" fontsize="14" text-color="white"/>)");
    hovered->mForcedHover = true;
    EXPECT_EQ(disabled->mTextColour.getARGB(), 0xFFB0B0B0u);
    const juce::Image picture = Render();
    EXPECT_TRUE(MatchesGolden(picture, "component_plain"));
    // The drop shadow shows outside the card's bounds.
    EXPECT_NE(picture.getPixelAt(60, 72), kGround);
}

// A text with no colour of its own keeps the default one through a disable
// and enable of its parent; a disabled colour alone is left again on enable.
TEST_F(PaintingTest, TextWithoutColourSurvivesEnablement)
{
    MakeRoot(120, 40);
    SmartComponent* label = Add("label", R"(<panel x="0" y="0" w="120" h="40" bg-color="FF30343C" text="Label"
        font="Inter-Regular.ttf" fontsize="16"/>)");
    const juce::Colour own = label->mTextColour;
    const juce::Image before = Render();
    mRoot->setEnabled(false);
    EXPECT_EQ(label->mTextColour, own) << "no disabled colour: the text keeps its colour";
    mRoot->setEnabled(true);
    EXPECT_EQ(label->mTextColour, own);
    const juce::Image after = Render();
    int textPixels = 0;
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
        {
            textPixels += before.getPixelAt(x, y).getARGB() != 0xFF30343Cu ? 1 : 0;
            ASSERT_EQ(after.getPixelAt(x, y), before.getPixelAt(x, y)) << x << "," << y;
        }
    EXPECT_GT(textPixels, 0) << "the text is drawn";

    label->mTextDisableColour = juce::Colour(0xFF808080u);
    label->setEnabled(false);
    EXPECT_EQ(label->mTextColour.getARGB(), 0xFF808080u);
    label->setEnabled(true);
    EXPECT_EQ(label->mTextColour, own);
}

TEST_F(PaintingTest, BitmapImages)
{
    MakeRoot(240, 110);
    Add("image", R"(<panel x="10" y="10" w="64" h="64" bg-image="checker.png"/>)");
    Add("margins", R"(<panel x="86" y="10" w="64" h="64" bg-image="checker.png" bg-image-margin-x="4"
        bg-image-margin-y="8" bg-color="FF101215"/>)");
    SmartComponent* hovered = Add("hover", R"(<panel x="162" y="10" w="64" h="64" bg-image="checker.png"
        bg-image-hover="hover.png" rounded-corners-size="16" bg-image-corners="1"/>)");
    hovered->mForcedHover = true;
    Add("noise", R"(<panel x="10" y="84" w="216" h="20" bg-color="FF3E5C76" rounded-corners-size="8"
        bg-noise="1" bg-noise-texture="noise.png" bg-noise-alpha="0.8"/>)");
    EXPECT_TRUE(MatchesGolden(Render(), "component_image"));
}

TEST_F(PaintingTest, StripFrame)
{
    MakeRoot(180, 64);
    for (unsigned frame : {1u, 4u, 8u})
    {
        const std::string x = std::to_string(8 + 58 * static_cast<int>(frame == 1u ? 0 : frame == 4u ? 1 : 2));
        auto* knob = Add<StripKnob>("knob" + std::to_string(frame),
                                    R"(<panel x=")" + x + R"(" y="8" w="48" h="48" bg-color="FF2C3038"/>)");
        ASSERT_TRUE(knob->SetDrawableImageStrip("image", "ring.png"));
        knob->mFrame = frame;
    }
    EXPECT_TRUE(MatchesGolden(Render(), "component_strip_frame"));

    // The frame sizes come from the frame files' headers.
    auto* knob = dynamic_cast<StripKnob*>(mRoot->FindChild("knob4", false));
    int width = 0;
    int height = 0;
    EXPECT_TRUE(knob->GetDrawableImageFrameSize("image", 3, width, height));
    EXPECT_EQ(width, 48);
    EXPECT_FALSE(knob->GetDrawableImageFrameSize("image", 9, width, height));
    EXPECT_FALSE(knob->GetDrawableImageFrameSize("missing", 1, width, height));
}

TEST_F(PaintingTest, RecolouredSvg)
{
    MakeRoot(160, 56);
    Add("white", R"(<panel x="8" y="8" w="40" h="40" bg-image="note.svg" text-color="FFFFFFFF" bg-color="FF30343C"/>)");
    Add("accent",
        R"(<panel x="60" y="8" w="40" h="40" bg-image="note.svg" text-color="FF55C1FF" bg-color="FF30343C"/>)");
    // A text colour that is a colour of the drawing itself stays that colour:
    // the drawing is recoloured on a copy, never restored by colour.
    Add("orange", R"(<panel x="112" y="8" w="40" h="40" bg-image="note.svg" text-color="FFFF8800"
        bg-color="FF30343C"/>)");
    const juce::Image first = Render();
    EXPECT_TRUE(MatchesGolden(first, "component_svg"));
    const juce::Image second = Render();
    EXPECT_TRUE(MatchesGolden(second, "component_svg")) << "painting twice paints the same";
    const juce::Drawable* shared = CSingleton<JVL::VeloranImageManager>::GetInstance()->GetDrawable(
        mRoot->FindChild("white", false)->GetBackgroundImagePath());
    ASSERT_NE(shared, nullptr);
    std::unique_ptr<juce::Drawable> copy = shared->createCopy();
    EXPECT_TRUE(copy->replaceColour(juce::Colours::black, juce::Colours::black))
        << "the cached drawing keeps its black";
}

TEST_F(PaintingTest, PaintingRules)
{
    MakeRoot(100, 60);
    SmartComponent* panel = Add("panel", R"(<panel x="0" y="0" w="100" h="60" bg-color="FFFF0000"
        excluded-region="10,10,0,20"/>)");
    EXPECT_EQ(Render().getPixelAt(15, 15).getARGB(), 0xFFFF0000u) << "an excluded region of no width clips nothing";
    panel->mExcludedRegion = {0.1f, 0.1f, 0.2f, 0.5f};
    EXPECT_EQ(Render().getPixelAt(15, 15), kGround) << "the excluded region shows the parent";
    EXPECT_EQ(Render().getPixelAt(50, 15).getARGB(), 0xFFFF0000u);

    // Disabled with no disabled background: the drawable's own background.
    panel->mExcludedRegion = {};
    panel->setEnabled(false);
    EXPECT_EQ(Render().getPixelAt(50, 30).getARGB(), 0xFFFF0000u);
    panel->mBackgroundDisableColour = juce::Colour(0xFF0000FFu);
    EXPECT_EQ(Render().getPixelAt(50, 30).getARGB(), 0xFF0000FFu);
    panel->setEnabled(true);

    // Hovered without a hover image: the background image.
    ASSERT_TRUE(panel->SetDrawableImage("bg-image", "checker.png", true));
    panel->mForcedHover = true;
    const juce::Image hovered = Render();
    panel->mForcedHover = false;
    const juce::Image plain = Render();
    EXPECT_EQ(hovered.getPixelAt(2, 2), plain.getPixelAt(2, 2));

    // An override image replaces the whole background.
    panel->mOverrideImage = Checker(4, 4, juce::Colours::white, juce::Colours::white, 1);
    EXPECT_EQ(Render().getPixelAt(50, 30).getARGB(), 0xFFFFFFFFu);
}

// Snapshot resizing: the first paint with both flags takes a picture of the
// component with its children; while the first flag stays, that picture is
// shown stretched over everything live; without it the live content shows.
TEST_F(PaintingTest, SnapshotResizingStretchesThePictureTakenAtItsStart)
{
    MakeRoot(100, 60);
    SmartComponent* left = Add("left", R"(<panel x="0" y="0" w="50" h="60" bg-color="FFFF0000"/>)");
    mRoot->mSnapshotResize = true;
    mRoot->mSnapshotCapture = true;
    EXPECT_EQ(Render().getPixelAt(25, 30).getARGB(), 0xFFFF0000u) << "the picture of what is there";
    EXPECT_FALSE(mRoot->mSnapshotCapture) << "taken once";
    left->mBackgroundColour = juce::Colour(0xFF00FF00u);
    mRoot->setSize(200, 120);
    const juce::Image stretched = Render();
    struct Point
    {
        int x, y;
        juce::uint32 argb;
    };
    for (const Point p : {Point{50, 60, 0xFFFF0000u}, Point{20, 110, 0xFFFF0000u}, Point{150, 60, kGround.getARGB()}})
        EXPECT_EQ(stretched.getPixelAt(p.x, p.y).getARGB(), p.argb) << p.x << "," << p.y;
    mRoot->mSnapshotResize = false;
    const juce::Image live = Render();
    EXPECT_EQ(live.getPixelAt(25, 30).getARGB(), 0xFF00FF00u) << "the live content again";
    EXPECT_EQ(live.getPixelAt(150, 60), kGround);
}

TEST_F(PaintingTest, ShadowsOfChildrenOutsideTheClip)
{
    MakeRoot(120, 80);
    SmartComponent* card = Add("card", R"(<panel x="30" y="20" w="40" h="30" bg-color="FFE0E0E0"
        fx1="drop-shadow" fx1-drop-shadow-radius="10" fx1-drop-shadow-color="FF000000"/>)");
    EXPECT_GT(card->GetPaintedBounds().getWidth(), card->getWidth());
    const juce::Image whole = Render();
    // A repaint of an area that only the shadow reaches, left of the card:
    // the toolkit does not paint the card there, its parent paints the shadow.
    const juce::Rectangle<int> area(20, 20, 8, 30);
    juce::Image partial(juce::Image::ARGB, 120, 80, true);
    {
        juce::Graphics g(partial);
        g.reduceClipRegion(area);
        mRoot->paintEntireComponent(g, true);
    }
    for (int y = area.getY(); y < area.getBottom(); y += 3)
        for (int x = area.getX(); x < area.getRight(); x += 2)
            EXPECT_EQ(partial.getPixelAt(x, y), whole.getPixelAt(x, y)) << x << "," << y;
    EXPECT_NE(whole.getPixelAt(27, 35), kGround) << "the shadow reaches the area";
}
