/*
 * Feeds extreme attribute values to the readers of drawables, effect stacks and lines, then paints
 * what was accepted into an off-screen image. Each table row is pasted into a one-element XML text
 * and read inside AnyMessageOf, whose empty result means that reading went through. In the three
 * tests that paint, a row refused with a message is dropped there and never drawn; the remaining
 * test expects refusal and compares the whole message. No pixels are compared: painting passes
 * when it comes back, and for drawables also when it gives no message.
 */
#include "GraphicsTestSupport.h"
#include "juceveloranlib/src/graphics/DrawableLine.h"

// Hostile values from a GUI file: each element either reads with a clear
// error or reads and paints (background, gradient, border, text, effects)
// without crashing or hanging.

using namespace GraphicsTest;

namespace
{
// Calls the separate painting steps directly before Draw, so each of them runs on the row's
// attributes whatever Draw itself decides to call. Both passes of the test share one Graphics, so
// this must cope with a context that has been painted on before.
void PaintEverything(JVL::ZDrawable& drawable, juce::Graphics& g)
{
    // The two background calls pass opposite values for every flag, and once an unset and once a
    // real colour, so both sides of each flag meet the same attributes.
    drawable.DrawBackground(g, true, true, JVL::UnsetColour(), true);
    drawable.DrawBackground(g, false, false, juce::Colours::red, false);
    drawable.DrawBorder(g);
    drawable.DrawTextContent(g, true);
    drawable.Draw(g);
    (void)drawable.GetMultilineTextBounds("some text to measure", true);
}
} // namespace

TEST(HostileValues, DrawablesReadWithAnErrorOrPaint)
{
    // The rows carry no expected result: being refused and being painted both pass, so a new row
    // needs only its attributes. Values may be expressions, as in x="1/0", and may use the
    // constants defined below the table.
    const char* const cases[] = {
        R"(w="-50" h="-20" bg-color="red" border-color="blue" rounded-corners-size="8" text="negative")",
        R"(w="0" h="0" bg-color="red" border="1" inner-shadow-radius="5" text="empty" text-glow="1")",
        R"(x="1000000" y="-1000000" w="1000000" h="1000000" bg-color="red" text="far" text-fitted="1")",
        R"(border-thickness="-4" border-color="red" inner-shadow-radius="-3")",
        R"(border-thickness="1000000" border-color="red" inner-shadow-radius="1000000" border-resize="0")",
        R"(border-thickness="500" border-color="red" inner-shadow-radius="1000" inner-shadow="linear-backlight")",
        R"(border-thickness="500" border-color="red" inner-shadow-radius="1000" inner-shadow="top-shadow")",
        R"(border-dash-length="0" border-color="red" border-thickness="2")",
        R"(border-dash-length="0.0001" border-color="red" border-thickness="2" border-resize="0")",
        R"(rounded-corners-size="-20" bg-color="red" border-color="red" border-style="tr")",
        R"(rounded-corners-size="1000000" bg-color="red" border-color="red" border-style="bl" border-bottom="0")",
        R"(border-offset="-1000000" bg-color="red" rounded-corners="1")",
        R"(border-offset="1000000" bg-color="red")",
        R"(fontsize="-12" text="negative font")",
        R"(fontsize="1000000" text="huge font" text-multiline="1")",
        R"(fontsize="999999" text="huge fitted" text-fitted="1" fitted-max-lines="0")",
        R"(text-h="1000000" text-w="-1000000" text-x="-5" text="box" text-glow="1" text-color="white")",
        R"(text-spacing="1000000" text="spaced")",
        R"(text-rotate="1000000" text="spun")",
        R"(fitted-horizontal-squeeze="-5" text-fitted="1" text="squeezed")",
        R"(fitted-max-lines="1000000" text-fitted="1" text="many")",
        R"(gradient-size="-1000000" bg-color="red" gradient-color="0,red;1,blue")",
        R"(gradient-size="1000000" mirror-gradient="1" gradient-color="0,red;0.5,green;1,blue")",
        R"(gradient-direction="1000000,-1000000,0,0" bg-color="red")",
        R"(gradient-direction="0,0,0,0" bg-color="red" radial-gradient="1")",
        R"(gradient-color="0,red;NAN_VALUE,blue;1,red" bg-color="red")",
        R"(gradient-color="0,red;-5,blue;7,green;1,red" bg-color="red")",
        R"(grad-outline-color="white" rounded-corners-size="1000000" border-thickness="1000000" border-color="red")",
        R"(grad-vertical-outline="1" grad-down="1" rounded-corners-size="-5" bg-color="red")",
        R"(text-justify="-1" text="all flags")",
        R"(text-justify="2147483647" text="all bits" text-multiline="1")",
        R"(bg-color="MYCOL/1e30")",
        R"(bg-color="0x-1FFFFF")",
        R"(x="1/0")",
        R"(border-thickness="0/0")",
    };
    Context context;
    // Gives the rows a way to name a not-a-number value: one gradient-color row uses it as the
    // position of its middle stop, where comparing it with its neighbours 0 and 1 is false either
    // way.
    context.mNumericConstants["NAN_VALUE"] = std::nan("");
    context.mColourConstants["MYCOL"] = 0xFF102030u;
    for (const char* attributes : cases)
    {
        // The row lands after a title that is already set, so a row must not bring its own title:
        // a repeated attribute is not well-formed XML.
        Xml xml(std::string("<drawable title=\"hostile\" ") + attributes + "/>");
        JVL::ZDrawable drawable("hostile");
        // Set before reading, and equal to the image painted below.
        drawable.ResizeDrawable(120, 60);
        const std::string error =
            AnyMessageOf([&] { JVL::ZDrawable::GetDrawableAttribute(xml.Root, drawable, context, false); });
        // Refusal is a valid outcome here, and a drawable whose reading broke off halfway is not
        // painted.
        if (!error.empty())
            continue;
        juce::Image image(juce::Image::ARGB, 120, 60, true);
        juce::Graphics g(image);
        // Once a row has been read without a message, painting may not give one either; the
        // attributes are printed so that the failing row can be found.
        EXPECT_EQ(AnyMessageOf([&] { PaintEverything(drawable, g); }), "") << attributes;
        // Paints the same drawable again at twice the size, so anything it kept from the first
        // pass has to hold for the new size as well. The image stays 120 by 60, so the clip region
        // is now smaller than the drawable.
        drawable.ResizeDrawable(240, 120);
        EXPECT_EQ(AnyMessageOf([&] { PaintEverything(drawable, g); }), "") << attributes;
    }
}

// Beyond a million pixels the toolkit's integer rectangles overflow while
// painting: such values are refused while reading, naming the attribute.
TEST(HostileValues, PixelsBeyondAMillionAreRefused)
{
    // Pairs a row with the exact text expected: the attribute's name, the value with six decimals
    // and the limit it crossed.
    struct Case
    {
        const char* attributes;
        const char* error;
    };
    // The w row sits just one above the limit. The border-thickness row shows that the computed
    // value is checked and not the text: 1000000*1000000 has two factors within the limit, yet the
    // message names 1000000000000. Negative values are held to the lower limit, for
    // rounded-corners-size as well.
    const Case cases[] = {
        {R"(x="2000000000" bg-color="red")", "attribute x too big: 2000000000.000000 (max 1000000.000000)"},
        {R"(y="-2000000000" bg-color="red")", "attribute y too small: -2000000000.000000 (min -1000000.000000)"},
        {R"(w="1000001" h="5")", "attribute w too big: 1000001.000000 (max 1000000.000000)"},
        {R"(h="3000000000")", "attribute h too big: 3000000000.000000 (max 1000000.000000)"},
        {R"(text-x="2000000000" text="box")", "attribute text-x too big: 2000000000.000000 (max 1000000.000000)"},
        {R"(border-thickness="1000000*1000000" border-color="red")",
         "attribute border-thickness too big: 1000000000000.000000 (max 1000000.000000)"},
        {R"(rounded-corners-size="-1000000000" bg-color="red")",
         "attribute rounded-corners-size too small: -1000000000.000000 (min -1000000.000000)"},
    };
    Context context;
    for (const Case& c : cases)
    {
        Xml xml(std::string("<drawable title=\"hostile\" ") + c.attributes + "/>");
        JVL::ZDrawable drawable("hostile");
        drawable.ResizeDrawable(120, 60);
        // Nothing is painted here. A value that was accepted would give an empty message and fail
        // the comparison just as a different wording would.
        EXPECT_EQ(AnyMessageOf([&] { JVL::ZDrawable::GetDrawableAttribute(xml.Root, drawable, context, false); }),
                  c.error)
            << c.attributes;
    }
}

// Each row is tried with three component bounds, and each accepted combination is painted at three
// scales, so one row can lead to nine paints.
TEST(HostileValues, EffectsReadWithAnErrorOrPaint)
{
    const char* const cases[] = {
        R"(fx1="drop-shadow" fx1-drop-shadow-radius="50" fx1-drop-shadow-offset="1000000,-1000000")",
        R"(fx1="drop-shadow" fx1-drop-shadow-radius="-50" fx1-drop-shadow-offset="-3,-3")",
        R"(fx1="inner-shadow" fx1-inner-shadow-radius="50" fx1-inner-shadow-allow-approximation="0")",
        R"(fx1="inner-shadow" fx1-inner-shadow-radius="50" rounded-corners-size="30")",
        R"(fx1="drop-shadow" fx1-drop-shadow-radius="50" rounded-corners-size="30" fx2="inner-shadow"
           fx2-inner-shadow-radius="50" fx2-inner-shadow-offset="50,50")",
        R"(fx1="drop-shadow" fx1-drop-shadow-radius="0.5" fx1-use-cache="0")",
        R"(fx1="drop-shadow" fx1-drop-shadow-radius="100000")",
        R"(fx1="drop-shadow" fx1-drop-shadow-offset="1/0,0")",
    };
    Context context;
    for (const char* attributes : cases)
    {
        Xml xml(std::string("<panel title=\"hostile\" ") + attributes + "/>");
        // A square, an empty rectangle and a strip one pixel wide. The strip is 400 high, twice
        // the height of the image it is painted into.
        for (const juce::Rectangle<int> bounds : {juce::Rectangle<int>(10, 10, 60, 60),
                                                  juce::Rectangle<int>(0, 0, 0, 0), juce::Rectangle<int>(5, 5, 1, 400)})
        {
            // Made anew for each bounds, so no attributes or effects carry over from the previous
            // rectangle.
            EffectComponent component("hostile");
            component.setBounds(bounds);
            // Both readers take the same element, the drawable first and then the effects. If the
            // first throws, the stack is not created and the component is left unpainted.
            const std::string error = AnyMessageOf([&] {
                JVL::ZDrawable::GetDrawableAttribute(xml.Root, component.mDrawable, context, true);
                component.mEffects = JVL::ComponentFXStack::Create(component, xml.Root, nullptr, context);
            });
            if (!error.empty())
            {
                // A refusal must tell where it comes from: it holds the title "hostile" anywhere,
                // or begins with one of two prefixes. Comparing find with 0 ties the prefix to the
                // start of the message.
                EXPECT_TRUE(error.find("hostile") != std::string::npos || error.find("Parent Component") == 0 ||
                            error.find("[ShadowEffect]") == 0)
                    << attributes << ": " << error;
                continue;
            }
            // The same component is painted below, at and above its own size in turn, so whatever
            // its effects keep from one scale is met by the next. The image is new each time.
            for (const float scale : {0.3f, 1.0f, 4.0f})
            {
                component.mScale = scale;
                juce::Image image(juce::Image::ARGB, 200, 200, true);
                juce::Graphics g(image);
                // Runs outside AnyMessageOf, so an exception here ends the whole test and the rows
                // after it are not tried.
                component.paintEntireComponent(g, false);
            }
        }
    }
}

TEST(HostileValues, LinesReadWithAnErrorOrPaint)
{
    // Covers lines of no length, ends in reverse order and thicknesses near the edge of float:
    // 3e38 still fits below the maximum of about 3.4e38, but doubling it gives infinity.
    const char* const cases[] = {
        R"(x1="0" x2="0" y1="0" y2="0" line-color="red" straight-line="1")",
        R"(x1="-1000000" x2="1000000" y1="5" y2="5" line-color="red" line-thickness="1000000" straight-line="1")",
        R"(x1="0" x2="100" y1="0" y2="50" line-color="red" line-thickness="-3")",
        R"(x1="0" x2="100" y1="0" y2="50" line-color="red" arrow-width="-99999999999" arrow-length="99999999999")",
        R"(x1="0" x2="0" y1="0" y2="0" line-color="red" arrow-width="10" arrow-length="10")",
        R"(x1="5" x2="5" y1="10" y2="-1000000" line-color="red" line-thickness="2.5" straight-line="1")",
        R"(x1="5" x2="5" y1="10" y2="40" line-color="red" line-thickness="3e38" straight-line="1")",
        R"(x1="5" x2="60" y1="10" y2="10" line-color="red" line-thickness="-3e38" straight-line="1")",
    };
    Context context;
    for (const char* attributes : cases)
    {
        Xml xml(std::string("<line title=\"hostile\" ") + attributes + "/>");
        JVL::DrawableLine line("hostile");
        // The parent size is set before the attributes are read and matches the image drawn into
        // below.
        line.SetParentSize(100, 50);
        const std::string error =
            AnyMessageOf([&] { JVL::DrawableLine::GetDrawableLineAttribute(xml.Root, line, context); });
        if (!error.empty())
            continue;
        juce::Image image(juce::Image::ARGB, 100, 50, true);
        juce::Graphics g(image);
        line.Draw(g);
        // Draws the line again after the parent shrank to one pixel, without reading it again, so
        // the values already read have to bear a new parent size.
        line.SetParentSize(1, 1);
        line.Draw(g);
    }
}
