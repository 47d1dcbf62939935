/*
 * Exercises the shared look-and-feel in three ways: reading its XML, following its lifetime as
 * editors open and close, and calling its drawing overrides on off-screen images whose pixels are
 * then checked. Colours pass through two stores. The XML changes the ZColour table, and a finished
 * InitFromXML copies the table into the toolkit's colour ids, which findColour reads. The object
 * is a process-wide singleton, so the tests destroy it around their work to keep one test's
 * colours, constants and fonts out of the next. Pixel checks rely on a transparent starting image,
 * where alpha 0 means nothing was painted.
 */
#include "GraphicsTestSupport.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"
#include "juceveloranlib/src/graphics/tests/Inside.h"

// The look-and-feel's XML, its lifetime across editors and the drawing
// overrides that the standard widgets go through.

using namespace GraphicsTest;
using JVL::ZLookAndFeel;
using Veloran::Inside;

namespace
{
// A fresh look-and-feel, with the colour table it reads from.
struct FreshLookAndFeel
{
    // Destroying at both ends matters: this call drops an instance that earlier code may have
    // left, and the destructor's call keeps this test's changes from leaking into the next one.
    FreshLookAndFeel() { CSingleton<ZLookAndFeel>::DestroyInstance(); }
    ~FreshLookAndFeel() { CSingleton<ZLookAndFeel>::DestroyInstance(); }
    // Access goes through the singleton on each use, so the object is built at the first
    // dereference after the constructor, not by the constructor itself.
    ZLookAndFeel& operator*() const { return *CSingleton<ZLookAndFeel>::GetInstance(); }
    ZLookAndFeel* operator->() const { return CSingleton<ZLookAndFeel>::GetInstance(); }
};

juce::Image Draw(int width, int height, const std::function<void(juce::Graphics&)>& paint)
{
    // The last argument clears the image to transparent, which lets callers tell an unpainted
    // pixel (alpha 0) from a painted one.
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    paint(g);
    return image;
}

// The match is exact and includes alpha, so it suits pixels wholly covered by one flat colour. An
// antialiased edge pixel would fail it.
bool IsColour(const juce::Image& image, int x, int y, juce::uint32 argb)
{
    return image.getPixelAt(x, y).getARGB() == argb;
}

// Brightness is the largest of the three channels. The grey 0x20 used as a box background gives
// 32/255, about 0.13, while white gives 1.0, so 0.8 separates an arrow pixel from its ground and
// still tolerates slight blending.
bool IsBright(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getBrightness() > 0.8f;
}
} // namespace

TEST(LookAndFeelXml, ChildrenChangeColoursConstantsAndToggles)
{
    FreshLookAndFeel lookAndFeel;
    Context context;
    // The constant has to be in the context before the XML is read, because the colour element
    // refers to it. "ACCENT/50" keeps the RGB 112233 and sets the alpha to 50 percent: half of 255
    // rounds to 128, which is 0x80.
    context.mColourConstants["ACCENT"] = 0xFF112233u;
    EXPECT_TRUE(Inside(*lookAndFeel).UsesDefaultToggleButton());
    EXPECT_FLOAT_EQ(lookAndFeel->GetConstant("popupmenu-item-height"), 32.0f);

    Xml xml(R"(<lookandfeel>
      <colour name="popupmenu-bg" value="ACCENT/50"/>
      <constants name="combo-roundedcorner" value="7.5px"/>
      <constants name="popupmenu-item-height" value="abc"/>
      <user_togglebutton ignored="1"/>
      <user_togglebutton/>
    </lookandfeel>)");
    EXPECT_TRUE(lookAndFeel->InitFromXML(xml.Root, context));
    EXPECT_EQ(CSingleton<JVL::ZColour>::GetInstance()->GetColour("popupmenu-bg").getARGB(), 0x80112233u);
    EXPECT_EQ(lookAndFeel->findColour(juce::PopupMenu::backgroundColourId).getARGB(), 0x80112233u)
        << "the toolkit colours are installed again after the children";
    EXPECT_FLOAT_EQ(lookAndFeel->GetConstant("combo-roundedcorner"), 7.5f) << "the leading number";
    EXPECT_FLOAT_EQ(lookAndFeel->GetConstant("popupmenu-item-height"), 0.0f) << "no number reads as 0";
    EXPECT_FALSE(Inside(*lookAndFeel).UsesDefaultToggleButton());
    // Both constants elements replaced values under names that were already in the table, so
    // reading them adds no entry.
    EXPECT_EQ(Inside(*lookAndFeel).GetConstants().size(), 6u);

    // No element: the colours are installed again, and that is all.
    CSingleton<JVL::ZColour>::GetInstance()->SetColour("scrollbar-thumb", juce::Colour(0xFF445566u));
    // A null root counts as success. The thumb colour was changed in the table directly, so the
    // check below shows that this call carried it over to the toolkit's id.
    EXPECT_TRUE(lookAndFeel->InitFromXML(nullptr, context));
    EXPECT_EQ(lookAndFeel->findColour(juce::ScrollBar::thumbColourId).getARGB(), 0xFF445566u);
}

// A host may run with a comma as its decimal separator: the constants' texts
// are read as written whatever the locale.
TEST(LookAndFeelXml, ConstantsIgnoreACommaLocale)
{
    // The message further down asks Active() which locale is in force, so the test also runs, in
    // the C locale, where no comma locale could be set.
    DeclUITest::CommaLocale comma;
    FreshLookAndFeel lookAndFeel;
    Context context;
    // A locale-dependent parser that expects a comma would stop at the point and read 7 and -2.
    // Read as written, the values are 7.5 and -2.25 times 10, which is -22.5.
    Xml xml(R"(<lookandfeel>
      <constants name="combo-roundedcorner" value="7.5px"/>
      <constants name="popupmenu-item-height" value="-2.25e1"/>
    </lookandfeel>)");
    EXPECT_TRUE(lookAndFeel->InitFromXML(xml.Root, context));
    EXPECT_FLOAT_EQ(lookAndFeel->GetConstant("combo-roundedcorner"), 7.5f)
        << (comma.Active() ? "with a comma locale" : "in the C locale");
    EXPECT_FLOAT_EQ(lookAndFeel->GetConstant("popupmenu-item-height"), -22.5f);
}

TEST(LookAndFeelXml, Errors)
{
    struct Case
    {
        const char* mXml;
        const char* mMessage;
    };
    // One case for each way an element can be refused: a missing name, a missing value, a colour
    // that the table lacks, a constant that the constructor did not register, and an unknown node.
    // The last case also shows that node names are case-sensitive, since "colour" is accepted and
    // "Colour" is not.
    const Case cases[] = {
        {R"(<lookandfeel><colour value="red"/></lookandfeel>)", "Attribute (name) required not defined"},
        {R"(<lookandfeel><colour name="popupmenu-bg"/></lookandfeel>)", "Attribute (value) required not defined"},
        {R"(<lookandfeel><colour name="not-a-colour" value="red"/></lookandfeel>)", "Colour not-a-colour not defined."},
        {R"(<lookandfeel><constants name="popupmenu-width" value="3"/></lookandfeel>)",
         "Attribute popupmenu-width not initialized on lookandfeel CTOR"},
        {R"(<lookandfeel><Colour name="popupmenu-bg" value="red"/></lookandfeel>)",
         "[XML] Invalid Node in LookAndFeel: Colour"},
    };
    for (const Case& c : cases)
    {
        // Each case gets its own instance, so what a failed reading leaves behind cannot influence
        // the next case.
        FreshLookAndFeel lookAndFeel;
        Context context;
        Xml xml(c.mXml);
        EXPECT_EQ(MessageOf([&] { lookAndFeel->InitFromXML(xml.Root, context); }), c.mMessage) << c.mXml;
    }

    // The failing child stops the reading: what came before stays in the
    // colour table, while the toolkit colours keep their previous values.
    FreshLookAndFeel lookAndFeel;
    Context context;
    // This is read before the parse, so the last check compares the toolkit's colour with its
    // value from before the failure. The colour element is valid and reaches the table; the
    // unknown node then ends the reading before the table is copied to the toolkit.
    const juce::uint32 before = lookAndFeel->findColour(juce::ComboBox::backgroundColourId).getARGB();
    Xml xml(R"(<lookandfeel><colour name="combobox-bg" value="FF00FF00"/><unknown/></lookandfeel>)");
    EXPECT_FALSE(MessageOf([&] { lookAndFeel->InitFromXML(xml.Root, context); }).empty());
    EXPECT_EQ(CSingleton<JVL::ZColour>::GetInstance()->GetColour("combobox-bg").getARGB(), 0xFF00FF00u);
    EXPECT_EQ(lookAndFeel->findColour(juce::ComboBox::backgroundColourId).getARGB(), before);
}

TEST(LookAndFeelLifetime, FirstEditorInstallsLastEditorRemoves)
{
    CSingleton<ZLookAndFeel>::DestroyInstance();
    // The built-in default has to be noted before the first scope opens, because opening one
    // replaces it. The address is compared again once the scopes are closed.
    juce::LookAndFeel& builtIn = juce::LookAndFeel::getDefaultLookAndFeel();
    ZLookAndFeel* shared = nullptr;
    {
        auto first = std::make_unique<ZLookAndFeel::EditorScope>();
        shared = &first->Get();
        EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), shared);
        // The colour and the image size are changed on purpose, so that state surviving the last
        // editor would show up in the scope opened at the end of the test.
        CSingleton<JVL::ZColour>::GetInstance()->SetColour("flint-blue", juce::Colour(0xFF010203u));
        CSingleton<JVL::VeloranImageManager>::GetInstance()->SetSize("100");
        {
            // An editor opened twice in the process shares the look-and-feel.
            ZLookAndFeel::EditorScope second;
            EXPECT_EQ(&second.Get(), shared);
            EXPECT_EQ(Veloran::TestAccess<ZLookAndFeel::EditorScope>::GetOpenEditorCount(), 2);
        }
        EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), shared) << "one editor is still open";
        EXPECT_TRUE(CSingleton<ZLookAndFeel>::IsCreated());
    }
    // The inner scope only lowered the count from 2 to 1 and left everything in place. Reaching 0
    // puts the built-in default back and destroys the look-and-feel together with the colour, font
    // and image singletons.
    EXPECT_EQ(Veloran::TestAccess<ZLookAndFeel::EditorScope>::GetOpenEditorCount(), 0);
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), &builtIn);
    EXPECT_FALSE(CSingleton<ZLookAndFeel>::IsCreated());
    EXPECT_FALSE(CSingleton<JVL::ZColour>::IsCreated());
    EXPECT_FALSE(CSingleton<JVL::ZFont>::IsCreated());
    EXPECT_FALSE(CSingleton<JVL::VeloranImageManager>::IsCreated());

    // The next editor starts from the built-in colours.
    ZLookAndFeel::EditorScope next;
    // The 0xFF010203 set through the first editor is gone, because the table was destroyed and
    // built anew.
    EXPECT_EQ(CSingleton<JVL::ZColour>::GetInstance()->GetColour("flint-blue").getARGB(), 0xFF008FF7u);
    EXPECT_EQ(Inside(*CSingleton<JVL::VeloranImageManager>::GetInstance()).GetSizeName(), "");
}

TEST(LookAndFeelDrawing, ComboBox)
{
    FreshLookAndFeel lookAndFeel;
    juce::ComboBox box;
    box.setLookAndFeel(&*lookAndFeel);
    box.setSize(60, 20);
    box.setColour(juce::ComboBox::backgroundColourId, juce::Colour(0xFF202020u));
    box.setColour(juce::ComboBox::arrowColourId, juce::Colour(0xFFFFFFFFu));
    // The lambda holds the box by reference, so the second call below sees its disabled state. The
    // button area passed in starts at x = 40, yet the arrow is expected near x = 10.
    const auto paint = [&] {
        return Draw(60, 20,
                    [&](juce::Graphics& g) { lookAndFeel->drawComboBox(g, 60, 20, false, 40, 0, 20, 20, box); });
    };
    const juce::Image enabled = paint();
    // One down triangle from (6, 11) to (14, 11) with its tip at (10, 15).
    EXPECT_TRUE(IsBright(enabled, 10, 12));
    // Row 11 covers y from 11 to 12. The triangle is 8 wide at y = 11 and narrows to 6 at y = 12,
    // from x = 7 to 13. Pixels 7 and 12 are therefore wholly covered, whereas 6 and 13 are partly
    // covered and are left unchecked.
    EXPECT_TRUE(IsBright(enabled, 7, 11));
    EXPECT_TRUE(IsBright(enabled, 12, 11));
    EXPECT_FALSE(IsBright(enabled, 5, 11));
    EXPECT_FALSE(IsBright(enabled, 15, 11));
    EXPECT_TRUE(IsColour(enabled, 10, 8, 0xFF202020u)) << "no up triangle by default";
    EXPECT_TRUE(IsColour(enabled, 10, 16, 0xFF202020u));
    EXPECT_EQ(enabled.getPixelAt(1, 10).getAlpha(), 0) << "the background is inset by 2";
    // Pixel (2, 2) is the first one inside the inset, right in the corner, so rounding leaves it
    // almost transparent.
    EXPECT_LT(enabled.getPixelAt(2, 2).getAlpha(), 40) << "with rounded corners";
    EXPECT_TRUE(IsColour(enabled, 30, 10, 0xFF202020u));

    box.setEnabled(false);
    const juce::Image disabled = paint();
    EXPECT_TRUE(IsColour(disabled, 10, 12, 0xFF202020u)) << "a disabled box has no arrow";
    // The box is detached while the look-and-feel still exists, since a component must not go on
    // referring to one that has been destroyed.
    box.setLookAndFeel(nullptr);
}

TEST(LookAndFeelDrawing, ScrollBar)
{
    FreshLookAndFeel lookAndFeel;
    juce::ScrollBar bar(true);
    bar.setColour(juce::ScrollBar::backgroundColourId, juce::Colour(0xFF0000FFu));
    bar.setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xFFFF0000u));
    EXPECT_EQ(lookAndFeel->getDefaultScrollbarWidth(), 5);
    bar.setSize(5, 100);
    EXPECT_EQ(lookAndFeel->getMinimumScrollbarThumbSize(bar), 10);

    // The thumb starts at 20 with size 0. In that case even the track is left out, so the image
    // stays fully transparent.
    const juce::Image none = Draw(5, 100, [&](juce::Graphics& g) {
        lookAndFeel->drawScrollbar(g, bar, 0, 0, 5, 100, true, 20, 0, false, false);
    });
    EXPECT_TRUE(JVL::IsImageFullyTransparent(none));

    // The thumb now runs from y = 20 to 50. Across the 5-pixel bar it fills columns 1 to 3, with
    // the track showing at column 0. Row 48 is still thumb, and row 50 is the first one past its
    // end.
    const juce::Image drawn = Draw(5, 100, [&](juce::Graphics& g) {
        lookAndFeel->drawScrollbar(g, bar, 0, 0, 5, 100, true, 20, 30, false, false);
    });
    EXPECT_TRUE(IsColour(drawn, 0, 0, 0xFF0000FFu)) << "square corners with the default constants";
    EXPECT_TRUE(IsColour(drawn, 0, 30, 0xFF0000FFu)) << "the thumb is inset by one pixel";
    EXPECT_TRUE(IsColour(drawn, 1, 30, 0xFFFF0000u));
    EXPECT_TRUE(IsColour(drawn, 3, 48, 0xFFFF0000u));
    EXPECT_TRUE(IsColour(drawn, 2, 50, 0xFF0000FFu));
}

TEST(LookAndFeelDrawing, TickBoxAndToggleButton)
{
    FreshLookAndFeel lookAndFeel;
    Context context;
    Xml xml("<lookandfeel><user_togglebutton/></lookandfeel>");
    // The user_togglebutton element switches off the default toggle button, so the calls below go
    // through the look-and-feel's own drawing.
    lookAndFeel->InitFromXML(xml.Root, context);
    juce::ToggleButton button("On");
    button.setSize(80, 40);
    button.setToggleState(true, juce::dontSendNotification);
    const juce::uint32 blue = CSingleton<JVL::ZColour>::GetInstance()->GetColour("flint-blue").getARGB();

    // The tick is at most 13 x 11 pixels, centred in the box, whatever the box's size.
    const juce::Image big = Draw(80, 80, [&](juce::Graphics& g) {
        lookAndFeel->drawTickBox(g, button, 0.0f, 0.0f, 80.0f, 80.0f, true, true, false, false);
    });
    // The limits start inverted, so the first tick pixel found sets all four. The loop takes
    // opaque pixels that differ from the box's fill 0xFF2A2A2A; the alpha test leaves out
    // transparent pixels and the blended ones at the box's edge.
    int left = 80;
    int right = -1;
    int top = 80;
    int bottom = -1;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            if (big.getPixelAt(x, y).getARGB() != 0xFF2A2A2Au && big.getPixelAt(x, y).getAlpha() == 255)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // A 13-pixel tick centred in 80 spans 33.5 to 46.5, which touches pixels 33 to 46.
    EXPECT_GE(left, 33);
    EXPECT_LE(right, 46);
    EXPECT_GE(top, 35);
    EXPECT_LE(bottom, 46);

    // Disabled: the box at full opacity, only the text at half.
    button.setEnabled(false);
    const juce::Image disabled =
        Draw(80, 40, [&](juce::Graphics& g) { lookAndFeel->drawToggleButton(g, button, false, false); });
    // An exact match with alpha 255 shows that the box was not faded along with the text.
    EXPECT_TRUE(IsColour(disabled, 3, 10, 0xFF2A2A2Au));
    bool tickSeen = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            tickSeen = tickSeen || disabled.getPixelAt(x, y).getARGB() == blue;
    EXPECT_TRUE(tickSeen);
}

TEST(LookAndFeelDrawing, PopupMenuItemFontFollowsTheItemHeight)
{
    FreshLookAndFeel lookAndFeel;
    lookAndFeel->setColour(juce::PopupMenu::textColourId, juce::Colours::white);
    // Both images come from the same call and differ only in the menu font set just before it, so
    // any difference between them would come from that font.
    const auto item = [&](float fontHeight) {
        lookAndFeel->SetPopupMenuFont(InterFont(fontHeight));
        return Draw(120, 28, [&](juce::Graphics& g) {
            lookAndFeel->drawPopupMenuItem(g, {0, 0, 120, 28}, false, true, false, false, false, "Menu", "", nullptr,
                                           nullptr);
        });
    };
    const juce::Image small = item(8.0f);
    const juce::Image large = item(40.0f);
    const juce::Image::BitmapData a(small, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b(large, juce::Image::BitmapData::readOnly);
    bool same = true;
    // Both images have the same size and format, so one stride serves both. The loop ends at the
    // first row that differs.
    for (int y = 0; y < 28 && same; ++y)
        same = std::memcmp(a.getLinePointer(y), b.getLinePointer(y), static_cast<std::size_t>(a.lineStride)) == 0;
    EXPECT_TRUE(same) << "a 28-pixel item uses a 20-pixel font whatever the menu font's height";

    const juce::Image separator = Draw(120, 28, [&](juce::Graphics& g) {
        lookAndFeel->drawPopupMenuItem(g, {0, 0, 120, 28}, true, true, false, false, false, "", "", nullptr, nullptr);
    });
    // The separator is a single opaque row in the middle of the 28-pixel item: row 13 is painted,
    // rows 12 and 14 are not. The clear pixel at x = 4 shows that the line stops short of the
    // item's left edge.
    EXPECT_EQ(separator.getPixelAt(60, 13).getAlpha(), 255);
    EXPECT_EQ(separator.getPixelAt(4, 13).getAlpha(), 0);
    EXPECT_EQ(separator.getPixelAt(60, 12).getAlpha(), 0);
    EXPECT_EQ(separator.getPixelAt(60, 14).getAlpha(), 0);
}

TEST(LookAndFeelDrawing, TooltipDrawsNothingAndSaysSo)
{
    FreshLookAndFeel lookAndFeel;
    // The log has to be listening before the draw, because the message is written during
    // drawTooltip.
    ChannelLog log("gui");
    const juce::Image image = Draw(50, 20, [&](juce::Graphics& g) { lookAndFeel->drawTooltip(g, "tip", 50, 20); });
    EXPECT_TRUE(JVL::IsImageFullyTransparent(image));
    EXPECT_EQ(log.Count("A reactiver si c'est necessaire"), 1);
}

TEST(LookAndFeelDrawing, CloseButtonUsesTheSymbolGlyph)
{
    FreshLookAndFeel lookAndFeel;
    // The function returns a raw pointer that the caller owns, hence the unique_ptr. The casts
    // below only look at the button and at images that it keeps.
    std::unique_ptr<juce::Button> close(lookAndFeel->createDocumentWindowButton(juce::DocumentWindow::closeButton));
    auto* drawable = dynamic_cast<juce::DrawableButton*>(close.get());
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(drawable->getName(), "Close");
    const auto* normal = dynamic_cast<const juce::DrawableText*>(drawable->getNormalImage());
    const auto* over = dynamic_cast<const juce::DrawableText*>(drawable->getOverImage());
    const auto* down = dynamic_cast<const juce::DrawableText*>(drawable->getDownImage());
    ASSERT_TRUE(normal != nullptr && over != nullptr && down != nullptr);
    // U+E905 lies in Unicode's private use area, so it shows a symbol only in a font that defines
    // one there.
    EXPECT_EQ(normal->getText(), juce::String::charToString(static_cast<juce::juce_wchar>(0xE905)));
    EXPECT_EQ(normal->getColour().getARGB(), 0xFFFFFFFFu);
    // Darkening divides each channel by 1 plus the amount, so white's 255 becomes about 196 for
    // the hovered image and 159 for the pressed one.
    EXPECT_EQ(over->getColour().getARGB(), juce::Colours::white.darker(0.3f).getARGB());
    EXPECT_EQ(down->getColour().getARGB(), juce::Colours::white.darker(0.6f).getARGB());
    std::unique_ptr<juce::Button> minimise(
        lookAndFeel->createDocumentWindowButton(juce::DocumentWindow::minimiseButton));
    // The cast gives null for another button class and also for a null result, so this check says
    // only that minimise is not built as a DrawableButton.
    EXPECT_EQ(dynamic_cast<juce::DrawableButton*>(minimise.get()), nullptr);
}

// The standard widgets as the editor draws them, without text: a combo box,
// a scroll bar, tick boxes, button backgrounds, popup-menu items, a bar
// slider, the corner resizer and a glowing stroke.
TEST(LookAndFeelDrawing, Picture)
{
    FreshLookAndFeel lookAndFeel;
    Context context;
    Xml xml("<lookandfeel><user_togglebutton/></lookandfeel>");
    lookAndFeel->InitFromXML(xml.Root, context);
    ZLookAndFeel& lnf = *lookAndFeel;
    juce::ComboBox box;
    box.setLookAndFeel(&lnf);
    box.setSize(90, 24);
    juce::ScrollBar bar(true);
    bar.setLookAndFeel(&lnf);
    juce::ToggleButton toggle;
    toggle.setLookAndFeel(&lnf);
    juce::TextButton button;
    button.setLookAndFeel(&lnf);
    button.setSize(44, 22);
    juce::Slider slider(juce::Slider::LinearBar, juce::Slider::NoTextBox);
    slider.setLookAndFeel(&lnf);
    slider.setColour(juce::Slider::thumbColourId, juce::Colour(0xFF55C1FFu));

    const juce::Image picture = Draw(220, 120, [&](juce::Graphics& g) {
        g.fillAll(juce::Colour(0xFF2B2E34u));
        // Each widget paints from its own (0, 0). The saved state restores the origin afterwards,
        // so the offsets do not add up from one widget to the next.
        const auto at = [&](int x, int y, const std::function<void()>& paint) {
            const juce::Graphics::ScopedSaveState state(g);
            g.setOrigin(x, y);
            paint();
        };
        at(8, 8, [&] { lnf.drawComboBox(g, 90, 24, false, 70, 0, 20, 24, box); });
        at(8, 40, [&] { lnf.drawButtonBackground(g, button, juce::Colours::red, false, false); });
        at(58, 40, [&] { lnf.drawButtonBackground(g, button, juce::Colours::red, true, false); });
        at(8, 72, [&] { lnf.drawTickBox(g, toggle, 0.0f, 0.0f, 20.0f, 20.0f, true, true, false, false); });
        at(36, 72, [&] { lnf.drawTickBox(g, toggle, 0.0f, 0.0f, 20.0f, 20.0f, false, true, false, false); });
        // The value position 45 lies between the ends 0 and 70, so the bar is drawn partly filled.
        at(64, 72, [&] { lnf.drawLinearSlider(g, 0, 0, 70, 14, 45.0f, 0.0f, 70.0f, juce::Slider::LinearBar, slider); });
        at(8, 100, [&] { lnf.drawCornerResizer(g, 16, 16, false, false); });
        at(106, 8, [&] { lnf.drawScrollbar(g, bar, 0, 0, 10, 100, true, 20, 36, false, false); });
        // Three menu rows follow: an active one that is highlighted, ticked and has a submenu,
        // then a separator, then an inactive ticked one. Their texts are empty, so the picture
        // does not depend on how glyphs are rendered.
        at(124, 8, [&] {
            lnf.drawPopupMenuItem(g, {0, 0, 88, 24}, false, true, true, true, true, {}, {}, nullptr, nullptr);
        });
        at(124, 32, [&] {
            lnf.drawPopupMenuItem(g, {0, 0, 88, 10}, true, true, false, false, false, {}, {}, nullptr, nullptr);
        });
        at(124, 44, [&] {
            lnf.drawPopupMenuItem(g, {0, 0, 88, 24}, false, false, false, true, false, {}, {}, nullptr, nullptr);
        });
        at(124, 76, [&] {
            juce::Path curve;
            curve.startNewSubPath(4.0f, 30.0f);
            curve.cubicTo(30.0f, -10.0f, 50.0f, 50.0f, 84.0f, 6.0f);
            lnf.DrawStrokeWithGlow(g, curve, 2.0f, 10.0f, juce::Colour(0xFFE8C547u));
        });
    });
    EXPECT_TRUE(MatchesGolden(picture, "lookandfeel_widgets"));
    // The list names its element type because the five addresses have different types and need a
    // common base. All five are detached before the look-and-feel goes.
    for (juce::Component* component : std::initializer_list<juce::Component*>{&box, &bar, &toggle, &button, &slider})
        component->setLookAndFeel(nullptr);
}
