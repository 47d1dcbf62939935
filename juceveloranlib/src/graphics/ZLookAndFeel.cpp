/*
 * Supplies the editor's look: toolkit colours, numeric constants, fonts, close-button glyphs and
 * glow drawing. An EditorScope per open editor counts users under a mutex; the first installs the
 * shared look-and-feel as the toolkit default, and the last removes it and destroys the shared
 * caches. Colours travel from the ZColour table into the toolkit's colour ids through InitColours,
 * which must run again after the table changes, as InitFromXML does once it has read its
 * overrides. The glow functions keep no state and draw from their arguments.
 */
#include "juceveloranlib/src/graphics/ZLookAndFeel.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/TypefaceStore.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/ZFont.h"

#include <cmath>
#include <mutex>

namespace Veloran::JuceVeloranLib
{
namespace
{
const char* const kSource = "juceveloranlib/src/graphics/ZLookAndFeel";

// Has the top-level components and their children look up their look-and-feel again after the
// default has changed. The count is read anew at each turn and the pointer tested, since a
// component's reaction may change the desktop's list.
void TellDesktopComponents()
{
    juce::Desktop& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        if (juce::Component* component = desktop.getComponent(i))
            component->sendLookAndFeelChange();
    }
}

// Rounds to the nearest step and caps at 255: alpha 200 with factor 0.06 gives 12. Negative
// factors are not handled; the tables below hold positive ones.
juce::uint8 ScaledAlpha(juce::uint8 alpha, double factor)
{
    return static_cast<juce::uint8>(std::min(255, juce::roundToInt(alpha * factor)));
}
} // namespace

// ---- Editor lifetime --------------------------------------------------------------

std::mutex ZLookAndFeel::EditorScope::sMutex;
// Number of living scopes, read and changed only while sMutex is held.
int ZLookAndFeel::EditorScope::sCount = 0;

ZLookAndFeel::EditorScope::EditorScope()
{
    std::lock_guard<std::mutex> lock(sMutex);
    // The desktop is set up alone: its theme query's child process closes
    // its pipe twice, which would close a file another thread had just
    // opened under that number (the font enumeration's, when it ran beside).
    juce::Desktop::getInstance();
    // Obtained before the count rises: if this throws, the scope's destructor does not run, and
    // the count must still be unchanged.
    ZLookAndFeel* lookAndFeel = CSingleton<ZLookAndFeel>::GetInstance();
    // The old value is tested, so only the step from 0 to 1 installs the default; further editors
    // just add to the count.
    if (sCount++ == 0)
    {
        juce::LookAndFeel::setDefaultLookAndFeel(lookAndFeel);
        TellDesktopComponents();
    }
}

ZLookAndFeel::EditorScope::~EditorScope()
{
    // Held through the whole teardown, so an editor opening on another thread waits and then
    // starts from a count of 0 instead of meeting half-destroyed objects.
    std::lock_guard<std::mutex> lock(sMutex);
    // With two editors open, the first to close takes the count from 2 to 1 and leaves everything
    // in place; the second reaches 0 and goes on.
    if (--sCount > 0)
        return;
    // The toolkit must stop pointing at the object before it goes.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    // Components still on the desktop drop their use of this look-and-feel here, while it is still
    // alive.
    TellDesktopComponents();
    // The look-and-feel's destructor also destroys the colour table and the font cache; the image
    // manager follows after them.
    CSingleton<ZLookAndFeel>::DestroyInstance();
    CSingleton<VeloranImageManager>::DestroyInstance();
}

// The reference is good while at least one scope lives; it must not be kept beyond the last one.
ZLookAndFeel& ZLookAndFeel::EditorScope::Get() const
{
    return *CSingleton<ZLookAndFeel>::GetInstance();
}

// ---- Construction ------------------------------------------------------------------

ZLookAndFeel::ZLookAndFeel()
{
    InitColours();
    // The complete set of constants with their defaults. InitFromXML can change an entry but not
    // add one, so a new constant starts here.
    mConstants = {
        {"combo-roundedcorner", 5.0f},     {"combo-two-triangles", 0.0f},   {"combo-txt-padding", 2.0f},
        {"scrollbar-roundedcorner", 0.0f}, {"scrollbar-thumbindent", 2.0f}, {"popupmenu-item-height", 32.0f},
    };
    // The close button is a glyph of the symbol font; without the font the
    // editor still opens, with the glyph in the default font.
    juce::Font symbols;
    // GetVeloranFont throws when the file is missing. A file that yields no typeface does not come
    // through here: GetFont then returns the default font itself.
    try
    {
        symbols = GetVeloranFont();
    }
    catch (const std::exception& error)
    {
        VLOG("description", kLogError, error.what());
    }
    symbols.setHeight(60.0f);
    const juce::Colour white(0xFFFFFFFFu);
    // One shade per close-button image, about 255, 196 and 159 in each channel. The loop below
    // indexes this array by the image count, so both sizes must change together.
    const juce::Colour colours[3] = {white, white.darker(0.3f), white.darker(0.6f)};
    for (std::size_t i = 0; i < mCloseButtonImages.size(); ++i)
    {
        juce::DrawableText& image = mCloseButtonImages[i];
        // The code point lies in Unicode's private use area, so a font without its own glyph there
        // cannot show the symbol.
        image.setText(juce::String::charToString(static_cast<juce::juce_wchar>(0xE905)));
        image.setFont(symbols, true);
        // A 60 by 60 square given by its top left, top right and bottom left corners, matching the
        // font height set above.
        image.setBoundingBox(juce::Parallelogram<float>({0.0f, 0.0f}, {60.0f, 0.0f}, {0.0f, 60.0f}));
        image.setColour(colours[i]);
    }
}

ZLookAndFeel::~ZLookAndFeel()
{
    // Both caches end with the look-and-feel, so references into them must not outlive it.
    CSingleton<ZColour>::DestroyInstance();
    CSingleton<ZFont>::DestroyInstance();
}

juce::Typeface::Ptr ZLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    // This look-and-feel takes no default typeface of its own, so its answer
    // depends on the font's family and style alone.
    return TypefaceStore::ForFont(font, [&] { return juce::LookAndFeel_V3::getTypefaceForFont(font); });
}

// ---- XML, fonts, constants ------------------------------------------------------------

bool ZLookAndFeel::InitFromXML(const XmlTools::Node* element, const DeclarativeUI::ParsingContext& context)
{
    // Without an element nothing is overridden; the toolkit colours are just refreshed from the
    // table. Both exits return true, as failures arrive as exceptions.
    if (element == nullptr)
    {
        InitColours();
        return true;
    }
    // Children take effect in document order. When one throws, the changes of those before it
    // remain, but the InitColours after the loop is not reached.
    DeclarativeUI::ForEachElement(element, [&](const XmlTools::Node* child) {
        const std::string_view kind = DeclarativeUI::NameOf(child);
        if (kind == "user_togglebutton")
        {
            mUseDefaultToggleButton = false;
        }
        else if (kind == "colour")
        {
            const std::string name = XmlTools::GetRequiredAttribute(child, "name");
            // The result is not needed: the call demands the attribute before the lookup below,
            // whose null result ColourFromAttribute would reject with a less specific message.
            XmlTools::GetRequiredAttribute(child, "value");
            const juce::Colour colour = ZColour::ColourFromAttribute(XmlTools::FindAttribute(child, "value"), context);
            CSingleton<ZColour>::GetInstance()->SetColour(name, colour);
        }
        else if (kind == "constants")
        {
            const std::string name = XmlTools::GetRequiredAttribute(child, "name");
            const std::string value = XmlTools::GetRequiredAttribute(child, "value");
            const auto found = mConstants.find(name);
            if (found == mConstants.end())
                throw CException("Attribute " + name + " not initialized on lookandfeel CTOR", kSource, __LINE__);
            found->second = ParseLeadingFloat(value);
        }
        else
        {
            throw CException("[XML] Invalid Node in LookAndFeel: " + std::string(kind), kSource, __LINE__);
        }
    });
    // The toolkit ids hold copies, so new table entries become visible only through this call.
    InitColours();
    return true;
}

juce::Font ZLookAndFeel::GetFontAwesomeFont()
{
    try
    {
        // The fallback covers a missing file, for which GetFont throws; the caller gets a usable
        // font either way.
        return CSingleton<ZFont>::GetInstance()->GetFont("fontawesome-webfont.ttf");
    }
    catch (const CException& error)
    {
        VLOG("description", kLogError, error.what());
        return juce::Font(15.0f, juce::Font::plain);
    }
}

juce::Font ZLookAndFeel::GetPopupMenuBaseFont()
{
    // The same constant that TitleBarBaseFont applies, 32 by default, so the fallback font keeps
    // the menu's text height.
    const float height = GetConstant("popupmenu-item-height");
    try
    {
        return TitleBarBaseFont();
    }
    catch (const CException& error)
    {
        VLOG("description", kLogError, error.what());
        juce::Font font;
        font.setHeight(height);
        return font;
    }
}

juce::Font ZLookAndFeel::TitleBarBaseFont()
{
    // GetFont returns a copy, so setting the height leaves the cached font as it was. A missing
    // file throws, and the caller must be ready for that.
    juce::Font font = CSingleton<ZFont>::GetInstance()->GetFont("Inter-Regular.ttf");
    font.setHeight(GetConstant("popupmenu-item-height"));
    return font;
}

// Lets the exception for a missing file through, unlike GetFontAwesomeFont; the constructor
// catches it.
juce::Font ZLookAndFeel::GetVeloranFont()
{
    return CSingleton<ZFont>::GetInstance()->GetFont("Veloran.ttf");
}

void ZLookAndFeel::SetPopupMenuFont(const juce::Font& font)
{
    mPopupMenuFont = font;
}

float ZLookAndFeel::GetConstant(const std::string& key) const
{
    // An unknown key gives 0 without a log entry and cannot be told from a constant that is really
    // 0, such as "combo-two-triangles".
    const auto found = mConstants.find(key);
    return found == mConstants.end() ? 0.0f : found->second;
}

// ---- Glows ------------------------------------------------------------------------------

void ZLookAndFeel::DrawGlow(juce::Graphics& g, const juce::Path& path, float thickness, const juce::Colour& colour)
{
    // Four strokes, from wide and faint to narrow and stronger, overlap so that the glow brightens
    // towards the path. Thickness 10 and alpha 200 give widths 10, 8, 6.5 and 4 with alphas 4, 8,
    // 12 and 20.
    static constexpr double kAlpha[4] = {0.02, 0.04, 0.06, 0.1};
    static constexpr float kWidth[4] = {1.0f, 0.8f, 0.65f, 0.4f};
    for (int i = 0; i < 4; ++i)
    {
        g.setColour(colour.withAlpha(ScaledAlpha(colour.getAlpha(), kAlpha[i])));
        g.strokePath(path, juce::PathStrokeType(thickness * kWidth[i], juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
    }
}

void ZLookAndFeel::DrawGlowGradient(juce::Graphics& g, const juce::Path& path, float thickness,
                                    juce::ColourGradient gradient)
{
    // These factors compound, because each pass scales the alphas left by the pass before. A stop
    // with alpha 200 goes through 40, 20, 12 and 10 while thickness 10 gives widths 4, 6.5, 8 and
    // 10, so the widest stroke is the faintest. Starting each pass from the original gradient
    // would reverse that.
    static constexpr double kAlpha[4] = {0.2, 0.5, 0.6, 0.8};
    static constexpr float kWidth[4] = {0.4f, 0.65f, 0.8f, 1.0f};
    for (int i = 0; i < 4; ++i)
    {
        // Changes the function's own copy, as the gradient is passed by value; the caller's stops
        // keep their alpha.
        for (int stop = 0; stop < gradient.getNumColours(); ++stop)
        {
            const juce::Colour colour = gradient.getColour(stop);
            gradient.setColour(stop, colour.withAlpha(ScaledAlpha(colour.getAlpha(), kAlpha[i])));
        }
        g.setGradientFill(gradient);
        g.strokePath(path, juce::PathStrokeType(thickness * kWidth[i], juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
    }
}

void ZLookAndFeel::DrawStrokeWithGlow(juce::Graphics& g, const juce::Path& path, float lineThickness,
                                      float glowThickness, const juce::Colour& colour)
{
    // The glow goes first so that the line lies on top of it; its round joints soften the halo
    // while the mitred line keeps sharp corners.
    DrawGlow(g, path, glowThickness, colour);
    g.setColour(colour);
    g.strokePath(path, juce::PathStrokeType(lineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void ZLookAndFeel::DrawStrokeWithGlowGradient(juce::Graphics& g, const juce::Path& path, float lineThickness,
                                              float glowThickness, const juce::ColourGradient& gradient)
{
    // DrawGlowGradient fades a copy, so the line below still gets the gradient at full strength.
    DrawGlowGradient(g, path, glowThickness, gradient);
    g.setGradientFill(gradient);
    g.strokePath(path, juce::PathStrokeType(lineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// As DrawStrokeWithGlow, but the caller chooses the line's width, joints and ends; the glow keeps
// its own width and rounded form.
void ZLookAndFeel::StrokePathWithGlow(juce::Graphics& g, const juce::Path& path, float glowThickness,
                                      const juce::Colour& colour, const juce::PathStrokeType& strokeType)
{
    DrawGlow(g, path, glowThickness, colour);
    g.setColour(colour);
    g.strokePath(path, strokeType);
}

void ZLookAndFeel::FillPathWithGlow(juce::Graphics& g, const juce::Path& path, float glowThickness,
                                    const juce::Colour& colour)
{
    // The glow is centred on the outline, so an opaque fill covers its inner half and leaves the
    // outer half visible.
    DrawGlow(g, path, glowThickness, colour);
    if (g.isClipEmpty() || path.isEmpty())
        return;
    g.setColour(colour);
    g.fillPath(path);
}

// ---- Colours -----------------------------------------------------------------------------

void ZLookAndFeel::InitColours()
{
    const ZColour& colours = *CSingleton<ZColour>::GetInstance();
    // A name missing from the table does not stop the setup: its id turns the marker red and the
    // error is logged.
    const auto named = [&](const char* name) { return colours.GetColour(name); };
    setColour(juce::PopupMenu::backgroundColourId, named("popupmenu-bg"));
    setColour(juce::PopupMenu::headerTextColourId, named("popupmenu-text"));
    setColour(juce::PopupMenu::textColourId, named("popupmenu-text"));
    setColour(juce::PopupMenu::highlightedBackgroundColourId, named("popupmenu-active-bg"));
    setColour(juce::PopupMenu::highlightedTextColourId, named("popupmenu-active-text"));
    setColour(juce::ScrollBar::backgroundColourId, named("scrollbar-bg"));
    setColour(juce::ScrollBar::thumbColourId, named("scrollbar-thumb"));
    // Ids set from literals like this one are out of reach of the XML's "colour" elements, which
    // change named entries only.
    setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF111111u));
    setColour(juce::TextButton::textColourOffId, juce::Colour(0xFFFFFFFFu));
    setColour(juce::TextButton::textColourOnId, juce::Colour(0xFF99B9E7u));
    // Alpha 0 keeps the outline from being seen.
    setColour(juce::ComboBox::outlineColourId, juce::Colour(0x00000000u));
    setColour(juce::ComboBox::backgroundColourId, named("combobox-bg"));
    setColour(juce::ComboBox::textColourId, named("combobox-text"));
    // Button and arrow share the text's entry, so overriding "combobox-text" recolours the three
    // together.
    setColour(juce::ComboBox::buttonColourId, named("combobox-text"));
    setColour(juce::ComboBox::arrowColourId, named("combobox-text"));
    setColour(juce::Label::textColourId, juce::Colour(0xFFD3D3D3u));
    setColour(juce::TextEditor::backgroundColourId, juce::Colour(0xFF000000u));
    setColour(juce::TextEditor::outlineColourId, juce::Colour(0xFF808080u));
    setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(0xFFD3D3D3u));
    setColour(juce::TextEditor::shadowColourId, juce::Colour(0xFF555555u));
    setColour(juce::TextEditor::highlightColourId, juce::Colour(0xFFFFFFFFu));
    setColour(juce::TextEditor::highlightedTextColourId, juce::Colour(0xFF000000u));
    setColour(juce::TextEditor::textColourId, juce::Colour(0xFFFFFFFFu));
    setColour(juce::CaretComponent::caretColourId, juce::Colour(0xFFFFFFFFu));
    setColour(juce::TooltipWindow::backgroundColourId, juce::Colour(0xFF103D6Au));
    setColour(juce::TooltipWindow::textColourId, juce::Colour(0xFFD3D3D3u));
    setColour(juce::TooltipWindow::outlineColourId, juce::Colour(0xFF9AE6FFu));
    setColour(juce::Slider::textBoxOutlineColourId, juce::Colour(0x00000000u));
}
} // namespace Veloran::JuceVeloranLib
