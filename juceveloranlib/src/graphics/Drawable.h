#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/AttributeGrammar.h"
#include "juceveloranlib/src/AttributeParsing/AttributesHolder.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/graphics/Gradient.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace Veloran::JuceVeloranLib
{
// The unset colour of drawables and components: transparent white.
inline juce::Colour UnsetColour()
{
    return juce::Colour(kUnsetColour);
}
inline bool IsUnset(const juce::Colour& colour)
{
    return colour.getARGB() == kUnsetColour;
}

// The typeface's height-to-points factor of a font (point size = height x factor).
inline float HeightToPointsFactor(const juce::Font& font)
{
    return font.getTypefacePtr()->getHeightToPointsFactor();
}

// Base of every drawable: a name and the size of the component it belongs to.
class IDrawable
{
public:
    explicit IDrawable(std::string name) : mName(std::move(name)) {}
    virtual ~IDrawable() = default;

    // Stores the owner's size in pixels.
    virtual void ResizeDrawable(int parentWidth, int parentHeight);
    virtual void Draw(juce::Graphics& g) = 0;

    void SetParentSize(int parentWidth, int parentHeight) { ResizeDrawable(parentWidth, parentHeight); }
    // Throws unless both parent dimensions are non-zero.
    void CheckParentBounds() const;

    const std::string& GetName() const { return mName; }
    int GetParentWidth() const { return mParentWidth; }
    int GetParentHeight() const { return mParentHeight; }

protected:
    std::string mName;
    std::int32_t mParentWidth = 0;
    std::int32_t mParentHeight = 0;
};

// The outline of a drawable: a rectangle, the ellipse inscribed in a
// rectangle, or a path.
struct DrawableShape
{
    enum Kind : std::int32_t
    {
        kShapeRectangle = 0,
        kShapeEllipse = 1,
        kShapePath = 2,
    };

    Kind mKind = kShapeRectangle;
    std::variant<juce::Rectangle<float>, juce::Path> mPayload;

    juce::Path ToPath() const;
    const juce::Rectangle<float>* GetRectangle() const { return std::get_if<juce::Rectangle<float>>(&mPayload); }
    const juce::Path* GetPath() const { return std::get_if<juce::Path>(&mPayload); }
};

// The drawable part of every view: a rectangle placed relative to its owner,
// painted with a background colour or gradient, a gradient outline, a border,
// an inner shadow and a text. Geometry is kept as fractions of the owner's
// size, so a resize only changes the parent size.
class ZDrawable : public IDrawable, public AttributesHolder
{
public:
    enum InnerShadowStyle : std::int32_t
    {
        kInnerShadowDownPos = 0,
        kInnerShadowBacklight = 1,
        kInnerShadowLinearBacklight = 2,
        kInnerShadowTopShadow = 3,
    };
    enum TextCase : std::int32_t
    {
        kTextCaseAsIs = 0,
        kTextCaseUpper = 1,
    };

    // Loops of the glows stop at this radius, and fitted text stops shrinking
    // after this many steps: both would otherwise grow with the sizes a file gives.
    static constexpr int kMaxGlowRadius = 256;
    static constexpr int kMaxFitSteps = 2000;
    // A dashed border has at most this many dashes; shorter dashes draw it solid.
    static constexpr int kMaxDashes = 10000;

    explicit ZDrawable(const std::string& name);
    ~ZDrawable() override = default;
    ZDrawable(const ZDrawable&) = default;
    ZDrawable& operator=(const ZDrawable&) = default;

    void ResizeDrawable(int parentWidth, int parentHeight) override;
    void Draw(juce::Graphics& g) override;
    virtual DrawableShape GetShape() const;
    virtual DrawableShape GetInnerShape() const;
    virtual void SetText(std::string_view text);
    virtual void SetTextColour(const juce::Colour& colour);
    virtual const std::string& GetText() const { return mText; }
    virtual void SetFont(const juce::Font& font);
    virtual void DrawGradientOutline(juce::Graphics& g, float x, float y, float width, float height, float cornerSize,
                                     const juce::Colour& light, const juce::Colour& dark, bool down);

    const AttributeDefinitions& GetAttributeDefinitions() const override;

    // Position and size in pixels of the parent.
    void SetRelBounds(int x, int y, int w, int h);
    // The font at the drawable's current size.
    juce::Font GetScaledFont() const;
    void DrawBackground(juce::Graphics& g, bool down, bool highlighted, const juce::Colour& overrideColour,
                        bool useGradient);
    void DrawBorder(juce::Graphics& g);
    void DrawBorderPath(juce::Graphics& g, const juce::Colour& colour, float thickness, juce::Rectangle<float> area);

    // ---- Text ----
    void DrawTextContent(juce::Graphics& g, bool ellipsize);
    void LayoutMultilineText(juce::GlyphArrangement& out, const std::string& text, int x, int y, int width, int height,
                             bool ellipsize, float& yOffset) const;
    juce::Rectangle<float> GetMultilineTextBounds(const std::string& text, bool ellipsize) const;

    // ---- Reading from GUI XML ----
    // Every drawable attribute of the element (and its predefined style); with
    // fillParent the drawable covers its whole parent.
    static void GetDrawableAttribute(const XmlTools::Node* element, ZDrawable& drawable,
                                     DeclarativeUI::UIBuilderContext& context, bool fillParent);
    static std::int32_t GetJustificationFromAttribute(const std::string& text, const std::string& drawableName);
    static std::int32_t GetSidesFromAttribute(const std::string& text, const std::string& drawableName,
                                              unsigned maxLetters);
    static juce::Colour ParseHexColour(const std::string& text);

    // ---- Derived geometry (pixels) ----
    juce::Rectangle<float> GetDrawableRectangle() const;
    // The corner size in pixels.
    float GetCornerSizePixels() const;
    // The border thickness in pixels (whether the border is on or not).
    float GetBorderThicknessPixels() const;
    // Sets the border thickness from pixels, kept relative once the drawable
    // keeps its geometry relative (before that, its first resize converts it).
    void SetBorderThicknessPixels(float pixels);
    // Sets the corner size from pixels, kept relative as the border thickness is.
    void SetCornerSizePixels(float pixels);
    // The border thickness in pixels when the border is on, else 0.
    float GetActiveBorderThickness() const { return mBorder ? GetBorderThicknessPixels() : 0.0f; }
    // The text box (bx, by, bw, bh) in the owner's pixels.
    juce::Rectangle<int> GetTextBox() const;

    juce::Font mFont;
    float mBorderThickness = 0.0f;
    float mInnerShadowRadius = 0.0f;
    juce::Colour mInnerShadowColour;
    std::int32_t mInnerShadowStyle = kInnerShadowDownPos;
    float mCornerSize = 0.0f;
    bool mBorderResize = true;
    bool mBorderBottom = true;
    float mBorderOffset = 0.0f;
    float mRelX = 0.0f;
    float mRelY = 0.0f;
    float mRelWidth = 1.0f;
    float mRelHeight = 1.0f;
    std::int32_t mRoundedCorners = 0;
    juce::Colour mBackgroundColour;
    Gradient mBackgroundGradient;
    Gradient mBorderGradient;
    bool mGradientDown = false;
    juce::Colour mGradientOutlineColour;
    bool mGradientVerticalOutline = false;
    juce::Colour mBorderColour;
    bool mBorder = false;
    bool mBorderGradientOn = false;
    float mBorderDashLength = -1.0f;
    std::int32_t mBorderSides = kAllSides;
    bool mTextDisplay = true;
    std::string mTooltipText;
    float mFontSizeRatio = -1.0f;
    bool mResizeFont = true;
    std::int32_t mJustification = kJustifyCentred;
    std::string mText;
    float mTextRotation = 0.0f;
    std::int32_t mTextRotateStyle = 0;
    float mTextX = 0.0f;
    float mTextWidth = 0.0f;
    float mTextY = 0.0f;
    float mTextHeight = 0.0f;
    bool mMultiline = false;
    bool mFitted = false;
    std::int32_t mFittedMaxLines = 1000;
    float mFittedHorizontalSqueeze = 0.0f;
    juce::Colour mTextColour;
    std::int32_t mTextCase = kTextCaseAsIs;
    bool mTextGlow = false;
    bool mRelativeDone = false;
    float mTextSpacing = 0.0f;

private:
    void DrawFittedText(juce::Graphics& g, const std::string& text, const juce::Rectangle<int>& box) const;
    void DrawGlowingText(juce::Graphics& g, const std::string& text, const juce::Rectangle<int>& box) const;
};

// Strokes of the path, inside it, whose alpha builds up like a Gaussian of the
// distance from its edge.
void DrawPathInnerGlow(juce::Graphics& g, const juce::Path& path, const juce::Colour& colour, float radius,
                       float thickness);
// Sets or clears bold; bold on a typeface without a bold style throws.
void SetBold(juce::Font& font, bool bold, const std::string& drawableName);
// The error of a typeface without a bold style, or an empty text when it has one.
std::string MissingBoldStyle(const juce::Font& font, const std::string& drawableName);
} // namespace Veloran::JuceVeloranLib
