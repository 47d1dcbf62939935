/*
 * Checks how ZDrawable::GetDrawableAttribute turns the attributes of an XML element into the
 * fields of a drawable, and which error text a bad value raises. Element builds the XML;
 * ReadDrawable, from the test support, reads it into a drawable in a parent of 200 x 100 pixels
 * unless a test gives another size, and keeps the error message in mError. Where a value needs a
 * constant or a style, the test adds it to mContext afterwards and calls GetDrawableAttribute
 * again on the same drawable. The font tests also reset the ZFont singleton, because loaded fonts
 * would otherwise carry over.
 */
#include "GraphicsTestSupport.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>

using namespace GraphicsTest;
using JVL::ZDrawable;

namespace
{
// The attributes are pasted in as raw XML, quotes included. The title "panel" is fixed because the
// expected error messages contain it.
std::string Element(const std::string& attributes)
{
    return "<drawable title=\"panel\" " + attributes + "/>";
}
} // namespace

// Bounds in pixels become fractions of the parent (200 x 100 here).
TEST(DrawableReader, Bounds)
{
    // W is unknown while the constructor reads, so the result that counts comes from the second
    // read below. There W/2 gives 100, and y is cut from 10.9 to 10.
    ReadDrawable read(Element(R"(x="20" y="10.9" w="W/2" h="50")"));
    read.mContext.mNumericConstants["W"] = 200;
    read.mDrawable->ResizeDrawable(200, 100);
    ZDrawable::GetDrawableAttribute(read.mXml.Root, *read.mDrawable, read.mContext, false);
    EXPECT_EQ(read.mDrawable->GetDrawableRectangle(), juce::Rectangle<float>(20, 10, 100, 50));

    // Without bounds the drawable starts at the origin and covers its parent.
    ReadDrawable defaults(Element(""));
    EXPECT_EQ(defaults.mError, "");
    EXPECT_EQ(defaults.mDrawable->GetDrawableRectangle(), juce::Rectangle<float>(0, 0, 200, 100));

    // With the last argument true the bounds in the element are ignored and the drawable fills the
    // parent.
    ReadDrawable filling(Element(R"(x="20" y="10" w="5" h="5")"), 200, 100, true);
    EXPECT_EQ(filling.mDrawable->GetDrawableRectangle(), juce::Rectangle<float>(0, 0, 200, 100));

    // Fractions of a parent without width cannot be formed, so the reader refuses instead of
    // dividing by zero.
    ReadDrawable noParent(Element(""), 0, 100);
    EXPECT_EQ(noParent.mError, "Parent Component WIDTH of drawable panel is null");

    // Far outside the parent, up to the bound, is still a position.
    ReadDrawable far(Element(R"(x="1000000" y="-1000000" w="5" h="5")"), 200, 100);
    EXPECT_EQ(far.mError, "");
    EXPECT_EQ(far.mDrawable->GetDrawableRectangle(), juce::Rectangle<float>(1000000, -1000000, 5, 5));
}

// Bad values are refused in the words of the service that read them.
TEST(DrawableReader, BadValuesAreRefused)
{
    struct Case
    {
        const char* attributes;
        // Compared as a whole, so a change of wording breaks the case. mError holds the message
        // without the source location that FullErrorOf shows further down.
        const char* error;
    };
    // Values fail at different stages. 0/0 and 1/0 are valid expressions whose results are not
    // finite, and 1e400 is beyond the range of a double. "nocol" fails for its form, GGGGGG gets
    // as far as the hex conversion, and X/50 fails when the constant X is looked up. The gradient
    // has two stops, but the last one lies at 0.5 instead of 1.
    const Case cases[] = {
        {R"(x="1+")", "Unexpected end of expression 1+"},
        {R"(w="HUGE")", "Unknown character in expression HUGE"},
        {R"(w="0/0")", "attribute w is not a finite number: 0/0"},
        {R"(h="1/0")", "attribute h is not a finite number: 1/0"},
        // Beyond a million pixels the toolkit's rectangles overflow.
        {R"(x="99999999")", "attribute x too big: 99999999.000000 (max 1000000.000000)"},
        {R"(x="-99999999")", "attribute x too small: -99999999.000000 (min -1000000.000000)"},
        {R"(w="2000000000")", "attribute w too big: 2000000000.000000 (max 1000000.000000)"},
        {R"(bg-color="nocol")", "Attribute color malformed nocol"},
        {R"(bg-color="GGGGGG")", "invalid stoul argument"},
        {R"(bg-color="X/50")", "X is not a valid color constant name."},
        {R"(border="yes")", "Invalid argument for attribute border in node drawable: required 0 or 1 instead of : yes"},
        {R"(border-resize="2")",
         "Invalid argument for attribute border-resize in node drawable: required 0 or 1 instead of : 2"},
        {R"(text-justify="xy")", "Unknown justification flag 'x' for drawable panel: \"xy\"."},
        {R"(rounded-corners="all")", "Bad corner flag for drawable panel: \"all\"."},
        {R"(border-style="tblr")", "Bad corner flag for drawable panel: \"tblr\"."},
        {R"(text-rotate="90" text-rotate-style="Left")",
         "Component: panel, text-rotate-style expected string value left."},
        {R"(text-rotate="1e400")", "attribute text-rotate is not a finite number: 1e400"},
        {R"(text-multiline="1" text-fitted="1")", "Component: panel, text-multiline and text-fitted are exclusive."},
        {R"(font="Nowhere.ttf")", "Font Nowhere.ttf not existing on folder fonts/"},
        {R"(font="Veloran.ttf" bold="1")",
         "Component: panel, bold type not available for the following font : Veloran<Regular> Available: []"},
        {R"(gradient-color="0,red;0.5,blue")",
         "gradient-color attribute malformed. You must define at least 2 positions & colors. First position must be "
         "0.0 and last one must be 1.0."},
        {R"(border-gradient-direction="diagonal")",
         "[Gradient] GradientDirection must explicit x0, y0, x1 & y1 coordinates for component panel"},
        {R"(predefined-style="missing")", "Style missing not existing"},
    };
    for (const Case& c : cases)
    {
        // A new drawable and context per case, so nothing read before one refusal reaches the
        // next.
        ReadDrawable read(Element(c.attributes));
        EXPECT_EQ(read.mError, c.error) << c.attributes;
    }
}

// Covers text from constants, the justification flags, the text box and the letter case.
TEST(DrawableReader, TextAndJustification)
{
    ReadDrawable read(
        Element(R"(text="LABEL_TEXT" text-justify="lt" text-x="20" text-w="100" text-y="10" text-h="50")"));
    // Constants: applied before reading, so build the context first.
    ReadDrawable withConstants(Element(R"(text="LABEL_TEXT")"));
    withConstants.mContext.mStringConstants["LABEL_TEXT"] = "Cutoff";
    ZDrawable::GetDrawableAttribute(withConstants.mXml.Root, *withConstants.mDrawable, withConstants.mContext, false);
    EXPECT_EQ(withConstants.mDrawable->GetText(), "Cutoff");

    const ZDrawable& d = *read.mDrawable;
    // LABEL_TEXT is not defined in this context and still raises no error: an unknown name is
    // accepted as text, while an unknown name in a number such as w is refused.
    EXPECT_EQ(read.mError, "");
    // JUCE's justification bits: left is 1 and top is 8, so "lt" gives 9. The default further
    // down, 36, is centred both ways, 4 + 32.
    EXPECT_EQ(d.mJustification, 9);
    // Text bounds are stored as fractions of the parent: 20 / 200 and 100 / 200 across, 10 / 100
    // and 50 / 100 down. GetTextBox turns them back into pixels.
    EXPECT_FLOAT_EQ(d.mTextX, 0.1f);
    EXPECT_FLOAT_EQ(d.mTextWidth, 0.5f);
    EXPECT_FLOAT_EQ(d.mTextY, 0.1f);
    EXPECT_FLOAT_EQ(d.mTextHeight, 0.5f);
    EXPECT_EQ(d.GetTextBox(), juce::Rectangle<int>(20, 10, 100, 50));

    EXPECT_EQ(ReadDrawable(Element(R"(text="x")")).mDrawable->mJustification, 36);
    // A number is taken as the flag value itself, so 0 stays 0 and does not fall back to the
    // centred default.
    EXPECT_EQ(ReadDrawable(Element(R"(text="x" text-justify="0")")).mDrawable->mJustification, 0);
    EXPECT_EQ(ReadDrawable(Element(R"(text="x" text-justify="2")")).mDrawable->mJustification, 2);
    // "uppercase" counts by its presence.
    EXPECT_EQ(ReadDrawable(Element(R"(uppercase="0")")).mDrawable->mTextCase, ZDrawable::kTextCaseUpper);
    EXPECT_EQ(ReadDrawable(Element("")).mDrawable->mTextCase, ZDrawable::kTextCaseAsIs);
}

TEST(DrawableReader, TextBoxReachesTheDrawableEdges)
{
    // A zero text width ends the box at the drawable's right edge, whatever its offset.
    ReadDrawable read(Element(R"(x="50" w="100" text-x="10" text-y="5")"));
    // The box starts at 50 + 10 = 60 and ends at the drawable's right edge, 150, which leaves 90
    // pixels. Downwards 100 - 5 leaves 95.
    EXPECT_EQ(read.mDrawable->GetTextBox(), juce::Rectangle<int>(60, 5, 90, 95));
    // With a drawable half as wide as its parent a 100-pixel text width gives a 50-pixel box.
    ReadDrawable half(Element(R"(w="100" text-w="100")"));
    // The width is stored as 100 / 200 = 0.5 of the parent but applied to the drawable's own 100
    // pixels. The offset in the case above is not reduced this way: its 10 pixels stay 10.
    EXPECT_EQ(half.mDrawable->GetTextBox().getWidth(), 50);
}

// Covers fitted and multi-line text, spacing and rotation, including which attribute wins when two
// compete and which are read just in the company of another.
TEST(DrawableReader, Layout)
{
    const auto read = [](const std::string& attributes) { return ReadDrawable(Element(attributes)); };
    ReadDrawable fitted = read(R"(text-fitted="1" fitted-max-lines="2.7" fitted-horizontal-squeeze="0.5")");
    EXPECT_TRUE(fitted.mDrawable->mFitted);
    // The fraction is cut off, not rounded: 2.7 lines become 2. A negative count, tested below,
    // turns into 1000.
    EXPECT_EQ(fitted.mDrawable->mFittedMaxLines, 2);
    EXPECT_FLOAT_EQ(fitted.mDrawable->mFittedHorizontalSqueeze, 0.5f);
    EXPECT_EQ(read(R"(text-fitted="1" fitted-max-lines="-3")").mDrawable->mFittedMaxLines, 1000);
    ReadDrawable multiline = read(R"(text-multiline="1")");
    EXPECT_TRUE(multiline.mDrawable->mMultiline);
    // Both given: only the multi-line setting applies.
    ReadDrawable both = read(R"(text-multiline="0" text-fitted="1")");
    EXPECT_EQ(both.mError, "");
    EXPECT_FALSE(both.mDrawable->mFitted);
    EXPECT_FALSE(both.mDrawable->mMultiline);
    EXPECT_TRUE(read(R"(text-glow="1")").mDrawable->mTextGlow);
    EXPECT_FALSE(read(R"(text-display="0")").mDrawable->mTextDisplay);
    EXPECT_FLOAT_EQ(read(R"(text-spacing="0.1")").mDrawable->mTextSpacing, 0.1f);
    EXPECT_FLOAT_EQ(read(R"(text-spacing="2000000")").mDrawable->mTextSpacing, 2.0e6f) << "no pixel bound";
    {
        // Read again without the attribute: no spacing, not the earlier one.
        ReadDrawable spaced = read(R"(text-spacing="0.1")");
        Xml plain(Element(R"(text-glow="1")"));
        // Reads a second element into a drawable that already has a spacing. A missing
        // text-spacing must reset the field to 0, so what a drawable shows does not depend on what
        // was read into it before.
        ZDrawable::GetDrawableAttribute(plain.Root, *spaced.mDrawable, spaced.mContext, false);
        EXPECT_FLOAT_EQ(spaced.mDrawable->mTextSpacing, 0.0f);
        EXPECT_TRUE(spaced.mDrawable->mTextGlow);
    }
    // Spacing is free of the million-pixel bound, but the value still has to fit a float, whose
    // largest value is about 3.4e38; this product is larger.
    EXPECT_NE(read(R"(text-spacing="1000000000000000000000*1000000000000000000")")
                  .mError.find("attribute text-spacing too big"),
              std::string::npos)
        << read(R"(text-spacing="1000000000000000000000*1000000000000000000")").mError;
    ReadDrawable rotated = read(R"(text-rotate="90deg" text-rotate-style="left")");
    // The leading number counts and the unit after it is ignored, so 90deg is 90 degrees, stored
    // in radians. Text without a leading number, such as "abc" below, gives 0 and no rotation.
    EXPECT_FLOAT_EQ(rotated.mDrawable->mTextRotation, static_cast<float>(std::numbers::pi / 2));
    EXPECT_EQ(rotated.mDrawable->mTextRotateStyle, 1);
    // The style is read only with a rotation.
    EXPECT_EQ(read(R"(text-rotate-style="nonsense")").mError, "");
    EXPECT_FLOAT_EQ(read(R"(text-rotate="abc")").mDrawable->mTextRotation, 0.0f);
}

// Covers font files, family names, sizes and styles, in a parent of 200 x 40.
TEST(DrawableReader, Fonts)
{
    // Starts from an empty font store, so the result does not depend on fonts that earlier tests
    // loaded.
    CSingleton<JVL::ZFont>::DestroyInstance();
    const auto read = [](const std::string& attributes) { return ReadDrawable(Element(attributes), 200, 40); };
    ReadDrawable inter = read(R"(font="FONT" fontsize="20" bold="1" underline="1" resize-font="0")");
    // Without a constant of that name FONT is taken as a file name, and the error quotes it.
    EXPECT_EQ(inter.mError, "Font FONT not existing on folder fonts/");
    ReadDrawable named(Element(R"(font="FONT" fontsize="20" bold="1" underline="1" resize-font="0")"), 200, 40);
    // Once the constant is set, the same element resolves to a font file. The family name checked
    // below comes from inside that file, not from its name.
    named.mContext.mStringConstants["FONT"] = "Inter-Regular.ttf";
    ZDrawable::GetDrawableAttribute(named.mXml.Root, *named.mDrawable, named.mContext, false);
    const ZDrawable& d = *named.mDrawable;
    EXPECT_EQ(d.mFont.getTypefaceName(), "Inter");
    EXPECT_TRUE(d.mFont.isBold());
    EXPECT_TRUE(d.mFont.isUnderlined());
    EXPECT_NEAR(d.mFont.getHeightInPoints(), 20.0f, 1e-3);
    EXPECT_FALSE(d.mResizeFont);

    // Without any font attribute "resize-font" is not read and the font stays.
    ReadDrawable untouched = read(R"(resize-font="0")");
    EXPECT_TRUE(untouched.mDrawable->mResizeFont);
    EXPECT_FLOAT_EQ(untouched.mDrawable->mFont.getHeight(), 15.0f);
    // A size alone starts from the default font.
    ReadDrawable sized = read(R"(fontsize="10")");
    EXPECT_NEAR(sized.mDrawable->mFont.getHeightInPoints(), 10.0f, 1e-3);
    // A family name instead of a file name. It is accepted with bold="0", and italic is set
    // independently of bold.
    ReadDrawable plain = read(R"(font="DejaVu Sans" bold="0" italic="1")");
    EXPECT_FALSE(plain.mDrawable->mFont.isBold());
    EXPECT_TRUE(plain.mDrawable->mFont.isItalic());
}

namespace
{
// The full text of the error, with the location CException adds.
std::string FullErrorOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return std::string();
}
} // namespace

// The reader raises the missing bold style itself; the declared attribute goes through SetBold.
TEST(DrawableReader, AMissingBoldStyleIsTheReadersError)
{
    Xml xml(Element(R"(font="Veloran.ttf" bold="1")"));
    Context context;
    // Built by hand instead of through ReadDrawable, because mError lacks the location, and the
    // location is what tells the two sources of the error apart.
    ZDrawable drawable("panel");
    drawable.ResizeDrawable(200, 40);
    const std::string error = FullErrorOf([&] { ZDrawable::GetDrawableAttribute(xml.Root, drawable, context, false); });
    // Searching backwards from position 0 can match at the very start or nowhere, so this tests
    // for a prefix. The prefix stops at the colon after the function name and leaves what follows
    // open.
    EXPECT_EQ(error.rfind("Component: panel, bold type not available for the following font : Veloran<Regular> "
                          "Available: [](Veloran::JuceVeloranLib::ZDrawable::GetDrawableAttribute:",
                          0),
              0u)
        << error;

    ZDrawable icons("icons");
    icons.ResizeDrawable(40, 40);
    // The font must be set before bold, since the bold style is looked up for the font the
    // drawable has at that moment.
    icons.SetAttribute("font", JVL::AttributeValue("Veloran.ttf"));
    const std::string declared = FullErrorOf([&] { icons.SetAttribute("bold", JVL::AttributeValue(true)); });
    EXPECT_NE(declared.find("(Veloran::JuceVeloranLib::SetBold:"), std::string::npos) << declared;
}

// "bold" = "0" clears the flag of a bold font even when its family lists no bold style.
TEST(DrawableReader, BoldZeroClearsBoldOfAnyTypeface)
{
    // DejaVu Sans Bold renamed to a family the machine does not have.
    std::string bytes;
    {
        std::ifstream file(ContentDir() + "fonts/DejaVuSans-Bold.ttf", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(bytes.empty());
    // Both names are 11 characters long, so replacing one with the other keeps the file's length
    // and the offsets of its tables. The search resumes behind the inserted text.
    const auto rename = [&](const std::string& from, const std::string& to) {
        for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
            bytes.replace(at, from.size(), to);
    };
    // Font files may store names in UTF-16 with the high byte first, which for ASCII letters is a
    // zero byte before each character. The plain search cannot find those, so the renaming is done
    // in both forms.
    const auto utf16 = [](const std::string& text) {
        std::string wide;
        for (char c : text)
            wide += std::string(1, '\0') + c;
        return wide;
    };
    rename("DejaVu Sans", "Zyxwvu Sans");
    rename(utf16("DejaVu Sans"), utf16("Zyxwvu Sans"));
    logtest::TempDir folder;
    logtest::WriteFile(folder / "fonts/Zyxwvu-Bold.ttf", bytes);
    // Declared after the temporary folder and so destroyed before it: the resources path is
    // switched back while the folder still exists.
    ScopedResourcesFolder resources(folder.Path() + "/");
    // Comes after the switch of folders, so the next use of ZFont builds a new instance that looks
    // in the temporary folder.
    CSingleton<JVL::ZFont>::DestroyInstance();

    ReadDrawable heavy(Element(R"(font="Zyxwvu-Bold.ttf")"), 200, 40);
    ASSERT_EQ(heavy.mError, "");
    ASSERT_EQ(heavy.mDrawable->mFont.getTypefaceName(), "Zyxwvu Sans");
    ASSERT_TRUE(heavy.mDrawable->mFont.isBold()) << "the file's own style";
    // The premise of the test: the system lists no style for the family, so bold cannot be cleared
    // by choosing another listed style.
    ASSERT_TRUE(juce::Font::findAllTypefaceStyles("Zyxwvu Sans").isEmpty());

    ReadDrawable cleared(Element(R"(font="Zyxwvu-Bold.ttf" bold="0")"), 200, 40);
    EXPECT_EQ(cleared.mError, "");
    EXPECT_FALSE(cleared.mDrawable->mFont.isBold());
    // Drops the renamed font, so later tests start with a ZFont that knows nothing of the
    // temporary folder.
    CSingleton<JVL::ZFont>::DestroyInstance();
}

// Covers what turns a border on, how its sizes are scaled and how its sides are coded.
TEST(DrawableReader, Borders)
{
    const auto read = [](const std::string& attributes) { return ReadDrawable(Element(attributes)); };
    // A border colour alone turns the border on with one pixel.
    ReadDrawable colour = read(R"(border-color="red")");
    EXPECT_TRUE(colour.mDrawable->mBorder);
    EXPECT_FLOAT_EQ(colour.mDrawable->GetBorderThicknessPixels(), 1.0f);
    // The drawable measures 100 x 100 here, so 4 pixels are stored as 4 / 100 = 0.04 and turned
    // back into 4 on request. With border-resize="0", tested next, the field keeps the plain 4
    // pixels.
    ReadDrawable thick = read(R"(w="100" border-thickness="4")");
    EXPECT_TRUE(thick.mDrawable->mBorder);
    EXPECT_FLOAT_EQ(thick.mDrawable->mBorderThickness, 0.04f);
    EXPECT_FLOAT_EQ(thick.mDrawable->GetBorderThicknessPixels(), 4.0f);
    ReadDrawable pixels = read(R"(w="100" border-thickness="4" border-resize="0")");
    EXPECT_FLOAT_EQ(pixels.mDrawable->mBorderThickness, 4.0f);
    ReadDrawable constantResize(Element(R"(border="1" border-resize="OFF")"));
    // The attribute may name a constant, and 0.2 counts as 0, so resizing is off. A literal other
    // than 0 or 1 is refused, as BadValuesAreRefused shows.
    constantResize.mContext.mNumericConstants["OFF"] = 0.2;
    ZDrawable::GetDrawableAttribute(constantResize.mXml.Root, *constantResize.mDrawable, constantResize.mContext,
                                    false);
    EXPECT_FALSE(constantResize.mDrawable->mBorderResize);
    // Sides are bits: "tb" sets two of them, 1 + 2, and "1" sets the four together, 15.
    EXPECT_EQ(read(R"(border-style="tb")").mDrawable->mBorderSides, 3);
    EXPECT_EQ(read(R"(border-style="1")").mDrawable->mBorderSides, 15);
    // A negative dash length becomes -1 whatever its size, while 20 pixels in a 200-pixel-wide
    // drawable become 0.1.
    EXPECT_FLOAT_EQ(read(R"(border-dash-length="-5")").mDrawable->mBorderDashLength, -1.0f);
    EXPECT_FLOAT_EQ(read(R"(border-dash-length="20")").mDrawable->mBorderDashLength, 0.1f);
    EXPECT_TRUE(read(R"(border-gradient="1")").mDrawable->mBorderGradientOn);
    // The offset is stored as given and not as a fraction, unlike the thickness.
    EXPECT_FLOAT_EQ(read(R"(border-offset="1.5")").mDrawable->mBorderOffset, 1.5f);
    // The border flag read first is overridden by a later colour.
    EXPECT_TRUE(read(R"(border="0" border-color="red")").mDrawable->mBorder);
}

// Covers the named shadow styles, the corner flags and how a corner size acts on them.
TEST(DrawableReader, InnerShadowsAndCorners)
{
    const auto read = [](const std::string& attributes) { return ReadDrawable(Element(attributes)); };
    EXPECT_EQ(read(R"(inner-shadow="backlight")").mDrawable->mInnerShadowStyle, 1);
    EXPECT_EQ(read(R"(inner-shadow="linear-backlight")").mDrawable->mInnerShadowStyle, 2);
    EXPECT_EQ(read(R"(inner-shadow="top-shadow")").mDrawable->mInnerShadowStyle, 3);
    EXPECT_EQ(read(R"(inner-shadow="downpos")").mDrawable->mInnerShadowStyle, 0);
    // Another letter case is silently style 0.
    EXPECT_EQ(read(R"(inner-shadow="Backlight")").mDrawable->mInnerShadowStyle, 0);
    EXPECT_EQ(read(R"(inner-shadow-color="red")").mDrawable->mInnerShadowColour, juce::Colours::red);
    // Stored as 3, not divided by the drawable's size as the corner size below is.
    EXPECT_FLOAT_EQ(read(R"(inner-shadow-radius="3")").mDrawable->mInnerShadowRadius, 3.0f);

    EXPECT_EQ(read(R"(rounded-corners="1")").mDrawable->mRoundedCorners, 15);
    // A number other than 1 rounds no corner and raises no error, whereas a word with unknown
    // letters is refused.
    EXPECT_EQ(read(R"(rounded-corners="2")").mDrawable->mRoundedCorners, 0);
    // The flags add up: t is 1 and l is 4, so "tl" gives 5.
    EXPECT_EQ(read(R"(rounded-corners="tl")").mDrawable->mRoundedCorners, 5);
    ReadDrawable sized = read(R"(w="100" rounded-corners-size="10")");
    EXPECT_EQ(sized.mDrawable->mRoundedCorners, 15) << "a size alone rounds every corner";
    EXPECT_FLOAT_EQ(sized.mDrawable->mCornerSize, 0.1f);
    // Flags given in the element win; a size sets the four corners just when no flags are there.
    EXPECT_EQ(read(R"(rounded-corners="t" rounded-corners-size="10")").mDrawable->mRoundedCorners, 1);
    EXPECT_FALSE(read(R"(border-bottom="0")").mDrawable->mBorderBottom);
    EXPECT_TRUE(read("").mDrawable->mBorderBottom);
}

// Reads a background gradient, border gradient settings and the outline in one element, and checks
// that the attributes read are recorded by name.
TEST(DrawableReader, GradientsAndOutline)
{
    Context context;
    Xml xml(Element(R"(gradient-color="0,red;1,blue" gradient-direction="right" border-gradient-size="0.5"
        border-radial-gradient="1" grad-down="1" grad-outline-color="white" grad-vertical-outline="1")"));
    // Has to be set before the read, because names are recorded while the attributes are read.
    context.mRecordUsedComponents = true;
    ZDrawable d = SizedDrawable("panel", 200, 100);
    ZDrawable::GetDrawableAttribute(xml.Root, d, context, false);
    ASSERT_EQ(d.mBackgroundGradient.mStops.size(), 2u);
    EXPECT_EQ(d.mBackgroundGradient.mStops[0].mColour, juce::Colours::red);
    // "right" runs from (0, 0) to (1, 0), in fractions of the area, so the gradient changes across
    // and not downwards.
    EXPECT_EQ(d.mBackgroundGradient.mDirection, (JVL::GradientDirection{0, 0, 1, 0}));
    EXPECT_FLOAT_EQ(d.mBorderGradient.mSize, 0.5f);
    EXPECT_TRUE(d.mBorderGradient.mRadial);
    // Size and radial mode are read although no border gradient colours are given; the list of
    // stops stays empty.
    EXPECT_TRUE(d.mBorderGradient.mStops.empty());
    EXPECT_TRUE(d.mGradientDown);
    EXPECT_EQ(d.mGradientOutlineColour, juce::Colours::white);
    EXPECT_TRUE(d.mGradientVerticalOutline);
    EXPECT_EQ(context.mUsedComponents.count("grad-outline-color"), 1u);
}

TEST(DrawableReader, StylesSupplyMissingAttributes)
{
    Xml styles(R"(<style title="panelstyle" bg-color="blue" border-thickness="2" text="from style"/>)");
    ReadDrawable read(Element(R"(predefined-style="panelstyle" text="own")"));
    // The constructor's read could not find this style yet, so the element is read again once the
    // style is registered.
    read.mContext.mPredefinedStyles["panelstyle"] = styles.Root;
    ZDrawable::GetDrawableAttribute(read.mXml.Root, *read.mDrawable, read.mContext, false);
    EXPECT_EQ(read.mDrawable->mBackgroundColour, juce::Colours::blue);
    // The thickness in the style turns the border on just as one in the element would. The text
    // checked next shows that an attribute of the element goes before the style's.
    EXPECT_TRUE(read.mDrawable->mBorder);
    EXPECT_EQ(read.mDrawable->GetText(), "own");
}

// Drawables are leaves: whatever an element holds inside is not read, so
// deep nesting costs nothing.
TEST(DrawableReader, NestedElementsAreNotRead)
{
    // The inner colour is no valid colour, so reading a single inner element would put an error
    // into mError. An empty error and a red background show that the outer element alone was read.
    std::string text = "<drawable title=\"panel\" bg-color=\"red\">";
    for (int i = 0; i < 200; ++i)
        text += "<drawable title=\"inner\" bg-color=\"nocolour\">";
    for (int i = 0; i < 200; ++i)
        text += "</drawable>";
    text += "</drawable>";
    ReadDrawable read(text);
    EXPECT_EQ(read.mError, "");
    EXPECT_EQ(read.mDrawable->mBackgroundColour, juce::Colours::red);
}

TEST(DrawableReader, HexColourOfWidgets)
{
    // Six digits leave alpha at 0, so the result is fully transparent; eight digits carry the
    // alpha first. "none" gives white with alpha 0 and no error.
    EXPECT_EQ(ZDrawable::ParseHexColour("FF0000").getARGB(), 0x00FF0000u);
    EXPECT_EQ(ZDrawable::ParseHexColour("FFFF0000"), juce::Colours::red);
    EXPECT_EQ(ZDrawable::ParseHexColour("none").getARGB(), 0x00FFFFFFu);
}
