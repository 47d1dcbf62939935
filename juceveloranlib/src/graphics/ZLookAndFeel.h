#pragma once

#include "basictools/CSingleton.h"
#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/ParsingContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <map>
#include <mutex>
#include <string>

namespace Veloran::JuceVeloranLib
{
// The toolkit's caret keeps its blink timer running once placed, focused or
// not, so every text editor would wake the message thread. This one blinks
// while its owner has the keyboard focus and stops once it has not.
class FocusedCaret final : public juce::CaretComponent
{
public:
    explicit FocusedCaret(juce::Component* owner);
    void setCaretPosition(const juce::Rectangle<int>& characterArea) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    static constexpr int kBlinkMs = 380;
    // The base class's own timer stays unused.
    struct Blink final : juce::Timer
    {
        explicit Blink(FocusedCaret& caret) : mCaret(caret) {}
        void timerCallback() override { mCaret.Tick(); }
        FocusedCaret& mCaret;
    };
    bool ShouldShow() const;
    void Tick();

    juce::Component* mOwner;
    Blink mBlink;
};

// The one look-and-feel of the editor: the dark style of the standard
// widgets, a few named constants that its drawing reads, the popup-menu font,
// the editor's three fonts and the glow strokes of curves and envelopes.
class ZLookAndFeel : public juce::LookAndFeel_V3, public CSingleton<ZLookAndFeel>
{
public:
    // Held by every open editor: the first installs the look-and-feel as the
    // desktop's default, the last removes it and destroys it with the named
    // colours, the fonts and the image cache, so that the next editor starts
    // from the built-in defaults. Message thread only.
    class EditorScope
    {
    public:
        EditorScope();
        ~EditorScope();
        EditorScope(const EditorScope&) = delete;
        EditorScope& operator=(const EditorScope&) = delete;

        ZLookAndFeel& Get() const;

    private:
        VELORAN_TESTS_LOOK_INSIDE;
        // The open editors of the process.
        static std::mutex sMutex;
        static int sCount;
    };

    ZLookAndFeel();
    ~ZLookAndFeel() override;

    // Reads the GUI XML's "lookandfeel" element (none: only the colours are installed again).
    virtual bool InitFromXML(const XmlTools::Node* element, const DeclarativeUI::ParsingContext& context);
    virtual juce::Font GetFontAwesomeFont();
    virtual juce::Font GetPopupMenuBaseFont();
    virtual juce::Font GetVeloranFont();
    virtual void SetPopupMenuFont(const juce::Font& font);
    virtual void DrawStrokeWithGlow(juce::Graphics& g, const juce::Path& path, float lineThickness, float glowThickness,
                                    const juce::Colour& colour);
    virtual void DrawStrokeWithGlowGradient(juce::Graphics& g, const juce::Path& path, float lineThickness,
                                            float glowThickness, const juce::ColourGradient& gradient);
    virtual void StrokePathWithGlow(juce::Graphics& g, const juce::Path& path, float glowThickness,
                                    const juce::Colour& colour, const juce::PathStrokeType& strokeType);
    virtual void FillPathWithGlow(juce::Graphics& g, const juce::Path& path, float glowThickness,
                                  const juce::Colour& colour);
    virtual void DrawGlow(juce::Graphics& g, const juce::Path& path, float thickness, const juce::Colour& colour);
    virtual void DrawGlowGradient(juce::Graphics& g, const juce::Path& path, float thickness,
                                  juce::ColourGradient gradient);
    // Copies the named colours into the toolkit's colour identifiers.
    virtual void InitColours();

    float GetConstant(const std::string& key) const;

    // The toolkit's typeface for a font it has none cached for, shared with
    // every later editor of the module (see TypefaceStore).
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;

    // ---- Drawing overrides --------------------------------------------------
    void drawScrollbarButton(juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                             bool isScrollbarVertical, bool isHighlighted, bool isDown) override;
    void drawScrollbar(juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                       int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    int getMinimumScrollbarThumbSize(juce::ScrollBar&) override;
    int getDefaultScrollbarWidth() override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool isHighlighted,
                              bool isDown) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool isHighlighted, bool isDown) override;
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool isHighlighted, bool isDown) override;
    void drawTickBox(juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool isEnabled,
                     bool isHighlighted, bool isDown) override;
    void drawTextEditorOutline(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTreeviewPlusMinusBox(juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour backgroundColour,
                                  bool isOpen, bool isMouseOver) override;
    void drawBubble(juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                    const juce::Rectangle<float>& body) override;
    void drawAlertBox(juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                      juce::TextLayout&) override;
    int getAlertBoxWindowFlags() override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowFont() override;
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                      int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void drawMenuBarBackground(juce::Graphics&, int width, int height, bool isMouseOverBar,
                               juce::MenuBarComponent&) override;
    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, const juce::Slider::SliderStyle, juce::Slider&) override;
    void drawCornerResizer(juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawDocumentWindowTitleBar(juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                    int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton(int buttonType) override;
    void drawTooltip(juce::Graphics&, const juce::String& text, int width, int height) override;
    juce::CaretComponent* createCaretComponent(juce::Component* keyFocusOwner) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // The title bar's font: GetPopupMenuBaseFont without its fallback.
    juce::Font TitleBarBaseFont();

    bool mUseDefaultToggleButton = true;
    std::map<std::string, float> mConstants;
    juce::Font mPopupMenuFont;
    std::array<juce::DrawableText, 3> mCloseButtonImages;
};
} // namespace Veloran::JuceVeloranLib
