/*
 * Checks the named colours, the reading of colour texts and attributes, the font cache and the
 * sharing of typefaces. Failures are observed in two ways: AnyMessageOf gives the text of a thrown
 * exception, and ChannelLog counts logged messages. The font cache, the look-and-feel and the
 * resources folder are reached through singletons, so the tests destroy instances or set the
 * folder again to keep one test's state out of the next. Several tests destroy an instance halfway
 * through, to act out one GUI closing and another opening.
 */
#include "GraphicsTestSupport.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"
#include "juceveloranlib/src/graphics/tests/Inside.h"

#include <fstream>

using namespace GraphicsTest;
using JVL::ZColour;
using JVL::ZFont;
using Veloran::Inside;

// ---------------------------------------------------------------------------
// Named colours

TEST(ZColourTest, TheTwentyOneDefaults)
{
    const ZColour colours;
    // The sizes are compared as well, so adding a default colour without listing it here fails the
    // test, as does removing one.
    const std::map<std::string, juce::uint32> expected = {
        {"combobox-text", 0xFFFFFFFF},
        {"combobox-bg", 0xFF050505},
        {"popupmenu-bg", 0xFF2E3033},
        {"popupmenu-active-bg", 0xFF1B1C1F},
        {"popupmenu-text", 0xFFF0F0F0},
        {"popupmenu-active-text", 0xFFFFFFFF},
        {"scrollbar-bg", 0x00FFFFFF},
        {"scrollbar-thumb", 0xFF878584},
        {"label-passive", 0xFF7AACDE},
        {"label-active-blue", 0xFFBFDFFF},
        {"label-active-orange", 0xFFFF9900},
        {"bg-darkblue", 0xFF0F1D2A},
        {"flint-darkgrey", 0xFF1A1A1A},
        {"flint-grey", 0xFFD1D1D1},
        {"flint-blue", 0xFF008FF7},
        {"sc-default-text", 0xFF000000},
        {"sc-hover", 0x00FFFFFF},
        {"window-bg", 0xFF27272D},
        {"window-title-text", 0xFFB3B3B3},
        {"window-title-text-inactive", 0xFFB3B3B3},
        {"window-title-bg", 0xFF111015},
    };
    ASSERT_EQ(Inside(colours).GetColours().size(), expected.size());
    for (const auto& [name, argb] : expected)
        EXPECT_EQ(colours.GetColour(name).getARGB(), argb) << name;
}

TEST(ZColourTest, UnknownNamesAreRedAndLoggedEveryTime)
{
    ChannelLog log;
    ZColour colours;
    EXPECT_EQ(colours.GetColour("nope").getARGB(), 0xFFFF0000u);
    EXPECT_EQ(colours.GetColour("nope").getARGB(), 0xFFFF0000u);
    // Two lookups give two messages, so a missing name isn't remembered as already reported.
    EXPECT_EQ(log.Count("Colour nope not found."), 2);
    // Reading an unknown name falls back to red, but setting one throws: new names can't be added
    // this way.
    EXPECT_EQ(AnyMessageOf([&] { colours.SetColour("nope", juce::Colours::blue); }), "Colour nope not defined.");
    colours.SetColour("window-bg", juce::Colours::blue);
    EXPECT_EQ(colours.GetColour("window-bg"), juce::Colours::blue);
    // Still 21, so neither the failed lookups nor the refused assignment left an entry behind.
    EXPECT_EQ(Inside(colours).GetColours().size(), 21u);
}

// The toolkit's colour names, and everything else of a colour text.
TEST(ZColourTest, ColourTexts)
{
    Context context;
    context.mColourConstants = {{"MYCOL", 0xFF102030u}};
    // ACCENT names another constant, so it takes two steps to reach FF102030. GREEN_HEX leads to
    // plain digits instead, which are then read as a colour.
    context.mStringConstants = {{"ACCENT", "MYCOL"}, {"GREEN_HEX", "00FF00"}};
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Toolkit names are accepted as "red" or "Red", but "White" is refused while "white" passes,
    // so case isn't ignored in general. Six digits get the alpha FF. The part after the slash sets
    // the alpha in percent: half of 255 rounds to 128, hexadecimal 80, so ACCENT/50 gives
    // 80102030. A toolkit name can't take that suffix.
    const Case cases[] = {
        {"red", "FFFF0000"},
        {"Red", "FFFF0000"},
        {"  red  ", "FFFF0000"},
        {"cornflowerblue", "FF6495ED"},
        {"aliceblue", "FFF0F8FF"},
        {"white", "FFFFFFFF"},
        {"White", "Attribute color malformed White"},
        {"#FF0000", "Attribute color malformed #FF0000"},
        {"0xFF0000", "FFFF0000"},
        {"80FF0000", "80FF0000"},
        {"MYCOL", "FF102030"},
        {"ACCENT/50", "80102030"},
        {"GREEN_HEX", "FF00FF00"},
        {"red/50", "red is not a valid color constant name."},
        {"GGGGGG", "invalid stoul argument"},
    };
    for (const Case& c : cases)
    {
        // A successful colour is thrown as an exception on purpose: AnyMessageOf returns the
        // message, so results and refusals end up as one text to compare.
        const std::string outcome = AnyMessageOf([&] {
            throw std::runtime_error(ZColour::ColourFromString(context, c.text).toDisplayString(true).toStdString());
        });
        EXPECT_EQ(outcome, c.expected) << c.text;
    }
    // The builder context's reader is the same.
    EXPECT_EQ(UI::ColourFromString(context, "cornflowerblue"), 0xFF6495EDu);
}

TEST(ZColourTest, AttributeReaders)
{
    // c1 stands on the element, c2 only in the style and c3 in neither, which covers the three
    // ways a lookup can end.
    Xml xml(R"(<knob c1="red" predefined-style="s"/>)");
    Xml styleXml(R"(<style c2="blue"/>)");
    Context context;
    // A null attribute is answered with an exception, so callers have to check that the attribute
    // exists first.
    EXPECT_EQ(AnyMessageOf([&] { ZColour::ColourFromAttribute(nullptr, context); }),
              "Attribute color empty - should be tested before calling function");
    EXPECT_EQ(ZColour::GetColourAttribute("c1", xml.Root, styleXml.Root, context, "knob"), juce::Colours::red);
    // Absent from the element, so the style provides it.
    EXPECT_EQ(ZColour::GetColourAttribute("c2", xml.Root, styleXml.Root, context, "knob"), juce::Colours::blue);
    EXPECT_EQ(AnyMessageOf([&] { ZColour::GetColourAttribute("c3", xml.Root, styleXml.Root, context, "knob"); }),
              "knob: Attribute (c3) required not defined");
    // The style may be null. An empty widget name also drops the "knob: " prefix from the message.
    EXPECT_EQ(AnyMessageOf([&] { ZColour::GetColourAttribute("c3", xml.Root, nullptr, context, ""); }),
              "Attribute (c3) required not defined");
}

// ---------------------------------------------------------------------------
// Fonts

namespace
{
// A fresh font cache for each test.
struct FontTest : testing::Test
{
    // Also run before the test, as an earlier test outside this fixture may have left a cache
    // behind.
    void SetUp() override { CSingleton<ZFont>::DestroyInstance(); }
    void TearDown() override
    {
        CSingleton<ZFont>::DestroyInstance();
        // Some tests point the resources at a temporary folder. Without this, later tests would
        // look for their fonts there.
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(ContentDir());
    }
    // Asks for the singleton on each call, because tests destroy it midway and a stored reference
    // would then dangle.
    ZFont& Fonts() { return *CSingleton<ZFont>::GetInstance(); }
};
} // namespace

TEST_F(FontTest, InstalledFamiliesAndPlaceholders)
{
    ChannelLog log;
    const juce::Font dejaVu = Fonts().GetFont("DejaVu Sans");
    EXPECT_EQ(dejaVu.getTypefaceName(), "DejaVu Sans");
    // No size is passed to GetFont, so this is the height callers get unless they change it.
    EXPECT_FLOAT_EQ(dejaVu.getHeight(), 14.0f);
    EXPECT_EQ(Fonts().GetFont("<Sans-Serif>").getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_TRUE(Fonts().GetSystemFontNames().contains("<Monospaced>"));
    // Installed families and placeholders are answered without the message that precedes a search
    // in the fonts folder.
    EXPECT_EQ(log.Count("not available on the system"), 0);
    EXPECT_EQ(Fonts().GetRequestedName(dejaVu), "DejaVu Sans");
    // Names are compared exactly: another case is looked for as a file and is missing.
    EXPECT_EQ(AnyMessageOf([&] { Fonts().GetFont("dejavu sans"); }), "Font dejavu sans not existing on folder fonts/");
}

TEST_F(FontTest, ShippedFontsLoadOnceAndAnswerTheirFileName)
{
    ChannelLog log;
    const juce::Font inter = Fonts().GetFont("Inter-Regular.ttf");
    EXPECT_EQ(inter.getTypefaceName(), "Inter");
    EXPECT_EQ(inter.getTypefacePtr()->getName(), "Inter");
    const juce::Font again = Fonts().GetFont("Inter-Regular.ttf");
    EXPECT_EQ(again.getTypefacePtr().get(), inter.getTypefacePtr().get()) << "the file is read once";
    // One message for two requests: the second is answered from the cache.
    EXPECT_EQ(log.Count("Font Inter-Regular.ttf not available on the system"), 1);
    EXPECT_EQ(Fonts().GetRequestedName(inter), "Inter-Regular.ttf");
    // The cache maps the typeface's own name back to the file name, which is how a font made from
    // a file can report what was asked for.
    EXPECT_EQ(Inside(Fonts()).GetTypefaceNames().at("Inter"), "Inter-Regular.ttf");

    const juce::Font icons = Fonts().GetFont("Veloran.ttf");
    EXPECT_EQ(icons.getTypefaceName(), "Veloran");
    // The close glyph of the generated icon font has an outline.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(icons, juce::String::charToString(static_cast<juce::juce_wchar>(0xE905)), 0.0f, 0.0f);
    juce::Path close;
    glyphs.createPath(close);
    EXPECT_FALSE(close.isEmpty());
    EXPECT_EQ(Fonts().GetFont("fontawesome-webfont.ttf").getTypefaceName(), "FontAwesome");
}

namespace
{
// The outline that the font gives one character, as text: equal texts are the same glyph.
std::string Outline(const juce::Font& font, juce::juce_wchar character)
{
    // Laid out at the origin so that position doesn't enter the text. Height still does, so only
    // fonts of equal height can be compared.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, juce::String::charToString(character), 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath(path);
    return path.toString().toStdString();
}
} // namespace

// The content's symbol font is the packaged one with the modulation panels'
// icons added: each has an outline of its own, not the missing-glyph box, and
// every packaged glyph is drawn as before.
TEST_F(FontTest, TheSymbolFontAddsThePanelsIconsToEveryPackagedGlyph)
{
    // Both fonts in this test are set to height 100, as the outlines would differ in scale
    // otherwise.
    const juce::Font symbols = Fonts().GetFont("fontawesome-webfont.ttf").withHeight(100.0f);
    // Stops here if the font failed to load, since the fallback font's glyphs would make the rest
    // meaningless.
    ASSERT_EQ(symbols.getTypefaceName(), "FontAwesome");
    // A plane-16 code point: no font of the content maps one.
    const std::string missing = Outline(symbols, 0x10FFFD);
    for (const juce::juce_wchar icon : {0xE905, 0xE916})
    {
        const std::string outline = Outline(symbols, icon);
        EXPECT_FALSE(outline.empty()) << std::hex << static_cast<int>(icon);
        EXPECT_NE(outline, missing) << std::hex << static_cast<int>(icon);
    }
    // Rules out that both code points were given the same drawing.
    EXPECT_NE(Outline(symbols, 0xE905), Outline(symbols, 0xE916));

    juce::MemoryBlock data;
    ASSERT_TRUE(juce::File(VELORAN_SYMBOL_FONT_SOURCE).loadFileAsData(data));
    const juce::Font packaged =
        juce::Font(juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize())).withHeight(100.0f);
    // Confirms the starting point: in the packaged font the icon draws the same as a character it
    // doesn't have.
    ASSERT_EQ(Outline(packaged, 0xE905), Outline(packaged, 0x10FFFD)) << "the packaged font lacks the icon";
    // The blocks where the packaged font maps its characters (700 of them).
    int compared = 0;
    // The end of each pair is excluded, so the first block covers 0x20 to 0xFF.
    for (const auto& [first, end] : {std::pair{0x20, 0x100}, {0x2100, 0x2300}, {0xF000, 0xF600}})
        for (juce::juce_wchar c = first; c < end; ++c)
        {
            const std::string before = Outline(packaged, c);
            // Skips characters that the packaged font doesn't map. The missing-glyph outline was
            // taken from the other font, so this relies on both drawing the same one.
            if (before == missing)
                continue;
            ++compared;
            // An assertion, so the first changed glyph ends the test instead of hundreds being
            // reported.
            ASSERT_EQ(Outline(symbols, c), before) << std::hex << static_cast<int>(c);
        }
    // Without this the loop would also pass if it had skipped everything.
    EXPECT_GT(compared, 650) << "the packaged font's glyphs were compared";
}

// A failed load is not remembered: each request searches and logs again.
TEST_F(FontTest, MissingFontsThrowAndAreLoggedEachTime)
{
    {
        // The block ends this log before another one is opened on a different channel.
        ChannelLog log;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(AnyMessageOf([&] { Fonts().GetFont("Missing.ttf"); }),
                      "Font Missing.ttf not existing on folder fonts/");
        EXPECT_EQ(log.Count("Font Missing.ttf not available on the system"), 3);
    }
    ChannelLog search("description");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(AnyMessageOf([&] { Fonts().GetFont("Missing.ttf"); }),
                  "Font Missing.ttf not existing on folder fonts/");
    EXPECT_EQ(search.Count("fonts/Missing.ttf"), 2) << "the search reports the missing file each time";
}

TEST_F(FontTest, NamesThatLeaveTheFontsFolderAreRefused)
{
    logtest::TempDir folder;
    // Lands next to the fonts folder, so the name "../secret.ttf" below leads to a file that was
    // written. Its refusal then can't be put down to a missing file.
    logtest::WriteFile(folder / "fonts/../secret.ttf", "x");
    logtest::WriteFile(folder / "fonts/inside.ttf", "x");
    CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(folder.Path() + "/");
    // The refused names get the same message as a font that doesn't exist, including ".." and the
    // empty name.
    for (const char* name : {"../secret.ttf", "/etc/passwd", "sub/inside.ttf", "..", ""})
        EXPECT_EQ(AnyMessageOf([&] { Fonts().GetFont(name); }),
                  std::string("Font ") + name + " not existing on folder fonts/")
            << name;
}

TEST_F(FontTest, AFileThatIsNoFontGivesTheDefaultFontAndIsLoggedEachTime)
{
    logtest::TempDir folder;
    logtest::WriteFile(folder / "fonts/Broken.ttf", "this is no font");
    CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(folder.Path() + "/");
    ChannelLog log;
    const juce::Font first = Fonts().GetFont("Broken.ttf");
    // A file that exists but can't be parsed gives the default font, whereas a missing file
    // throws.
    EXPECT_EQ(first.getTypefaceName(), juce::Font().getTypefaceName());
    EXPECT_EQ(Fonts().GetFont("Broken.ttf").getTypefaceName(), juce::Font().getTypefaceName());
    // Both messages appear twice, so the second request tried the file again instead of reusing
    // the failure.
    EXPECT_EQ(log.Count("Font Broken.ttf could not be loaded."), 2);
    EXPECT_EQ(log.Count("Font Broken.ttf not available on the system"), 2);
    EXPECT_EQ(Inside(Fonts()).GetTypefaceNames().count(""), 0u) << "nothing is cached for it";
}

namespace
{
std::string ReadBytes(const std::string& path)
{
    // Binary mode, since a translation of line ends would damage a font on platforms that do it.
    std::ifstream file(path, std::ios::binary);
    // These iterators read raw bytes, so white space and zero bytes are kept. A file that can't be
    // opened gives an empty string.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
} // namespace

// A font file's typeface outlives the GUI that loaded it: the next GUI's
// cache reads the file's identity again and reuses the typeface, with the
// glyphs it learnt, until the file changes (a font's first glyphs cost a
// fresh instance's editor most of its first frame otherwise).
TEST_F(FontTest, ALaterCacheReusesAFilesTypefaceUntilTheFileChanges)
{
    logtest::TempDir folder;
    const std::string path = folder.Path() + "/fonts/Shipped.ttf";
    logtest::WriteFile(folder / "fonts/Shipped.ttf", "this is no font yet");
    CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(folder.Path() + "/");
    // The first cache sees contents that are no font, so the steps below also show that this
    // failure isn't carried over to the next cache.
    EXPECT_EQ(Fonts().GetFont("Shipped.ttf").getTypefaceName(), juce::Font().getTypefaceName());

    // A file that failed is read again by the next cache.
    CSingleton<ZFont>::DestroyInstance();
    logtest::WriteFile(folder / "fonts/Shipped.ttf", ReadBytes(ContentDir() + "fonts/Inter-Regular.ttf"));
    // Holding the pointer keeps the typeface alive, so the address compared further down can't
    // belong to a new object that reuses the memory.
    const juce::Typeface::Ptr first = Fonts().GetFont("Shipped.ttf").getTypefacePtr();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getName(), "Inter");

    CSingleton<ZFont>::DestroyInstance();
    EXPECT_EQ(Fonts().GetFont("Shipped.ttf").getTypefacePtr().get(), first.get()) << "the typeface is kept";

    CSingleton<ZFont>::DestroyInstance();
    // The path stays the same and only the contents change, so a typeface remembered by path alone
    // would wrongly come back as Inter.
    logtest::WriteFile(folder / "fonts/Shipped.ttf", ReadBytes(ContentDir() + "fonts/Veloran.ttf"));
    EXPECT_EQ(Fonts().GetFont("Shipped.ttf").getTypefaceName(), "Veloran") << "a changed file is loaded again";
}

// The look-and-feel answers one typeface per installed family and style, and
// the next GUI's look-and-feel the same one.
TEST(TypefaceStoreTest, TheLookAndFeelSharesOneTypefacePerInstalledFamilyAndStyle)
{
    // The two fonts share family and height and differ only in style, so a difference between
    // their typefaces comes from the style.
    const juce::Font plain("DejaVu Sans", 14.0f, juce::Font::plain);
    const juce::Font bold("DejaVu Sans", 14.0f, juce::Font::bold);
    // Declared outside the loop so that the first round's typeface is still referenced when the
    // second look-and-feel is asked.
    juce::Typeface::Ptr kept;
    for (int editor = 0; editor < 2; ++editor)
    {
        // Each editor's look-and-feel is made anew and goes with it.
        CSingleton<JVL::ZLookAndFeel>::DestroyInstance();
        // The reference is valid only until the next round destroys the instance, so it's fetched
        // anew inside the loop.
        JVL::ZLookAndFeel& lookAndFeel = *CSingleton<JVL::ZLookAndFeel>::GetInstance();
        const juce::Typeface::Ptr regular = lookAndFeel.getTypefaceForFont(plain);
        ASSERT_NE(regular, nullptr);
        EXPECT_EQ(regular->getName(), "DejaVu Sans");
        if (kept == nullptr)
            kept = regular;
        // In the first round this compares the typeface with itself. The second round is the real
        // check, as the look-and-feel has been replaced by then.
        EXPECT_EQ(regular.get(), kept.get()) << "editor " << editor;
        const juce::Typeface::Ptr heavy = lookAndFeel.getTypefaceForFont(bold);
        // Bold needs a typeface of its own: a store keyed by family alone would hand back the
        // regular one.
        EXPECT_NE(heavy.get(), regular.get());
        EXPECT_EQ(heavy->getStyle(), "Bold");
    }
    // Leaves no look-and-feel behind for tests that run later in the same process.
    CSingleton<JVL::ZLookAndFeel>::DestroyInstance();
}
