/*
 * The toolkit calls these overrides while it paints or lays out a widget, and each drawing method
 * works straight on the Graphics it is given. Colours come partly from the colour identifiers of
 * the widget or the look-and-feel and partly from fixed values, while scroll bars and combo boxes
 * also read their proportions through GetConstant. The toggle flag, the popup font and the
 * close-button images are only read here, so they must be set up before the first paint that needs
 * them. Several methods hand over to the V2 or V3 base by a qualified call. The caret at the end
 * runs separately: setCaretPosition starts or stops its timer, and Tick then blinks it or shuts it
 * down.
 */
#include "basictools/Log.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"

#include <algorithm>

// The dark style of the standard widgets; what is not here is the V3 look.

namespace Veloran::JuceVeloranLib
{
namespace
{
juce::Path Triangle(float x1, float y1, float x2, float y2, float x3, float y3)
{
    juce::Path path;
    path.addTriangle(x1, y1, x2, y2, x3, y3);
    return path;
}
} // namespace

// ---- Scroll bars ----------------------------------------------------------------------------

void ZLookAndFeel::drawScrollbarButton(juce::Graphics& g, juce::ScrollBar& bar, int width, int height,
                                       int buttonDirection, bool, bool, bool isDown)
{
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    juce::Path path;
    // Directions run clockwise from up: 0 is up, 1 right, 2 down and the rest left. The corners
    // are fractions of the button's size, so the arrow scales with it: in a 10 by 10 button the up
    // arrow has its tip at (5, 2) and its base from (1, 7) to (9, 7).
    switch (buttonDirection)
    {
    case 0:
        path = Triangle(0.5f * w, 0.2f * h, 0.1f * w, 0.7f * h, 0.9f * w, 0.7f * h);
        break;
    case 1:
        path = Triangle(0.8f * w, 0.5f * h, 0.3f * w, 0.1f * h, 0.3f * w, 0.9f * h);
        break;
    case 2:
        path = Triangle(0.5f * w, 0.8f * h, 0.1f * w, 0.3f * h, 0.9f * w, 0.3f * h);
        break;
    default:
        path = Triangle(0.2f * w, 0.5f * h, 0.7f * w, 0.1f * h, 0.7f * w, 0.9f * h);
        break;
    }
    const juce::Colour thumb = bar.findColour(juce::ScrollBar::thumbColourId);
    // contrasting moves the colour away from its own brightness, so a pressed arrow stands out
    // whether the thumb colour is light or dark.
    g.setColour(isDown ? thumb.contrasting(0.2f) : thumb);
    g.fillPath(path);
    g.setColour(juce::Colour(0x80000000u));
    g.strokePath(path, juce::PathStrokeType(0.5f));
}

void ZLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                 bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool, bool)
{
    if (thumbSize <= 0)
        return;
    // Thickness is the size across the bar, whichever way it runs. Both constants count in tenths
    // of it: with a thickness of 10, an indent constant of 2 gives 2 pixels on each side and a
    // thumb 6 pixels across. An indent constant of 5 would use up the whole thickness and leave no
    // thumb.
    const float thickness = static_cast<float>(isScrollbarVertical ? width : height);
    const float indent = thickness * GetConstant("scrollbar-thumbindent") * 0.1f;
    // A corner constant of 5 becomes 0.5, a radius of half the thickness, which makes the ends
    // fully round. Track and thumb each multiply it by their own thickness, so the narrower thumb
    // keeps the same shape.
    const float corner = GetConstant("scrollbar-roundedcorner") * 0.1f;
    const juce::Colour track = bar.findColour(juce::ScrollBar::backgroundColourId);
    if (track.getAlpha() != 0)
    {
        g.setColour(track);
        g.fillRoundedRectangle(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                               static_cast<float>(height), thickness * corner);
    }
    // The thumb's position and size apply along the bar and the component's bounds across it, so
    // the two branches swap axes. The indent is taken off all four sides, which also shortens the
    // thumb at both ends.
    juce::Rectangle<float> thumb;
    if (isScrollbarVertical)
        thumb = {static_cast<float>(x) + indent, static_cast<float>(thumbStartPosition) + indent,
                 static_cast<float>(width) - 2.0f * indent, static_cast<float>(thumbSize) - 2.0f * indent};
    else
        thumb = {static_cast<float>(thumbStartPosition) + indent, static_cast<float>(y) + indent,
                 static_cast<float>(thumbSize) - 2.0f * indent, static_cast<float>(height) - 2.0f * indent};
    g.setColour(bar.findColour(juce::ScrollBar::thumbColourId));
    g.fillRoundedRectangle(thumb, (thickness - 2.0f * indent) * corner);
}

int ZLookAndFeel::getMinimumScrollbarThumbSize(juce::ScrollBar& bar)
{
    // A vertical bar 5 wide and 200 high gets a thumb of at least 10 pixels. The bar's height is
    // the upper limit, so a very short bar does not ask for a thumb longer than itself.
    return std::min(bar.getHeight(), 2 * bar.getWidth());
}

int ZLookAndFeel::getDefaultScrollbarWidth()
{
    return 5;
}

// ---- Buttons ---------------------------------------------------------------------------------

void ZLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                        bool isHighlighted, bool)
{
    const auto w = static_cast<float>(button.getWidth());
    const auto h = static_cast<float>(button.getHeight());
    // The background colour passed in is ignored. Hovering darkens the fill and adds the blue
    // outline below, and a press has no look of its own here.
    g.setColour(juce::Colour(isHighlighted ? 0xFF111116u : 0xFF1B1B20u));
    g.fillRoundedRectangle(1.0f, 1.0f, w - 2.0f, h - 2.0f, 2.0f);
    if (isHighlighted)
    {
        g.setColour(juce::Colour(0xFF00BCFAu));
        g.drawRoundedRectangle(0.0f, 0.0f, w, h, 1.0f, 1.0f);
    }
    g.setColour(juce::Colours::black);
}

void ZLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool isDown)
{
    if (!button.isEnabled())
        g.setColour(juce::Colour(0xFF808080u));
    else
        g.setColour(button.findColour(isDown ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
    g.setFont(getTextButtonFont(button, button.getHeight()));
    g.drawFittedText(button.getButtonText(), 4, 4, button.getWidth() - 8, button.getHeight() - 8,
                     juce::Justification::centred, 1);
}

void ZLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool isDown)
{
    // drawTickBox tests the same flag, and the two must agree: the V2 toggle button calls the
    // virtual drawTickBox, which then passes on to the V2 tick box as well. The calls name the
    // base class because an unqualified one would come straight back here.
    if (mUseDefaultToggleButton)
    {
        juce::LookAndFeel_V2::drawToggleButton(g, button, isHighlighted, isDown);
        return;
    }
    // The box is square and at most 20 pixels. In a button 100 by 24 it takes 20, and the text
    // runs from 28 to 98, which leaves 8 pixels after the box and 2 at the right edge.
    const int side = std::min(button.getHeight(), 20);
    drawTickBox(g, button, 0.0f, 0.0f, static_cast<float>(side), static_cast<float>(side), button.getToggleState(),
                button.isEnabled(), isHighlighted, isDown);
    g.setColour(juce::Colours::white);
    // setOpacity changes the alpha of the current colour, so it has to come after setColour, which
    // would replace it.
    if (!button.isEnabled())
        g.setOpacity(0.5f);
    g.drawFittedText(button.getButtonText(), side + 8, 0, button.getWidth() - side - 10, button.getHeight(),
                     juce::Justification::centredLeft, 1);
}

void ZLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                               bool ticked, bool isEnabled, bool isHighlighted, bool isDown)
{
    if (mUseDefaultToggleButton)
    {
        juce::LookAndFeel_V2::drawTickBox(g, component, x, y, w, h, ticked, isEnabled, isHighlighted, isDown);
        return;
    }
    g.setColour(juce::Colour(0xFF2A2A2Au));
    g.fillRoundedRectangle(x, y, w, h, 5.0f);
    if (ticked)
    {
        const juce::Path tick = getTickShape(1.0f);
        // The tick keeps its size of at most 13 by 11 whatever the box measures, and is placed
        // around the box's centre. In a 20 pixel box at the origin its area runs from 3 to 16
        // across and from 5 to 16 down.
        const juce::Rectangle<float> area(x + w / 2.0f - 7.0f, y + h / 2.0f - 5.0f, 13.0f, 11.0f);
        g.setColour(CSingleton<ZColour>::GetInstance()->GetColour("flint-blue"));
        g.fillPath(tick, tick.getTransformToScaleToFit(area, true, juce::Justification::centred));
    }
}

// ---- Text editors and tree views ----------------------------------------------------------------

void ZLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (!editor.isEnabled())
        return;
    juce::Colour shadow = editor.findColour(juce::TextEditor::shadowColourId);
    // Passing true also counts focus held by a child of the editor. A read-only editor keeps the
    // plain outline even when focused, since nothing can be typed into it.
    if (editor.hasKeyboardFocus(true) && !editor.isReadOnly())
    {
        g.setColour(editor.findColour(juce::TextEditor::focusedOutlineColourId));
        // Focus weakens the inner shadow to three quarters, for example from alpha 200 to 150. The
        // cast picks the withAlpha overload that takes 0 to 255; the float overload expects 0 to
        // 1.
        shadow = shadow.withAlpha(static_cast<juce::uint8>(std::min(255, juce::roundToInt(shadow.getAlpha() * 0.75))));
    }
    else
    {
        g.setColour(editor.findColour(juce::TextEditor::outlineColourId));
    }
    g.drawRect(0, 0, width, height, 1);
    g.setOpacity(1.0f);
    // The bevel is given two extra pixels of height, so two of the three rows of its bottom edge
    // fall below the editor and are clipped. The shadow therefore shows mainly at the top and the
    // sides.
    juce::LookAndFeel_V2::drawBevel(g, 0, 0, width, height + 2, 3, shadow, shadow);
}

void ZLookAndFeel::drawTreeviewPlusMinusBox(juce::Graphics& g, const juce::Rectangle<float>& area,
                                            juce::Colour backgroundColour, bool isOpen, bool)
{
    // Cutting to whole pixels keeps the thin bars sharp. The box is a square as wide as the area
    // and centred in its height: an area 12 by 20 gives a 12 by 12 box starting 4 pixels down.
    const int x = static_cast<int>(area.getX());
    const int y = static_cast<int>(area.getY());
    const int width = static_cast<int>(area.getWidth());
    const int height = static_cast<int>(area.getHeight());
    g.setColour(backgroundColour);
    g.drawRoundedRectangle(static_cast<float>(x), static_cast<float>(y + (height - width) / 2),
                           static_cast<float>(width), static_cast<float>(width), 5.0f, 1.0f);
    g.fillRect(x + width / 2 - 4, y + height / 2 - 1, 8, 2);
    // The horizontal bar is always drawn, and a closed node gets the vertical one on top, which
    // turns the minus into a plus. Both are 8 by 2 and cross at the centre of the area.
    if (!isOpen)
        g.fillRect(x + width / 2 - 1, y + height / 2 - 4, 2, 8);
}

// ---- Bubbles and alert windows ---------------------------------------------------------------------

void ZLookAndFeel::drawBubble(juce::Graphics& g, juce::BubbleComponent&, const juce::Point<float>& tip,
                              const juce::Rectangle<float>& body)
{
    juce::Path bubble;
    // The arrow's base is at most 15 pixels and at most 30 percent of either side, so it fits
    // small bubbles: a body of 100 by 30 gives the smallest of 15, 30 and 9, which is 9.
    const float arrowBase = std::min({15.0f, body.getWidth() * 0.3f, body.getHeight() * 0.3f});
    bubble.addBubble(body.reduced(2.0f), body, tip, 5.0f, arrowBase);
    g.setColour(juce::Colours::white);
    g.fillPath(bubble);
    g.setColour(juce::Colour(0xFFD3D3D3u).darker(0.4f));
    g.strokePath(bubble, juce::PathStrokeType(1.33f));
}

void ZLookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& window, const juce::Rectangle<int>& textArea,
                                juce::TextLayout& layout)
{
    juce::LookAndFeel_V2::drawAlertBox(g, window, textArea, layout);
}

int ZLookAndFeel::getAlertBoxWindowFlags()
{
    return juce::ComponentPeer::windowIsSemiTransparent;
}

int ZLookAndFeel::getAlertWindowButtonHeight()
{
    return 20;
}

juce::Font ZLookAndFeel::getAlertWindowFont()
{
    // The document window's title bar starts from this font too, so a change here reaches beyond
    // alert windows.
    return juce::Font(12.0f, juce::Font::plain);
}

// ---- Combo boxes ----------------------------------------------------------------------------------

void ZLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int buttonY, int, int buttonH,
                                juce::ComboBox& box)
{
    const float padding = GetConstant("combo-txt-padding");
    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(padding, padding, static_cast<float>(width) - 2.0f * padding,
                           static_cast<float>(height) - 2.0f * padding, GetConstant("combo-roundedcorner"));
    // A disabled box ends here with its background alone; the missing arrows are what marks it as
    // disabled.
    if (!box.isEnabled())
        return;
    const auto bh = static_cast<float>(buttonH);
    const auto by = static_cast<float>(buttonY);
    g.setColour(box.findColour(juce::ComboBox::arrowColourId));
    // The arrows sit at the left edge, with their x taken from the button's height instead of its
    // x position. For a button height of 20 at y 0, the upper one has its tip at (10, 5) and its
    // base at y 9, and the lower one its base at y 11 and its tip at (10, 15).
    // positionComboBoxText keeps the left side free for them.
    if (GetConstant("combo-two-triangles") != 0.0f)
        g.fillPath(Triangle(0.5f * bh, by + 0.25f * bh, 0.7f * bh, by + 0.45f * bh, 0.3f * bh, by + 0.45f * bh));
    g.fillPath(Triangle(0.5f * bh, by + 0.75f * bh, 0.7f * bh, by + 0.55f * bh, 0.3f * bh, by + 0.55f * bh));
}

juce::Font ZLookAndFeel::getComboBoxFont(juce::ComboBox& box)
{
    // The text is 85 percent of the box's height up to a limit of 17, so a box 16 high gets 13.6
    // and from a height of 20 the size stops growing.
    return juce::Font(std::min(0.85f * static_cast<float>(box.getHeight()), 17.0f), juce::Font::plain);
}

void ZLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // The first 15 pixels are left for the arrows, and the label then reaches the right edge. The
    // toolkit takes the button area to be what lies right of the label, so its width is zero here,
    // and drawComboBox uses only its y and height.
    label.setBounds(15, 1, box.getWidth() - 15, box.getHeight() - 2);
    label.setFont(getComboBoxFont(box));
}

// ---- Popup menus -----------------------------------------------------------------------------------

void ZLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int, int)
{
    // findColour asserts on an identifier that nobody has set, so the check lets a menu opened
    // without that colour fall back to black.
    g.fillAll(isColourSpecified(juce::PopupMenu::backgroundColourId) ? findColour(juce::PopupMenu::backgroundColourId)
                                                                     : juce::Colours::black);
}

void ZLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                     bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                     const juce::String& text, const juce::String& shortcutKeyText,
                                     const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        juce::Rectangle<int> line(area.getX() + 5, area.getY(), std::max(0, area.getWidth() - 10), area.getHeight());
        // This puts a line one pixel high near the middle: in a row 10 high, 4 pixels are removed
        // and the fifth is filled.
        line.removeFromTop(area.getHeight() / 2 - 1);
        g.setColour(findColour(juce::PopupMenu::headerTextColourId));
        g.fillRect(line.removeFromTop(1));
        return;
    }
    juce::Colour colour = textColour != nullptr ? *textColour : findColour(juce::PopupMenu::textColourId);
    juce::Rectangle<int> r = area.reduced(1);
    if (isHighlighted)
    {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(r);
        // The highlight colour also replaces a colour given for the item, so the text stays
        // readable on the highlighted background.
        colour = findColour(juce::PopupMenu::highlightedTextColourId);
    }
    g.setColour(colour);
    // This must follow setColour, which would reset the opacity. It dims what is drawn with the
    // current colour from here on: the tick, the submenu arrow and the texts.
    if (!isActive)
        g.setOpacity(0.3f);

    juce::Font font = getPopupMenuFont();
    // The font's own height is replaced by about five sevenths of the row, so a row of 21 gets 15
    // pixel text.
    font.setHeight(static_cast<float>(area.getHeight()) * 0.71428573f);

    // The icon column is taken from the row even without an icon or a tick, so the texts of all
    // items line up. For a row 22 high, r is 20 high, the column is 25 wide, and the reduction by
    // 5 on each side leaves an icon area of 15 by 10.
    const juce::Rectangle<int> iconArea =
        r.removeFromLeft(std::min(r.getWidth(), r.getHeight() * 5 / 4)).reduced(r.getHeight() / 4);
    if (icon != nullptr)
    {
        // The item's drawable is const and belongs to the caller, so recolouring is done on a copy
        // that lasts for this paint only.
        std::unique_ptr<juce::Drawable> copy = icon->createCopy();
        if (auto* textIcon = dynamic_cast<juce::DrawableText*>(copy.get()))
        {
            // A text icon, such as a glyph from an icon font, is given a square with the icon
            // area's width as its side. The square may be higher than that area, 15 against 10 in
            // a row 22 high, and is centred on it vertically.
            const int side = iconArea.getWidth();
            const juce::Rectangle<float> square(static_cast<float>(iconArea.getX()),
                                                static_cast<float>(iconArea.getCentreY() - side / 2),
                                                static_cast<float>(side), static_cast<float>(side));
            textIcon->setColour(colour);
            textIcon->setBoundingBox(juce::Parallelogram<float>(square));
            textIcon->setFontHeight(static_cast<float>(side));
            textIcon->drawWithin(g, square, juce::RectanglePlacement::centred, 1.0f);
        }
        else
        {
            // Only the black parts take on the row's colour, so other colours in the icon survive.
            // A small icon keeps its size, because the placement allows shrinking but not
            // enlarging.
            copy->replaceColour(juce::Colours::black, colour);
            copy->drawWithin(g, iconArea.toFloat(),
                             juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        }
    }
    else if (isTicked)
    {
        const juce::Path tick = getTickShape(1.0f);
        g.fillPath(tick, tick.getTransformToScaleToFit(iconArea.toFloat(), true));
    }

    if (hasSubMenu)
    {
        // The arrow's size comes from the menu font at its own height, not from the font fitted to
        // the row. An ascent of 15 gives 9: the arrow is 9 high and 5.4 wide. Its strip is removed
        // from r before the text is drawn, so the text ends to the left of it.
        const float a = 0.6f * getPopupMenuFont().getAscent();
        const juce::Rectangle<int> arrowArea = r.removeFromRight(std::min(r.getWidth(), static_cast<int>(a)));
        const auto x = static_cast<float>(arrowArea.getX());
        const auto cy = static_cast<float>(r.getCentreY());
        g.fillPath(Triangle(x, cy - a * 0.5f, x, cy + a * 0.5f, x + 0.6f * a, cy));
    }

    r.removeFromRight(3);
    g.setFont(font);
    g.drawFittedText(text, r, juce::Justification::centredLeft, 1);
    if (shortcutKeyText.isNotEmpty())
    {
        // The shortcut uses the same rectangle as the text, from the opposite end, and is set
        // smaller and slightly narrower.
        juce::Font small = font;
        small.setHeight(font.getHeight() * 0.75f);
        small.setHorizontalScale(0.95f);
        g.setFont(small);
        g.drawText(shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

juce::Font ZLookAndFeel::getPopupMenuFont()
{
    return mPopupMenuFont;
}

void ZLookAndFeel::drawMenuBarBackground(juce::Graphics& g, int, int, bool, juce::MenuBarComponent&)
{
    g.fillAll(juce::Colour(0xFF1C1C1Cu));
}

// ---- Sliders, windows, tooltips ---------------------------------------------------------------------

void ZLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle style,
                                    juce::Slider& slider)
{
    // Only the horizontal bar style is drawn here; the vertical bar goes to the V2 drawing with
    // the other styles.
    if (style != juce::Slider::LinearBar)
    {
        juce::LookAndFeel_V2::drawLinearSlider(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                               slider);
        return;
    }
    g.setColour(slider.findColour(juce::Slider::thumbColourId));
    // sliderPos is a coordinate, not a length, so x is subtracted: with x at 1 and a position of
    // 40.7 the fill is 39 wide. What lies beyond it keeps whatever was painted before.
    g.fillRect(x, y, static_cast<int>(sliderPos) - x, height);
}

void ZLookAndFeel::drawCornerResizer(juce::Graphics& g, int w, int h, bool, bool)
{
    const auto fw = static_cast<float>(w);
    const auto fh = static_cast<float>(h);
    for (int k = 0; k < 3; ++k)
    {
        // The three diagonals end on the same column, since a + o is always the width minus 2. In
        // a 16 by 16 corner the dark lines start at x 12, 8 and 4 on y 14 and end at x 14 on y 12,
        // 8 and 4. Each light line lies one pixel up and to the left of its dark one, which gives
        // the raised look.
        const float a = fw - 4.0f - 4.0f * static_cast<float>(k);
        const float o = 2.0f + 4.0f * static_cast<float>(k);
        g.setColour(juce::Colour(0xFF555555u));
        g.drawLine(a, fh - 2.0f, a + o, fh - 2.0f - o);
        g.setColour(juce::Colour(0xFFD3D3D3u));
        g.drawLine(a - 1.0f, fh - 2.0f, a + o, fh - 3.0f - o);
    }
}

void ZLookAndFeel::drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                              int titleSpaceX, int titleSpaceW, const juce::Image* icon, bool)
{
    g.setColour(juce::Colour(0xFF111015u));
    g.fillRect(0, 0, w, h);
    juce::Font font = getAlertWindowFont();
    font.setHeight(20.0f);
    g.setFont(font);
    // The height test also protects the division below, which scales the icon to 20 pixels high
    // and adds 4 of margin: an icon of 32 by 16 becomes 44 wide.
    if (icon != nullptr && icon->isValid() && icon->getHeight() > 0)
    {
        const int iconHeight = 20;
        const int iconWidth = iconHeight * icon->getWidth() / icon->getHeight() + 4;
        g.setOpacity(window.isActiveWindow() ? 1.0f : 0.6f);
        g.drawImageWithin(*icon, titleSpaceX, (h - iconHeight) / 2, iconWidth, iconHeight,
                          juce::RectanglePlacement::centred, false);
        // The width has to be reduced first, because it needs the old titleSpaceX. The right end
        // of the title stays where it was: a start of 6 and a width of 200 become 56 and 150 with
        // an icon width of 44, and both end at 206.
        titleSpaceW -= iconWidth + titleSpaceX;
        titleSpaceX = iconWidth + 2 * titleSpaceX;
    }
    // A missing font must not end a paint: the default font stands in.
    juce::Font title;
    try
    {
        title = TitleBarBaseFont();
    }
    catch (const std::exception& error)
    {
        VLOG("description", kLogError, error.what());
    }
    title = title.boldened();
    title.setHeight(15.0f);
    g.setFont(title);
    g.setColour(juce::Colours::white);
    g.drawText(window.getName(), titleSpaceX, (h - 20) / 2, titleSpaceW, 20, juce::Justification::centredLeft, true);
}

juce::Button* ZLookAndFeel::createDocumentWindowButton(int buttonType)
{
    if (buttonType != juce::DocumentWindow::closeButton)
        return juce::LookAndFeel_V3::createDocumentWindowButton(buttonType);
    auto* button = new juce::DrawableButton("Close", juce::DrawableButton::ImageOnButtonBackground);
    // The images are for the normal, hovered and pressed states. The button makes its own copies,
    // so the members stay with the look-and-feel, while the new button belongs to the caller.
    button->setImages(&mCloseButtonImages[0], &mCloseButtonImages[1], &mCloseButtonImages[2]);
    return button;
}

// Blink just stores the reference, so it may be given the caret before construction has finished.
// Being the last member, it is destroyed first and its timer stops with it, so no tick reaches a
// caret that is already partly gone.
FocusedCaret::FocusedCaret(juce::Component* owner) : juce::CaretComponent(owner), mOwner(owner), mBlink(*this) {}

void FocusedCaret::setCaretPosition(const juce::Rectangle<int>& characterArea)
{
    // The base version is not called, since it would start its own timer. Each call restarts the
    // full 380 ms with the caret visible, so it stays solid while the user types and blinks only
    // after a pause.
    const bool shown = ShouldShow();
    setVisible(shown);
    setBounds(characterArea.withWidth(2));
    if (shown)
        mBlink.startTimer(kBlinkMs);
    else
        mBlink.stopTimer();
}

bool FocusedCaret::ShouldShow() const
{
    // A caret without an owner counts as always shown. Otherwise the owner itself must have the
    // focus, a focused child is not enough, and no other modal component may block it.
    return mOwner == nullptr ||
           (mOwner->hasKeyboardFocus(false) && !mOwner->isCurrentlyBlockedByAnotherModalComponent());
}

void FocusedCaret::Tick()
{
    // After the focus is lost the timer stops, and only the next setCaretPosition starts it again.
    // A modal block is treated differently: the caret stays hidden but the timer runs on, so
    // blinking resumes by itself once the block ends.
    if (mOwner != nullptr && !mOwner->hasKeyboardFocus(false))
    {
        setVisible(false);
        mBlink.stopTimer();
        return;
    }
    setVisible(ShouldShow() && !isVisible());
}

juce::CaretComponent* ZLookAndFeel::createCaretComponent(juce::Component* keyFocusOwner)
{
    return new FocusedCaret(keyFocusOwner);
}

void ZLookAndFeel::drawTooltip(juce::Graphics&, const juce::String&, int, int)
{
    VLOG("gui", kLogError, "A reactiver si c'est necessaire");
}
} // namespace Veloran::JuceVeloranLib
