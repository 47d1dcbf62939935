/*
 * Renders small scenes described in XML and compares them with stored golden pictures.
 * DrawablePicture turns the elements into drawables and paints them in order over a dark ground;
 * EffectPicture turns them into child components with effect stacks over a light one. In both, the
 * constructor does the reading and Render takes a snapshot that goes to MatchesGolden under the
 * picture's name. Two further tests work without a scene: one checks how geometry scales with the
 * parent by looking at single pixels, and the other checks the comparison itself, including the
 * files it writes on a mismatch.
 */
#include "GraphicsTestSupport.h"
#include "juceveloranlib/src/graphics/DrawableImage.h"
#include "juceveloranlib/src/graphics/DrawableLine.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

// One small picture per drawable kind and per effect, drawn with the
// project's fonts and compared with the committed pictures in tests/data/golden.

using namespace GraphicsTest;

namespace
{
// The ground is opaque, so translucent parts of a drawable are judged as blended with a known
// colour.
const juce::Colour kBackground(0xFF2A2D33u);
// Shadows are judged on a light ground.
const juce::Colour kLightBackground(0xFFE4E7EBu);

// Drawables read from the elements of one XML text, drawn in order over a background.
class DrawablePicture
{
public:
    DrawablePicture(int width, int height, const std::string& xmlText) : mXml(xmlText)
    {
        for (const XmlTools::Node* element = mXml.Root->first_node(); element != nullptr;
             element = element->next_sibling())
        {
            // The name is copied by its length, so it need not end in a null character.
            const std::string kind(element->name(), element->name_size());
            // Each element needs a title: the attribute is dereferenced without a check.
            const std::string title = element->first_attribute("title")->value();
            std::unique_ptr<JVL::IDrawable> drawable;
            if (kind == "line")
            {
                auto line = std::make_unique<JVL::DrawableLine>(title);
                // In all three branches the parent size is set before the attributes are read,
                // because the drawables keep their geometry relative to the parent.
                line->SetParentSize(width, height);
                JVL::DrawableLine::GetDrawableLineAttribute(element, *line, mContext);
                drawable = std::move(line);
            }
            else if (kind == "drawable-image")
            {
                auto image = std::make_unique<JVL::DrawableImage>(title);
                image->SetParentSize(width, height);
                JVL::DrawableImage::GetDrawableImageAttribute(element, *image, mContext);
                drawable = std::move(image);
            }
            else
            {
                // Any other element name lands here, so the "drawable" in the texts below is a
                // convention and not a checked keyword.
                auto plain = std::make_unique<JVL::ZDrawable>(title);
                plain->SetParentSize(width, height);
                JVL::ZDrawable::GetDrawableAttribute(element, *plain, mContext, false);
                // "paint-as-component" (read by this test only) paints as a component with
                // "bg-gradient" does: the background through the gradient, the text with ellipses.
                if (element->first_attribute("paint-as-component") != nullptr)
                    mComponentDrawables.push_back(plain.get());
                drawable = std::move(plain);
            }
            mDrawables.push_back(std::move(drawable));
        }
        // The painter captures this and runs later, from Render, so the picture must stay at the
        // address where it was built.
        mComponent = std::make_unique<PaintedComponent>(width, height, [this](juce::Graphics& g) {
            g.fillAll(kBackground);
            for (const auto& drawable : mDrawables)
            {
                // The cast alone does not choose the component path, as a drawable also has to be
                // in the list gathered while reading. Everything else paints through its own Draw.
                auto* plain = dynamic_cast<JVL::ZDrawable*>(drawable.get());
                if (plain != nullptr && std::find(mComponentDrawables.begin(), mComponentDrawables.end(), plain) !=
                                            mComponentDrawables.end())
                {
                    // The order matters: the border goes over the background, and the text over
                    // both.
                    plain->DrawBackground(g, false, false, JVL::UnsetColour(), true);
                    plain->DrawBorder(g);
                    plain->DrawTextContent(g, true);
                }
                else
                {
                    drawable->Draw(g);
                }
            }
        });
    }

    juce::Image Render() { return Snapshot(*mComponent); }

private:
    Xml mXml;
    Context mContext;
    std::vector<std::unique_ptr<JVL::IDrawable>> mDrawables;
    std::vector<JVL::ZDrawable*> mComponentDrawables;
    // Declared last and so destroyed first, which means the painter goes away before the
    // drawables, context and XML that it was built on.
    std::unique_ptr<PaintedComponent> mComponent;
};

// Components with effects, placed in a parent that paints the background.
class EffectPicture
{
public:
    EffectPicture(int width, int height, const std::string& xmlText) : mXml(xmlText)
    {
        mParent =
            std::make_unique<PaintedComponent>(width, height, [](juce::Graphics& g) { g.fillAll(kLightBackground); });
        for (const XmlTools::Node* element = mXml.Root->first_node(); element != nullptr;
             element = element->next_sibling())
        {
            auto component = std::make_unique<EffectComponent>(element->first_attribute("title")->value());
            // Component bounds are whole pixels, so a fractional coordinate in the XML would be
            // cut, not rounded. All four attributes have to be present, and std::stod throws on
            // text that is not a number.
            component->setBounds(UI::TruncateToInt(std::stod(element->first_attribute("x")->value()), "x"),
                                 UI::TruncateToInt(std::stod(element->first_attribute("y")->value()), "y"),
                                 UI::TruncateToInt(std::stod(element->first_attribute("w")->value()), "w"),
                                 UI::TruncateToInt(std::stod(element->first_attribute("h")->value()), "h"));
            JVL::ZDrawable::GetDrawableAttribute(element, component->mDrawable, mContext, true);
            // The effects come last, from the same element, once the component has its bounds and
            // its drawable has been filled in.
            component->mEffects = JVL::ComponentFXStack::Create(*component, element, nullptr, mContext);
            // The parent only refers to the child; ownership goes to mComponents. That vector is
            // declared after mParent, so the children are destroyed first and take themselves out
            // of a parent that still exists.
            mParent->addAndMakeVisible(*component);
            mComponents.push_back(std::move(component));
        }
    }

    juce::Image Render() { return Snapshot(*mParent); }
    EffectComponent& Component(std::size_t index) { return *mComponents.at(index); }

private:
    Xml mXml;
    Context mContext;
    std::unique_ptr<PaintedComponent> mParent;
    std::vector<std::unique_ptr<EffectComponent>> mComponents;
};
} // namespace

// A panel as the editor draws most of them: gradient, rounded corners, border,
// inner shadow and text.
TEST(Pictures, Drawable)
{
    // The gradient is a list of position and colour pairs, from 0 at one end to 1 at the other.
    // "paint-as-component" sends this panel through the separate background, border and text calls
    // instead of Draw.
    DrawablePicture picture(200, 90, R"(<root>
      <drawable title="panel" x="10" y="10" w="180" h="70" bg-color="FF3A6EA5" gradient-color="0,FF5B8FC9;1,FF1E3F66"
        rounded-corners-size="12" border-color="FFB8D4F0" border-thickness="2" inner-shadow-radius="3"
        inner-shadow-color="99000000" text="Cutoff 440 Hz" font="Inter-Regular.ttf" fontsize="18"
        text-color="white" paint-as-component="1"/>
    </root>)");
    EXPECT_TRUE(MatchesGolden(picture.Render(), "drawable"));
}

TEST(Pictures, DrawableBackgroundsAndOutlines)
{
    // In "outline" the plain border colour has alpha 0, so the outline that shows comes from
    // grad-outline-color alone.
    DrawablePicture picture(240, 80, R"(<root>
      <drawable title="solid" x="8" y="8" w="52" h="64" bg-color="FF8A5A44"/>
      <drawable title="top" x="68" y="8" w="52" h="64" bg-color="FF4A8A54" rounded-corners-size="16"
        border-bottom="0"/>
      <drawable title="outline" x="128" y="8" w="52" h="64" bg-color="FF44648A" rounded-corners-size="10"
        grad-outline-color="FFE0E8F0" border-thickness="3" border-color="00000000"/>
      <drawable title="vertical" x="188" y="8" w="44" h="64" bg-color="FF8A4478" rounded-corners-size="12"
        grad-vertical-outline="1" grad-down="1"/>
    </root>)");
    EXPECT_TRUE(MatchesGolden(picture.Render(), "drawable_backgrounds"));
}

TEST(Pictures, DrawableBorders)
{
    // The four cases vary the border separately: two style strings on square boxes, a dashed line
    // round rounded corners, and a style that leaves part of the outline open while only some of
    // the corners are rounded.
    DrawablePicture picture(240, 80, R"(<root>
      <drawable title="tb" x="8" y="8" w="52" h="64" border-color="FFE8C547" border-thickness="3" border-style="tb"/>
      <drawable title="tl" x="68" y="8" w="52" h="64" border-color="FFE8C547" border-thickness="4" border-style="tl"/>
      <drawable title="dashed" x="128" y="8" w="52" h="64" border-color="FF7FD1E8" border-thickness="2"
        border-dash-length="6" rounded-corners-size="8"/>
      <drawable title="rounded" x="188" y="8" w="44" h="64" border-color="FFE87F7F" border-thickness="3"
        border-style="tlr" rounded-corners="t" rounded-corners-size="10"/>
    </root>)");
    EXPECT_TRUE(MatchesGolden(picture.Render(), "drawable_borders"));
}

TEST(Pictures, DrawableInnerShadows)
{
    // One box for each inner-shadow mode. The two backlight modes are given no shadow colour,
    // while the other two set one. All four have a 2-pixel border, so the picture also fixes how
    // shadow and border meet.
    DrawablePicture picture(240, 70, R"(<root>
      <drawable title="downpos" x="6" y="6" w="52" h="58" bg-color="FF6C7A89" border-color="FF1C2024"
        border-thickness="2" inner-shadow-radius="4" inner-shadow-color="CC000000" inner-shadow="downpos"/>
      <drawable title="backlight" x="64" y="6" w="52" h="58" bg-color="FF6C7A89" border-color="FF1C2024"
        border-thickness="2" inner-shadow-radius="4" inner-shadow="backlight" rounded-corners-size="8"/>
      <drawable title="linear" x="122" y="6" w="52" h="58" bg-color="FF6C8EB4" border-color="FF1C2024"
        border-thickness="2" inner-shadow-radius="5" inner-shadow="linear-backlight"/>
      <drawable title="top" x="180" y="6" w="54" h="58" bg-color="FF6C7A89" border-color="FF1C2024"
        border-thickness="2" inner-shadow-radius="6" inner-shadow-color="FF000000" inner-shadow="top-shadow"/>
    </root>)");
    EXPECT_TRUE(MatchesGolden(picture.Render(), "drawable_inner_shadows"));
}

TEST(Pictures, DrawableText)
{
    // "multi" alone is painted as a component, so its overlong text is drawn with ellipses.
    // "fitted" goes through Draw and has to fit its text into at most two lines.
    DrawablePicture picture(240, 120, R"(<root>
      <drawable title="plain" x="4" y="4" w="112" h="26" bg-color="FF3A3F47" text="Plain, centred" font="Inter-Regular.ttf"
        fontsize="13" text-color="white"/>
      <drawable title="upper" x="124" y="4" w="112" h="26" bg-color="FF3A3F47" text="upper left" uppercase="1"
        text-justify="l" text-x="6" font="Inter-Regular.ttf" fontsize="12" text-color="FFE8C547"/>
      <drawable title="multi" x="4" y="34" w="112" h="44" bg-color="FF3A3F47" font="Inter-Regular.ttf" fontsize="12"
        text-color="white" text-multiline="1" text-justify="lt" paint-as-component="1"
        text="Several words that run over two lines and then some more"/>
      <drawable title="fitted" x="124" y="34" w="112" h="44" bg-color="FF3A3F47" font="Inter-Regular.ttf"
        fontsize="16" text-color="white" text-fitted="1" fitted-max-lines="2"
        text="A fitted text squeezed into its box"/>
      <drawable title="glow" x="4" y="82" w="112" h="34" bg-color="FF1A1C20" font="Inter-Regular.ttf" fontsize="16"
        text-color="FF7FD1E8" text-glow="1" text="Glow"/>
      <drawable title="rotated" x="124" y="82" w="112" h="34" bg-color="FF3A3F47" font="Inter-Regular.ttf"
        fontsize="12" text-color="white" text-rotate="-8" text="Turned a little"/>
    </root>)");
    EXPECT_TRUE(MatchesGolden(picture.Render(), "drawable_text"));
}

TEST(Pictures, DrawableLine)
{
    // The horizontal and vertical lines are marked as straight and repeat one coordinate at both
    // ends. The other two are slanted, and "a" rises from y = 70 to y = 28 so that its arrowhead
    // has to be turned.
    DrawablePicture picture(160, 80, R"(<root>
      <line title="h" x1="10" x2="150" y1="12" y2="12" line-color="FFE8C547" line-thickness="3" straight-line="1"/>
      <line title="v" x1="12" x2="12" y1="20" y2="72" line-color="FF7FD1E8" line-thickness="2" straight-line="1"/>
      <line title="d" x1="24" x2="80" y1="24" y2="72" line-color="white" line-thickness="2.5"/>
      <line title="a" x1="92" x2="150" y1="70" y2="28" line-color="FFE87F7F" line-thickness="2" arrow-width="12"
        arrow-length="12"/>
    </root>)");
    EXPECT_TRUE(MatchesGolden(picture.Render(), "line"));
}

TEST(Pictures, DrawableImage)
{
    // A small generated image: a checkerboard in two colours.
    logtest::TempDir folder;
    juce::Image checker(juce::Image::ARGB, 16, 16, true);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            checker.setPixelAt(x, y,
                               ((x / 4 + y / 4) % 2) != 0 ? juce::Colour(0xFFE8C547u) : juce::Colour(0xFF44648Au));
    {
        // The inner block closes the stream, so the file is complete before anything loads it. If
        // writing fails, the assertion leaves the test while the resources folder is still
        // unchanged.
        juce::FileOutputStream stream(juce::File(folder / "checker.png"));
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(checker, stream));
    }
    // The content's fonts stay reachable from the image's folder.
    std::filesystem::create_directory_symlink(ContentDir() + "fonts", folder / "fonts");
    // This has to come before the picture is built, because bg-image gives just a file name.
    CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(folder.Path() + "/");
    DrawablePicture picture(180, 80, R"(<root>
      <drawable-image title="square" x="8" y="8" w="64" h="64" bg-image="checker.png"/>
      <drawable-image title="rounded" x="84" y="8" w="88" h="64" bg-image="checker.png" rounded-corners-size="14"
        fg-color="66000000" border-color="white" border-thickness="2" text="image" font="Inter-Regular.ttf"
        fontsize="16" text-color="white"/>
    </root>)");
    // The picture is rendered while the temporary folder is still the resources folder, so loading
    // works whether it happens on reading or on painting.
    const juce::Image rendered = picture.Render();
    // Later tests need the normal content folder back. Destroying the image manager as well drops
    // the images it holds, so nothing from the temporary folder stays behind in the singleton.
    CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(ContentDir());
    CSingleton<JVL::VeloranImageManager>::DestroyInstance();
    EXPECT_TRUE(MatchesGolden(rendered, "image"));
}

TEST(Pictures, DropShadow)
{
    // The first three panels leave approximation at its default and cover three shapes: a plain
    // rectangle, a circle (a corner size of 25 is half of the 50-pixel side) and a rounded
    // rectangle. The last one turns approximation off, and its background has alpha 0x80, so the
    // shadow can also show through the panel.
    EffectPicture picture(260, 90, R"(<root>
      <panel title="rect" x="14" y="14" w="50" h="50" bg-color="FF6C8EB4" fx1="drop-shadow"
        fx1-drop-shadow-radius="8" fx1-drop-shadow-offset="3,4"/>
      <panel title="circle" x="80" y="14" w="50" h="50" bg-color="FF6C8EB4" rounded-corners-size="25"
        fx1="drop-shadow" fx1-drop-shadow-radius="8" fx1-drop-shadow-offset="3,4"/>
      <panel title="path" x="146" y="14" w="44" h="50" bg-color="FF6C8EB4" rounded-corners-size="10"
        fx1="drop-shadow" fx1-drop-shadow-radius="8" fx1-drop-shadow-offset="3,4" fx1-drop-shadow-color="FF000000"/>
      <panel title="blurred" x="206" y="14" w="40" h="50" bg-color="806C8EB4" fx1="drop-shadow"
        fx1-drop-shadow-radius="6" fx1-drop-shadow-color="FFE8C547" fx1-drop-shadow-allow-approximation="0"/>
    </root>)");
    EXPECT_TRUE(MatchesGolden(picture.Render(), "fx_drop_shadow"));
}

TEST(Pictures, InnerShadow)
{
    // The same three shapes as for the drop shadow, here with a circle of 60 pixels and a corner
    // size of 30. The last panel turns approximation off and adds a 3-pixel border, which the
    // shadow has to take into account.
    EffectPicture picture(260, 90, R"(<root>
      <panel title="rect" x="14" y="14" w="50" h="60" bg-color="FF6C8EB4" fx1="inner-shadow"
        fx1-inner-shadow-radius="8" fx1-inner-shadow-offset="2,3"/>
      <panel title="circle" x="80" y="14" w="60" h="60" bg-color="FF6C8EB4" rounded-corners-size="30"
        fx1="inner-shadow" fx1-inner-shadow-radius="8" fx1-inner-shadow-offset="2,3"/>
      <panel title="path" x="156" y="14" w="40" h="60" bg-color="FF6C8EB4" rounded-corners-size="12"
        fx1="inner-shadow" fx1-inner-shadow-radius="6" fx1-inner-shadow-color="FF101418"/>
      <panel title="blurred" x="206" y="14" w="42" h="60" bg-color="FF6C8EB4" border-color="FF303840"
        border-thickness="3" fx1="inner-shadow" fx1-inner-shadow-radius="6"
        fx1-inner-shadow-allow-approximation="0"/>
    </root>)");
    EXPECT_TRUE(MatchesGolden(picture.Render(), "fx_inner_shadow"));
}

// Relative geometry: the same panel in a parent twice as large, drawn again
// without reading its attributes again, covers twice the pixels.
TEST(Pictures, ResizedParentKeepsProportions)
{
    Xml xml(R"(<drawable title="panel" x="10" y="5" w="30" h="20" bg-color="FFFFFFFF" rounded-corners-size="4"/>)");
    Context context;
    JVL::ZDrawable drawable("panel");
    // The first size is the one that the XML numbers refer to, so it must be set before the
    // attributes are read. The second call then changes the parent alone, and the stored
    // proportions have to do the rest.
    drawable.ResizeDrawable(60, 40);
    JVL::ZDrawable::GetDrawableAttribute(xml.Root, drawable, context, false);
    drawable.ResizeDrawable(120, 80);
    juce::Image image(juce::Image::ARGB, 120, 80, true);
    {
        juce::Graphics g(image);
        drawable.Draw(g);
    }
    // Doubling the parent from 60 x 40 to 120 x 80 turns the panel's 10, 5, 30, 20 into 20, 10,
    // 60, 40, so it spans x from 20 to 80 and y from 10 to 50. Row 30 is halfway down, away from
    // the rounded corners. The checks sit one pixel off each edge to allow for antialiasing.
    EXPECT_EQ(image.getPixelAt(50, 30).getAlpha(), 255);
    EXPECT_EQ(image.getPixelAt(19, 30).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(21, 30).getAlpha(), 255);
    EXPECT_EQ(image.getPixelAt(79, 30).getAlpha(), 255);
    EXPECT_EQ(image.getPixelAt(81, 30).getAlpha(), 0);
}

// A picture that differs fails, and leaves the actual and a difference picture to look at.
TEST(Pictures, AMismatchWritesActualAndDifference)
{
    // A loaded PNG may come in another pixel format, so it is converted to ARGB like the images
    // that the tests draw.
    const juce::Image golden = juce::ImageFileFormat::loadFrom(juce::File(TEST_DATA_DIR "/golden/line.png"))
                                   .convertedToFormat(juce::Image::ARGB);
    ASSERT_TRUE(golden.isValid());
    // Copying a juce::Image shares its pixels. Without createCopy the magenta square would also
    // land in the golden image, which is used again below.
    juce::Image changed = golden.createCopy();
    {
        juce::Graphics g(changed);
        g.setColour(juce::Colours::magenta);
        g.fillRect(40, 30, 30, 30);
    }
    // This check must come before the first MatchesGolden call. In update mode that call writes
    // pictures, and the altered image would be stored as the golden "line".
    if (const char* update = std::getenv("VELORAN_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1")
        GTEST_SKIP() << "pictures are being written";
    // The result is kept in a variable so that the mismatch becomes an expected value and does not
    // fail the test.
    const testing::AssertionResult same = MatchesGolden(changed.createCopy(), "line");
    EXPECT_FALSE(same);
    EXPECT_TRUE(juce::File(PICTURE_OUTPUT_DIR "/line.actual.png").existsAsFile());
    EXPECT_TRUE(juce::File(PICTURE_OUTPUT_DIR "/line.diff.png").existsAsFile());
    // Small differences within the tolerance pass.
    juce::Image nearly = golden.createCopy();
    // One pixel made slightly brighter stands for the small rendering differences that the
    // comparison has to accept.
    nearly.setPixelAt(5, 5, nearly.getPixelAt(5, 5).brighter(0.05f));
    EXPECT_TRUE(MatchesGolden(nearly, "line"));
    // The files are removed because they carry the name of a real picture and would look like a
    // failure of the line test.
    juce::File(PICTURE_OUTPUT_DIR "/line.actual.png").deleteFile();
    juce::File(PICTURE_OUTPUT_DIR "/line.diff.png").deleteFile();
}
