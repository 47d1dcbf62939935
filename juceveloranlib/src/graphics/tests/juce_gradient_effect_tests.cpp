/*
 * Checks how gradients, shadow effects, lines and images are read from XML attributes and what
 * they paint. Helpers wrap attribute text in a small element and read it with a Context, whose
 * constants stand in for names used in the values. The resulting fields are compared directly, or
 * the object is painted into an image in memory and its pixels are examined. Errors are caught and
 * compared by their full message. The last test redirects the shared resource folder and has to
 * put it back, since that singleton outlives the test.
 */
#include "GraphicsTestSupport.h"
#include "juceveloranlib/src/graphics/DrawableImage.h"
#include "juceveloranlib/src/graphics/DrawableLine.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/graphics/tests/Inside.h"

#include <limits>

using namespace GraphicsTest;
using JVL::ComponentFXStack;
using JVL::Gradient;
using Veloran::Inside;

// ---------------------------------------------------------------------------
// Gradients

namespace
{
// Reads with an empty Context, so only literal values work here, not named constants. Exceptions
// pass through to the caller, which the tests for bad attributes rely on. The element and the
// Context are gone when the gradient is used, so it has to hold its own data.
Gradient ReadGradient(const std::string& attributes, const std::string& prefix = "")
{
    Xml xml("<knob " + attributes + "/>");
    Context context;
    Gradient gradient;
    gradient.ReadAttributes(xml.Root, nullptr, context, "knob", prefix);
    return gradient;
}

// Flattens a gradient into pairs of position and ARGB value, so that one vector comparison covers
// the number, order, place and colour of the stops.
std::vector<std::pair<double, juce::uint32>> Stops(const juce::ColourGradient& gradient)
{
    std::vector<std::pair<double, juce::uint32>> stops;
    for (int i = 0; i < gradient.getNumColours(); ++i)
        stops.emplace_back(gradient.getColourPosition(i), gradient.getColour(i).getARGB());
    return stops;
}
} // namespace

TEST(GradientTest, Defaults)
{
    const Gradient gradient = ReadGradient("");
    // The direction holds x0, y0, x1, y1 as fractions of the area, so the default runs straight
    // down.
    EXPECT_EQ(gradient.mDirection, (JVL::GradientDirection{0, 0, 0, 1}));
    EXPECT_TRUE(gradient.mStops.empty());
    EXPECT_FLOAT_EQ(gradient.mSize, 1.0f);
    EXPECT_FALSE(gradient.mInvertOnHover || gradient.mMirror || gradient.mRadial);

    // No stops: the base colour 10 % darker to 10 % brighter, top to bottom.
    const juce::Colour base(0xFF808080u);
    // The arguments are the area, the base colour and whether the mouse is over it. The area
    // starts at y = 20 and is 50 high, so the line ends at y = 70.
    const juce::ColourGradient fill = gradient.MakeColourGradient({10, 20, 100, 50}, base, false);
    EXPECT_EQ(fill.point1, juce::Point<float>(10, 20));
    EXPECT_EQ(fill.point2, juce::Point<float>(10, 70));
    ASSERT_EQ(fill.getNumColours(), 2);
    EXPECT_EQ(fill.getColour(0), base.withMultipliedBrightness(0.9f));
    EXPECT_EQ(fill.getColour(1), base.withMultipliedBrightness(1.1f));
    EXPECT_FALSE(fill.isRadial);
}

TEST(GradientTest, AttributesWithPrefixAndConstants)
{
    Xml xml(R"(<knob center-gradient-color="STOPS" center-gradient-size="HALF" center-grad-invert-hover="1"
        center-radial-gradient="ON" center-mirror-gradient="0" center-gradient-direction="DIR"/>)");
    Context context;
    // Names are resolved by kind: colours and directions from the string constants, sizes and
    // flags from the numeric ones, where 1.0 counts as a set flag.
    context.mStringConstants = {{"STOPS", "0,red;1,blue"}, {"DIR", "right"}};
    context.mNumericConstants = {{"HALF", 0.5}, {"ON", 1.0}};
    Gradient gradient;
    gradient.ReadAttributes(xml.Root, nullptr, context, "knob", "center-");
    ASSERT_EQ(gradient.mStops.size(), 2u);
    EXPECT_EQ(gradient.mStops[1].mColour, juce::Colours::blue);
    EXPECT_FLOAT_EQ(gradient.mSize, 0.5f);
    // The prefix also applies to this attribute, whose name begins with grad- and not with
    // gradient- like the others.
    EXPECT_TRUE(gradient.mInvertOnHover);
    EXPECT_TRUE(gradient.mRadial);
    EXPECT_FALSE(gradient.mMirror);
    EXPECT_EQ(gradient.mDirection, (JVL::GradientDirection{0, 0, 1, 0}));
    // Without the prefix nothing is read.
    EXPECT_TRUE(ReadGradient(R"(center-gradient-color="red")").mStops.empty());
}

TEST(GradientTest, BadAttributes)
{
    const auto error = [](const std::string& attributes) { return AnyMessageOf([&] { ReadGradient(attributes); }); };
    EXPECT_EQ(error(R"(gradient-size="3000000")"),
              "attribute gradient-size too big: 3000000.000000 (max 1000000.000000)");
    EXPECT_EQ(error(R"(radial-gradient="true")"), "Invalid argument for "
                                                  "attribute radial-gradient in node knob: required 0 or 1 instead of "
                                                  ": true");
    // A single colour may stand without a position, but in a list each stop needs both parts, and
    // the second one here has no colour.
    EXPECT_EQ(error(R"(gradient-color="0,red;1")"), "Bad syntax for gradient-color attribute. Expected "
                                                    "\"rel_pos,color;rel_pos,color;...\"");
    EXPECT_EQ(error(R"(gradient-color="0,red;1,nocol")"), "Attribute color malformed nocol");
    // A word that is no known direction is taken for a list of coordinates, hence the message
    // about x0 to y1. The spelling of the case matters.
    EXPECT_EQ(error(R"(gradient-direction="Down")"),
              "[Gradient] GradientDirection must explicit x0, y0, x1 & y1 coordinates for component knob");
}

TEST(GradientTest, OneStopRunsFromTheBaseColour)
{
    const Gradient gradient = ReadGradient(R"(gradient-color="blue")");
    // The missing start is filled in with the base colour: red goes to position 0 and the only
    // stop, blue, to position 1.
    const juce::ColourGradient fill = gradient.MakeColourGradient({0, 0, 10, 10}, juce::Colours::red, false);
    EXPECT_EQ(Stops(fill), (std::vector<std::pair<double, juce::uint32>>{{0.0, 0xFFFF0000u}, {1.0, 0xFF0000FFu}}));
}

TEST(GradientTest, SizeInvertAndMirror)
{
    // Half the size: the change happens over the second half.
    const Gradient half = ReadGradient(R"(gradient-color="0,red;1,blue" gradient-size="0.5")");
    // The end point is fixed and the start is measured back from it by size times length: 100 -
    // 0.5 * 100 = 50. A size of 2 gives 100 - 2 * 100 = -100 in the same way.
    juce::ColourGradient fill = half.MakeColourGradient({0, 0, 100, 100}, juce::Colours::black, false);
    EXPECT_EQ(fill.point1, juce::Point<float>(0, 50));
    EXPECT_EQ(fill.point2, juce::Point<float>(0, 100));
    // A size of 2 starts before the area.
    fill = ReadGradient(R"(gradient-size="2")").MakeColourGradient({0, 0, 100, 100}, juce::Colours::black, false);
    EXPECT_EQ(fill.point1, juce::Point<float>(0, -100));

    // The swap needs both the attribute and the hover argument. It exchanges the end points and
    // leaves the order of the colours alone.
    const Gradient inverted = ReadGradient(R"(grad-invert-hover="1")");
    fill = inverted.MakeColourGradient({0, 0, 100, 100}, juce::Colours::black, true);
    EXPECT_EQ(fill.point1, juce::Point<float>(0, 100));
    EXPECT_EQ(fill.point2, juce::Point<float>(0, 0));
    fill = inverted.MakeColourGradient({0, 0, 100, 100}, juce::Colours::black, false);
    EXPECT_EQ(fill.point1, juce::Point<float>(0, 0));

    // Mirrored from the middle line: the first colour along the middle, the last at both edges.
    const Gradient mirrored =
        ReadGradient(R"(gradient-color="0,red;1,blue" mirror-gradient="1" gradient-direction="0,0.5,0,1")");
    // The direction covers only the lower half, from y = 50 to 100. Mirroring extends it by the
    // same length to the other side, so the line starts at 50 - 50 = 0.
    fill = mirrored.MakeColourGradient({0, 0, 100, 100}, juce::Colours::black, false);
    EXPECT_EQ(fill.point1, juce::Point<float>(0, 0));
    EXPECT_EQ(fill.point2, juce::Point<float>(0, 100));
    // Red appears twice at 0.5 because the band of the first colour runs from s/2 to 1 - s/2, and
    // at size 1 both ends fall on the middle.
    EXPECT_EQ(Stops(fill), (std::vector<std::pair<double, juce::uint32>>{
                               {0.0, 0xFF0000FFu}, {0.5, 0xFFFF0000u}, {0.5, 0xFFFF0000u}, {1.0, 0xFF0000FFu}}));
    // With a smaller size the first colour widens to the band from s/2 to 1 - s/2.
    const Gradient narrow = ReadGradient(R"(gradient-color="0,red;1,blue" mirror-gradient="1" gradient-size="0.5")");
    fill = narrow.MakeColourGradient({0, 0, 100, 100}, juce::Colours::black, false);
    // With s = 0.5 the band runs from 0.25 to 0.75. These positions are exact in binary, so
    // comparing the doubles for equality works.
    EXPECT_EQ(Stops(fill), (std::vector<std::pair<double, juce::uint32>>{
                               {0.0, 0xFF0000FFu}, {0.25, 0xFFFF0000u}, {0.75, 0xFFFF0000u}, {1.0, 0xFF0000FFu}}));
    EXPECT_TRUE(ReadGradient(R"(radial-gradient="1")")
                    .MakeColourGradient({0, 0, 10, 10}, juce::Colours::black, false)
                    .isRadial);
}

// ---------------------------------------------------------------------------
// Component effects

namespace
{
// Gives each test a component, a Context and a way to build effects from attribute text.
// GoogleTest makes a new fixture for each test, so constants and scale changes do not carry over
// to the next one.
struct EffectFixture : testing::Test
{
    EffectComponent mComponent{"knob"};
    Context mContext;

    // The origin is away from 0,0 so that bounds in the parent and areas local to the component
    // cannot be mistaken for each other.
    void SetUp() override { mComponent.setBounds(10, 20, 100, 50); }

    // Returns null when the attributes describe no stack. The parsed element is kept in mXml after
    // the call and is replaced by the next one, so a node from an earlier call must not be used
    // any more.
    std::unique_ptr<ComponentFXStack> Create(const std::string& attributes)
    {
        mXml = std::make_unique<Xml>("<knob " + attributes + "/>");
        return ComponentFXStack::Create(mComponent, mXml->Root, nullptr, mContext);
    }
    // Runs Create only for its message; a stack that is built after all is thrown away at once.
    std::string Error(const std::string& attributes)
    {
        return AnyMessageOf([&] { Create(attributes); });
    }

    std::unique_ptr<Xml> mXml;
};
} // namespace

TEST_F(EffectFixture, StackFromNumberedAttributes)
{
    EXPECT_EQ(Create(""), nullptr);
    EXPECT_EQ(Create(R"(fx2="drop-shadow")"), nullptr) << "no fx1, no stack";
    // An empty kind counts as no kind, so the stack is not even started.
    EXPECT_EQ(Create(R"(fx1="")"), nullptr);

    // Effects are read as fx1, fx2 and so on until a number is missing. Without fx3 the reading
    // stops, and fx4 is never reached.
    auto stack = Create(R"(fx1="drop-shadow" fx2="inner-shadow" fx2-inner-shadow-over-children="1"
        fx4="drop-shadow" fx1-use-cache="0" fx2-on="0")");
    ASSERT_NE(stack, nullptr);
    ASSERT_EQ(stack->mEffects.size(), 2u) << "a gap ends the stack";
    EXPECT_EQ(stack->mEffects[0]->GetLayer(), JVL::IComponentFX::kLayerBeforeBackground);
    EXPECT_FALSE(stack->mEffects[0]->mUseCache);
    EXPECT_TRUE(stack->mEffects[0]->mOn);
    // The over-children attribute moves the inner shadow to this layer; without it the effect sits
    // after the background, as the third effect below shows.
    EXPECT_EQ(stack->mEffects[1]->GetLayer(), JVL::IComponentFX::kLayerOverChildren);
    // An effect that is switched off keeps its place in the stack, so it can be switched on later
    // without reading again.
    EXPECT_FALSE(stack->mEffects[1]->mOn);

    // The kind may also be given by the name of a string constant.
    mContext.mStringConstants["KIND"] = "inner-shadow";
    stack = Create(R"(fx1="drop-shadow" fx2="inner-shadow" fx3="KIND")");
    ASSERT_EQ(stack->mEffects.size(), 3u);
    EXPECT_EQ(stack->mEffects[2]->GetLayer(), JVL::IComponentFX::kLayerAfterBackground);
}

TEST_F(EffectFixture, ShadowAttributes)
{
    const std::string attributes = R"(fx1="drop-shadow" fx1-drop-shadow="0" fx1-drop-shadow-color="red/50"
        fx1-drop-shadow-radius="R*2" fx1-drop-shadow-offset=" 1 , -2.7 " fx1-drop-shadow-allow-approximation="0")";
    // Shadow colours take their names from the colour constants only. Even red is unknown until it
    // has been defined, although gradients accept it as it is.
    EXPECT_EQ(Error(attributes), "red is not a valid color constant name.");
    mContext.mColourConstants["red"] = 0xFFFF0000u;
    mContext.mNumericConstants["R"] = 3.0;
    auto stack = Create(R"(fx1="drop-shadow" fx1-drop-shadow="0" fx1-drop-shadow-color="red/50"
        fx1-drop-shadow-radius="R*2" fx1-drop-shadow-offset=" 1 , -2.7 " fx1-drop-shadow-allow-approximation="0")");
    ASSERT_NE(stack, nullptr);
    // The cast to a reference throws std::bad_cast for an effect of another type, so a wrong type
    // fails the test instead of giving a null pointer.
    const auto& drop = dynamic_cast<const JVL::ComponentDropShadow&>(*stack->mEffects[0]);
    EXPECT_TRUE(drop.mShadow.mEnabled) << "the shadow is always enabled";
    // The part after the slash is an opacity in percent: half of 255 is 127.5, rounded up to 0x80.
    EXPECT_EQ(drop.mShadow.mColour.getARGB(), 0x80FF0000u);
    // The radius is an expression: R is 3, so R*2 gives 6.
    EXPECT_FLOAT_EQ(drop.mShadow.mRadius, 6.0f);
    EXPECT_EQ(drop.mShadow.mOffsetX, 1);
    // Blanks around the numbers are ignored and the fraction is cut off towards zero: -2.7 becomes
    // -2, where rounding down would give -3.
    EXPECT_EQ(drop.mShadow.mOffsetY, -2);
    EXPECT_FALSE(drop.mAllowApproximation);
    EXPECT_FALSE(drop.mShadow.mInner);

    // Any finite float is a radius: drawing saturates it, the reading does not.
    mContext.mNumericConstants["FLTMAX"] = std::numeric_limits<float>::max();
    struct Radius
    {
        const char* mText;
        float mRadius;
        int mScaled;
    };
    // The stored radius keeps the value as written. ScaledRadius applies the limit: 60 stays 60,
    // while 1000 and the largest float both end at kMaxScaledRadius.
    const Radius radii[] = {
        {"60", 60.0f, 60},
        {"1000", 1000.0f, JVL::ShadowEffect::kMaxScaledRadius},
        {"FLTMAX", std::numeric_limits<float>::max(), JVL::ShadowEffect::kMaxScaledRadius},
    };
    for (const Radius& r : radii)
    {
        stack = Create(std::string(R"(fx1="drop-shadow" fx1-drop-shadow-radius=")") + r.mText + "\"");
        ASSERT_NE(stack, nullptr) << r.mText;
        const auto& wide = dynamic_cast<const JVL::ComponentDropShadow&>(*stack->mEffects[0]);
        EXPECT_EQ(wide.mShadow.mRadius, r.mRadius) << r.mText;
        EXPECT_EQ(wide.mShadow.ScaledRadius(1.0f), r.mScaled) << r.mText;
    }

    // Without a radius the effect exists and paints nothing.
    stack = Create(R"(fx1="inner-shadow")");
    const auto& inner = dynamic_cast<const JVL::ComponentInnerShadow&>(*stack->mEffects[0]);
    EXPECT_FLOAT_EQ(inner.mShadow.mRadius, 0.0f);
    // Black is the colour when the attributes name none.
    EXPECT_EQ(inner.mShadow.mColour, juce::Colours::black);
    EXPECT_TRUE(inner.mShadow.mInner);
}

TEST_F(EffectFixture, BadAttributesAreRefused)
{
    EXPECT_EQ(Error(R"(fx1="glow")"), "[ComponentFXStack] Unknown fx type : glow");
    // The kind is compared with its case, so capital letters make it unknown.
    EXPECT_EQ(Error(R"(fx1="Drop-Shadow")"), "[ComponentFXStack] Unknown fx type : Drop-Shadow");
    // The value of this flag does not switch the shadow off, but it still has to be 0 or 1.
    EXPECT_EQ(Error(R"(fx1="drop-shadow" fx1-drop-shadow="yes")"),
              "Invalid argument for attribute fx1-drop-shadow in node "
              "knob: required 0 or 1 instead of : yes");
    // The offset needs exactly two parts; three are refused here and a single one just below.
    EXPECT_EQ(Error(R"(fx1="drop-shadow" fx1-drop-shadow-offset="1,2,3")"),
              "[ShadowEffect] wrong offset declaration, expecting \"x,y\", but using \"1,2,3\".");
    EXPECT_EQ(Error(R"(fx1="drop-shadow" fx1-drop-shadow-offset="4")"),
              "[ShadowEffect] wrong offset declaration, expecting \"x,y\", but using \"4\".");
    // Only a radius beyond the largest float is refused.
    mContext.mNumericConstants["FLTMAX"] = std::numeric_limits<float>::max();
    // The product does not fit a float, yet the message shows it in full, so the expression is
    // evaluated in double and compared with the float limit before it is narrowed.
    EXPECT_EQ(Error(R"(fx1="drop-shadow" fx1-drop-shadow-radius="FLTMAX*2")"),
              "attribute fx1-drop-shadow-radius too big: "
              "680564693277057719623408366969033850880.000000 (max 340282346638528859811704183484516925440.000000)");
    EXPECT_EQ(Error(R"(fx1="inner-shadow" fx1-inner-shadow-color="#000")"), "Attribute color malformed #000");
    EXPECT_EQ(Error(R"(fx1="inner-shadow" fx1-use-cache="2")"),
              "Invalid argument for attribute fx1-use-cache in node knob: "
              "required 0 or 1 instead of : 2");
}

TEST_F(EffectFixture, BoundsFollowTheScale)
{
    auto stack =
        Create(R"(fx1="drop-shadow" fx1-drop-shadow-radius="3" fx1-drop-shadow-offset="1,2" fx2="inner-shadow")");
    const JVL::IComponentFX& drop = *stack->mEffects[0];
    // The shadow grows the component by its radius on each side and is then moved by the offset:
    // 10 - 3 + 1 = 8, 20 - 3 + 2 = 19, 100 + 2 * 3 = 106 and 50 + 2 * 3 = 56.
    EXPECT_EQ(drop.GetBounds(), juce::Rectangle<int>(8, 19, 106, 56));
    mComponent.mScale = 2.0f;
    // Radius and offset both follow the scale. At 2 they are 6 and (2, 4): 10 - 6 + 2 = 6, 20 - 6
    // + 4 = 18 and 100 + 2 * 6 = 112.
    EXPECT_EQ(drop.GetBounds(), juce::Rectangle<int>(6, 18, 112, 62));
    // An inner shadow stays within the component and adds no margin.
    EXPECT_EQ(stack->mEffects[1]->GetBounds(), mComponent.getBounds());
    // The paint area is relative to the component. The shadow starts at (6, 18) and the component
    // at (10, 20), which gives (-4, -2).
    EXPECT_EQ(Inside(*stack).GetPaintArea(mComponent), juce::Rectangle<int>(-4, -2, 112, 62));
    // At a small scale the radius rounds to nothing.
    mComponent.mScale = 0.3f;
    const auto& shadow = dynamic_cast<const JVL::ComponentDropShadow&>(drop).mShadow;
    // 3 * 0.3 is about 0.9 and the fraction is dropped, which leaves 0.
    EXPECT_EQ(shadow.ScaledRadius(0.3f), 0);

    // A huge radius widens the bounds by the saturated margin only.
    mContext.mNumericConstants["FLTMAX"] = std::numeric_limits<float>::max();
    struct Case
    {
        const char* mRadius;
        float mScale;
        juce::Rectangle<int> mBounds;
    };
    // The margin stops at 100 pixels a side, so the width is at most 100 + 2 * 100 = 300. A radius
    // of 60 at scale 1.5 gives 90, below the limit, and the width is 100 + 2 * 90 = 280.
    const Case cases[] = {
        {"1000", 1.0f, {10 - 100, 20 - 100, 300, 250}},
        {"1000", 2.0f, {10 - 100, 20 - 100, 300, 250}},
        {"FLTMAX", 1.0f, {10 - 100, 20 - 100, 300, 250}},
        {"60", 1.5f, {10 - 90, 20 - 90, 280, 230}},
    };
    for (const Case& c : cases)
    {
        auto wide = Create(std::string(R"(fx1="drop-shadow" fx1-drop-shadow-radius=")") + c.mRadius + "\"");
        ASSERT_NE(wide, nullptr) << c.mRadius;
        // The scale changes after the effect was built, so GetBounds has to ask the component for
        // it on each call.
        mComponent.mScale = c.mScale;
        EXPECT_EQ(wide->mEffects[0]->GetBounds(), c.mBounds) << c.mRadius << " at " << c.mScale;
    }
}

TEST_F(EffectFixture, CacheIsDroppedByAResize)
{
    auto stack = Create(R"(fx1="drop-shadow" fx1-drop-shadow-radius="3")");
    // The component must own the stack for its resize to reach the effects. The local pointer is
    // empty from here on, so the effect is fetched through the component.
    mComponent.mEffects = std::move(stack);
    JVL::IComponentFX& effect = *mComponent.mEffects->mEffects[0];
    juce::Image target(juce::Image::ARGB, 200, 200, true);
    {
        juce::Graphics g(target);
        effect.Draw(g, Inside(*mComponent.mEffects).GetPaintArea(mComponent));
    }
    EXPECT_TRUE(Inside(effect).IsCached());
    // Only the width changes; a cached shadow of the old width would no longer fit.
    mComponent.setBounds(10, 20, 120, 50);
    EXPECT_FALSE(Inside(effect).IsCached());
    // Drawing with the cache switched off must not leave a new image behind.
    effect.mUseCache = false;
    {
        juce::Graphics g(target);
        effect.Draw(g, Inside(*mComponent.mEffects).GetPaintArea(mComponent));
    }
    EXPECT_FALSE(Inside(effect).IsCached());
    // An effect switched off paints nothing at all.
    effect.mOn = false;
    // A new image is needed because the draws above have already left their shadow in the other
    // one.
    juce::Image clean(juce::Image::ARGB, 200, 200, true);
    {
        juce::Graphics g(clean);
        effect.Draw(g, {0, 0, 200, 200});
    }
    EXPECT_EQ(clean.getPixelAt(60, 45).getAlpha(), 0);
}

// ---------------------------------------------------------------------------
// Lines and images

namespace
{
// Reads a line inside a parent of the given size. Without an error pointer the helper itself
// expects the reading to succeed; with one, the message goes to the caller. The line is returned
// in both cases, so after a failure it may be only partly filled.
JVL::DrawableLine ReadLine(const std::string& attributes, int width = 256, int height = 128,
                           std::string* error = nullptr)
{
    Xml xml("<line title=\"rule\" " + attributes + "/>");
    Context context;
    context.mNumericConstants["HALF_W"] = 128;
    JVL::DrawableLine line("rule");
    // The parent size has to come before the reading, because the coordinates are stored as
    // fractions of it.
    line.SetParentSize(width, height);
    const std::string message =
        AnyMessageOf([&] { JVL::DrawableLine::GetDrawableLineAttribute(xml.Root, line, context); });
    if (error != nullptr)
        *error = message;
    else
        EXPECT_EQ(message, "");
    return line;
}

std::string LineError(const std::string& attributes, int width = 256, int height = 128)
{
    std::string error;
    ReadLine(attributes, width, height, &error);
    return error;
}

// The opaque pixels' bounding box of a picture.
juce::Rectangle<int> PaintedArea(const juce::Image& image)
{
    juce::Rectangle<int> area;
    // The first pixel found replaces the empty rectangle and later ones widen it. A picture with
    // nothing opaque therefore gives an empty area, and faint edge pixels up to half alpha are
    // left out.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > 128)
                area = area.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : area.getUnion({x, y, 1, 1});
    return area;
}

// Draws on a fully transparent image, so that each opaque pixel found later comes from the
// drawable.
juce::Image Paint(JVL::IDrawable& drawable, int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    drawable.Draw(g);
    return image;
}
} // namespace

TEST(DrawableLineTest, Reading)
{
    JVL::DrawableLine line = ReadLine(R"(x1="64" x2="HALF_W+64" y1="32" y2="32.9" line-color="red"
        line-thickness="3px" straight-line="1")");
    // 64 / 256 is 0.25 and (128 + 64) / 256 is 0.75. For y2 the value 32.9 is first cut to 32, and
    // 32 / 128 is 0.25.
    EXPECT_FLOAT_EQ(line.mRelX1, 0.25f);
    EXPECT_FLOAT_EQ(line.mRelX2, 0.75f);
    EXPECT_FLOAT_EQ(line.mRelY2, 0.25f);
    EXPECT_EQ(line.mColour, juce::Colours::red);
    // The unit after the number is ignored when the thickness is read.
    EXPECT_FLOAT_EQ(line.mThickness, 3.0f);
    EXPECT_TRUE(line.mStraight);
    EXPECT_FALSE(line.mArrow);

    const JVL::DrawableLine arrow = ReadLine(R"(x1="0" x2="10" y1="0" y2="10" arrow-width="64" arrow-length="32")");
    EXPECT_TRUE(arrow.mArrow);
    // The arrow width is a fraction of the parent width, 64 / 256, but its length is one of the
    // parent height, 32 / 128.
    EXPECT_FLOAT_EQ(arrow.mRelArrowWidth, 0.25f);
    EXPECT_FLOAT_EQ(arrow.mRelArrowLength, 0.25f);
    // An arrow needs both width and length; the width alone leaves a plain line.
    EXPECT_FALSE(ReadLine(R"(x1="0" x2="10" y1="0" y2="10" arrow-width="64")").mArrow);
    // A thickness without a number in it reads as 0 and is no error, whereas one too large for a
    // finite number is refused further down.
    EXPECT_FLOAT_EQ(ReadLine(R"(x1="0" x2="1" y1="0" y2="1" line-thickness="thick")").mThickness, 0.0f);
    EXPECT_TRUE(JVL::IsUnset(ReadLine(R"(x1="0" x2="1" y1="0" y2="1")").mColour));

    EXPECT_EQ(LineError(R"(x1="0" y1="0" y2="0")"), "Attribute (x2) required not defined");
    EXPECT_EQ(LineError(R"(x1="0" x2="1" y1="0" y2="1")", 0, 10), "Parent Component WIDTH of drawable rule is null");
    EXPECT_EQ(LineError(R"(x1="w" x2="1" y1="0" y2="1")"), "Unknown character in expression w");
    EXPECT_EQ(LineError(R"(x1="0" x2="1" y1="0" y2="1" straight-line="on")"),
              "Invalid argument for attribute straight-line in node line: "
              "required 0 or 1 instead of : on");
    EXPECT_EQ(LineError(R"(x1="0" x2="1" y1="0" y2="1" line-thickness="1e999")"),
              "attribute line-thickness is not a finite number: 1e999");
    JVL::DrawableLine unsized("rule");
    EXPECT_EQ(MessageOf([&] { JVL::DrawableLine::SetRelPoints(unsized, 0, 1, 0, 1); }),
              "Parent Bounds should be defined before parsing the line");
}

TEST(DrawableLineTest, StraightLinesArePixelAligned)
{
    // In a 256 x 128 parent a straight horizontal line from (64, 32) to (192, 32), 3 thick.
    JVL::DrawableLine line =
        ReadLine(R"(x1="64" x2="192" y1="32" y2="32" line-color="white" line-thickness="3" straight-line="1")");
    // The thickness is centred in whole pixels: 3 / 2 gives 1, so the rows run from 32 - 1 = 31 to
    // 33. The width is 192 - 64 = 128.
    EXPECT_EQ(PaintedArea(Paint(line, 256, 128)), juce::Rectangle<int>(64, 31, 128, 3));
    // Written right to left the width is negative: nothing is filled.
    JVL::DrawableLine reversed =
        ReadLine(R"(x1="192" x2="64" y1="32" y2="32" line-color="white" line-thickness="3" straight-line="1")");
    EXPECT_TRUE(PaintedArea(Paint(reversed, 256, 128)).isEmpty());
    JVL::DrawableLine vertical =
        ReadLine(R"(x1="10" x2="10" y1="5" y2="105" line-color="white" line-thickness="2" straight-line="1")");
    // Half of 2 is 1, so the line starts at column 10 - 1 = 9 and covers columns 9 and 10. Its
    // height is 105 - 5 = 100.
    EXPECT_EQ(PaintedArea(Paint(vertical, 256, 128)), juce::Rectangle<int>(9, 5, 2, 100));
    // After the parent doubles, the points double and the thickness stays.
    vertical.SetParentSize(512, 256);
    // The stored fractions now give x = 20 and y from 10 to 210. The thickness is still 2 pixels,
    // so the left edge is 20 - 1 = 19.
    EXPECT_EQ(PaintedArea(Paint(vertical, 512, 256)), juce::Rectangle<int>(19, 10, 2, 200));
}

TEST(DrawableLineTest, ArrowHeadPaintsWhateverTheThickness)
{
    // A line from (16, 64) to (240, 64) with a head 32 wide and 16 long at its end:
    // only the head is left when the thickness reads as 0.
    const char* const thicknesses[] = {"0", "thick"};
    // Both texts read as a thickness of 0, one as a number and the other as a word without one;
    // the trace tells them apart in a failure.
    for (const char* thickness : thicknesses)
    {
        SCOPED_TRACE(thickness);
        JVL::DrawableLine arrow =
            ReadLine(std::string(R"(x1="16" x2="240" y1="64" y2="64" line-color="white")") + " line-thickness=\"" +
                     thickness + R"(" arrow-width="32" arrow-length="16")");
        const juce::Rectangle<int> painted = PaintedArea(Paint(arrow, 256, 128));
        EXPECT_FALSE(painted.isEmpty());
        // A head 16 long that ends at 240 begins near 224, while a shaft would begin at 16. The
        // limit of 200 separates the two and leaves room for smoothed edges.
        EXPECT_GE(painted.getX(), 200) << "the head only, not the shaft";
        EXPECT_GE(painted.getHeight(), 8) << "as wide as the head";
    }
}

TEST(DrawableImageTest, ReadingAndFallbacks)
{
    logtest::TempDir folder;
    juce::Image picture(juce::Image::ARGB, 4, 4, true);
    picture.clear(picture.getBounds(), juce::Colours::blue);
    juce::File(folder / "images").createDirectory();
    {
        // The block closes the stream, so the file is complete on disk before the drawable looks
        // for it.
        juce::FileOutputStream stream(juce::File(folder / "images/blue.png"));
        juce::PNGImageFormat().writeImageToStream(picture, stream);
    }
    // This folder is shared by the whole process, so it is set back at the end of the test.
    CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(folder.Path() + "/");

    Xml xml(R"(<drawable-image title="picture" x="10" y="10" w="80" h="40" bg-image="IMG" fg-color="00000000"
        rounded-corners-size="8"/>)");
    Context context;
    context.mStringConstants["IMG"] = "images/blue.png";
    JVL::DrawableImage image("picture");
    image.SetParentSize(100, 60);
    JVL::DrawableImage::GetDrawableImageAttribute(xml.Root, image, context);
    EXPECT_EQ(image.mImagePath, folder.Path() + "/images/blue.png");
    EXPECT_EQ(image.mForegroundColour.getARGB(), 0x00000000u);
    const juce::Image painted = Paint(image, 100, 60);
    // The drawable covers x from 10 to 90 and y from 10 to 50, so this is its centre. Blue here
    // means that the 4 by 4 picture was scaled up.
    EXPECT_EQ(painted.getPixelAt(50, 30), juce::Colours::blue) << "stretched over the drawable";
    // The corner pixel lies outside the rounding of 8 pixels, while (5, 5) below is outside the
    // drawable altogether.
    EXPECT_EQ(painted.getPixelAt(10, 10).getAlpha(), 0) << "clipped to the rounded corners";
    EXPECT_EQ(painted.getPixelAt(5, 5).getAlpha(), 0);

    // A name that finds no file keeps the drawable without an image, and is no error.
    Xml missing(R"(<drawable-image title="picture" bg-image="images/none.png" bg-color="red"/>)");
    JVL::DrawableImage without("picture");
    without.SetParentSize(100, 60);
    JVL::DrawableImage::GetDrawableImageAttribute(missing.Root, without, context);
    EXPECT_EQ(without.mImagePath, "");
    // With no image path the background colour is what remains to be painted.
    EXPECT_EQ(Paint(without, 100, 60).getPixelAt(50, 30), juce::Colours::red);

    // A file that was found but cannot be decoded paints nothing, and is reported once.
    logtest::WriteFile(folder / "images/broken.png", "not a png");
    ChannelLog log;
    JVL::DrawableImage broken("broken");
    broken.SetParentSize(100, 60);
    // Setting the path directly skips the search for the file, so the failure happens when the
    // picture is decoded for painting.
    broken.mImagePath = folder / "images/broken.png";
    Paint(broken, 100, 60);
    // The second paint shows that the failure is remembered: the message must not be logged again
    // for each repaint.
    Paint(broken, 100, 60);
    EXPECT_EQ(log.Count("image was not found"), 1);

    // Names that leave the resource folders find nothing.
    std::string path;
    // The file does exist at images/blue.png inside the folder, so it is the step up to the parent
    // folder that makes the search fail. An absolute path is turned down as well.
    EXPECT_FALSE(
        CSingleton<JVL::VeloranImageManager>::GetInstance()->FindImageFile("../images/blue.png", path, false, false));
    EXPECT_FALSE(
        CSingleton<JVL::VeloranImageManager>::GetInstance()->FindImageFile("/etc/hostname", path, false, false));
    // Later tests need the usual content folder again, and dropping the image manager keeps its
    // state from this test away from them.
    CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(ContentDir());
    CSingleton<JVL::VeloranImageManager>::DestroyInstance();
}
