/*
 * Declares a rotary slider for JUCE that replaces the painting, repaint and mouse calls of ISlider
 * and splits its picture into virtual layers, so a subclass can exchange one layer and keep the
 * rest. The geometry helpers and DrawArc are not virtual, which gives the layers one shared idea
 * of where a value lies. Angles, colours, sizes and the hover state sit in plain public fields
 * that painting and mouse handling share. Writing such a field neither repaints the knob nor
 * updates derived state such as mCenterDrawn, so the code that changes it has to see to both.
 */
#pragma once

#include "juceveloranlib/src/graphics/Gradient.h"
#include "juceveloranlib/src/widgets/sliders/ISlider.h"

namespace Veloran::JuceVeloranLib
{
// The vector-drawn rotary knob ("softknob"): a ring band whose arc from the
// start of the sweep to the value shows the painted parameter, around an
// optional centre disc with a value pointer and a text. Angles are radians
// clockwise from 12 o'clock; value x lies at (angle + left angle) x - left angle.
class SoftKnob : public ISlider
{
public:
    // The arguments of one ring drawing.
    struct Arc
    {
        float mStart = 0.0f;
        // An extent measured from mStart, not an end angle: a start of -1 and a length of 1.5 end
        // at 0.5 radians.
        float mLength = 0.0f;
        // A default juce::Colour has alpha zero, so an arc needs a colour set here to be visible.
        juce::Colour mColour;
        float mRadiusFactor = 1.0f;
        float mThickness = 0.4f;
        bool mCentredGradient = false;
        bool mFilled = true;
        float mOutlineThickness = 1.0f;
        float mGlow = 0.0f;
        bool mClamp = true;
        bool mGradient = false;
        juce::Colour mGradientColour;
        bool mSwap = false;
        float mGradientSpan = 1.0f;
    };

    // One of the centre's concentric outlines.
    struct CenterOutline
    {
        // Outlines are built with positional braces, so reordering the first three fields would
        // silently change what those numbers set.
        float mThickness = 0.0f;
        float mContrast = 0.1f;
        bool mGradient = false;
        bool mFollowsValue = false;
        // Stored and declared; the drawing does not use it.
        float mGradientSize = 1.0f;
        // Multiples of pi.
        float mGradientAngle = 0.0f;
        // The value is ARGB, so 0x00FFFFFF is white with alpha zero, which leaves no mark when
        // painted as it is.
        juce::Colour mStartColour{0x00FFFFFFu};
        juce::Colour mEndColour{0x00FFFFFFu};
        juce::Colour mColour{0x00FFFFFFu};
        juce::Colour mHoverColour{0x00FFFFFFu};
    };

    // While the ISlider base constructor runs, virtual calls do not reach this class's overrides,
    // nor are the fields below initialised yet.
    SoftKnob(const std::string& name, const ISliderAttribute& record,
             DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids);

    // The slider schema comes in as const and the result is returned by value, so the caller's
    // definitions stay unchanged.
    static AttributeDefinitions BuildSoftKnobAttributes(const AttributeDefinitions& sliderSchema);
    // Returns a reference, so the definitions must be stored somewhere that outlives the call; a
    // local result would dangle.
    const AttributeDefinitions& GetAttributeDefinitions() const override;
    static std::int32_t ParseCenterLayer(const std::string& text, const std::string& elementName,
                                         const std::string& attribute);

    // ---- Geometry ------------------------------------------------------------------------------------
    float HalfSize() const;
    float GetRadius() const;
    float GetRingThickness() const;
    float GetCenterSize() const;
    // With the default angles, value 0 lies at -2.67 radians (-153 degrees), 0.5 at 0, straight
    // up, and 0.75 at 5.3407 * 0.75 - 2.6704 = 1.335 radians (76.5 degrees).
    float AngleOf(float value) const;
    float ClampAngle(float angle) const;
    // Screen y grows downwards, so angle 0 with radius 10 means ten units less in y than the
    // centre, and pi / 2 means ten units more in x.
    juce::Point<float> PointAt(float angle, float radius) const;
    void DrawArc(juce::Graphics& g, const Arc& arc);

    // ---- Own layers ----------------------------------------------------------------------------------------
    virtual void DrawBackgroundImage(juce::Graphics& g);
    virtual void DrawCenter(juce::Graphics& g, bool centreHovered);
    virtual void DrawCenterText(juce::Graphics& g);
    virtual void DrawOuterOutlines(juce::Graphics& g, bool hovered, juce::Colour centreColour);
    virtual void DrawShadow(juce::Graphics& g, bool hovered, juce::Colour centreColour);
    // Outlines the disc; thickness is a fraction of the centre radius.
    void DrawCenterOutline(juce::Graphics& g, const CenterOutline& outline, float thickness, juce::Colour centreColour,
                           bool hovered);
    // The parameters line up with juce::Path::addPieSegment, where the proportion is the hole's
    // share of the outer size: 0.6 on a radius of 50 leaves a hole of radius 30 and a band 20
    // wide.
    virtual void AddRingSegment(juce::Path& path, float x, float y, float width, float height, float from, float to,
                                float innerProportion);
    virtual void DrawRingBackground(juce::Graphics& g);

    // ---- Overrides -----------------------------------------------------------------------------------------
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    // JUCE asks this with coordinates local to the component. A point answered with false counts
    // as outside, so it also decides when mouseEnter, mouseMove and mouseExit arrive.
    bool hitTest(int x, int y) override;
    void PaintBackground(juce::Graphics& g) override;
    // Asks the virtual IsBipolar instead of reading mBipolar, so a subclass that overrides it
    // changes the display mode as well.
    std::int32_t GetDisplayMode() override { return IsBipolar() ? 1 : 0; }
    // "bipolar": the value arc grows from the middle of the sweep.
    virtual bool IsBipolar() const { return mBipolar; }
    juce::Rectangle<float> GetValueBounds(float value, float size) override;
    // Takes a start and an amount, whereas DrawRange takes two end points: 0.25 and 0.5 reach 0.75
    // here but stop at 0.5 there.
    void DrawValue(juce::Graphics& g, float start, float amount, juce::Colour a, juce::Colour b,
                   bool mirrored) override;
    void DrawRange(juce::Graphics& g, float from, float to, juce::Colour a, juce::Colour b) override;
    void DrawMarkedRange(juce::Graphics& g, float from, float to, juce::Colour a, juce::Colour b, bool endMarks,
                         bool halo) override;
    void DrawMarker(juce::Graphics& g, float value, juce::Colour a, juce::Colour b) override;
    void RepaintRange(float a, float b) override;
    // Needs the previous range as well as the next one, because pixels of an arc that has shrunk
    // stay on screen until their area is repainted.
    void RepaintValue(const ModulationRange& previous, const ModulationRange& next) override;
    // What RepaintValue repaints: the parts of the ring both ranges cover; empty for two empty ranges.
    juce::Rectangle<int> GetValueRepaintArea(const ModulationRange& previous, const ModulationRange& next) const;
    void DrawModulation(juce::Graphics& g, const ModulationRange& range, juce::Colour a, juce::Colour b) override;
    void InitFromAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context) override;
    // The parameter id is a non-const reference, so the handler can hand a different id back to
    // its caller.
    bool OnMouseAction(std::int32_t phase, const juce::MouseEvent& event, std::uint32_t& paramId) override;
    bool IsDragEnabled() override;
    // Compares with exactly 1, so state 2, which a new knob starts in, gives false, as does a
    // disabled knob in any state.
    bool IsHovered() const override { return isEnabled() && mHoverState == 1; }
    // Whether the centre disc, its hover colour or the value pointer shows.
    void RecomputeCenterDrawn();

    // ---- Ring and value ---------------------------------------------------------------------------------------
    float mAngle = 2.6703539f;
    // Stored as a positive size and subtracted to find the start of the sweep. The two angles may
    // differ, and 12 o'clock then moves off the middle value: angle 1 and left angle 3 put it at 3
    // / (1 + 3) = 0.75.
    float mLeftAngle = 2.6703539f;
    float mRadius = 1.0f;
    float mHoverRadius = 1.0f;
    float mRingThickness = 0.4f;
    float mHoverRingThickness = 0.4f;
    juce::Colour mRingGradientColour{0x00FFFFFFu};
    float mRingGlowValue = 0.0f;
    bool mRingRoundedCorners = false;
    float mRingOutlineThickness = 0.0f;
    bool mRingOutline3D = false;
    juce::Colour mRingOutlineColour{0xFF808080u};
    bool mRingDiscrete = false;
    std::int32_t mRingDiscreteValueCount = 0;
    float mRingDiscreteValuesRadius = 10.0f;
    float mInnerRingThickness = 0.133f;
    bool mBipolar = false;
    bool mHoverColourOnRing = true;
    bool mShowSpanOutline = false;
    float mSpanGlow = 0.0f;
    float mSpanHoverGlow = 0.0f;
    float mValueMarkerWidth = 0.03f;
    bool mValueMarkerRounded = false;
    float mBackgroundSpanMin = 0.0f;
    float mBackgroundSpanMax = 1.0f;
    juce::Colour mMaxAngleColour{0x00FFFFFFu};
    juce::Colour mBorderHoverColour{0x00FFFFFFu};
    float mHitTestRadius = 0.0f;
    bool mFeaturesInterceptCenter = false;
    // 2 the main parameter is hovered, 1 the ring while a feature designates
    // its parameter, 0 a feature's parameter with the pointer elsewhere.
    std::int32_t mHoverState = 2;

    // ---- Centre ------------------------------------------------------------------------------------------------
    float mCenterSize = 0.0f;
    float mHoverCenterSize = 0.0f;
    juce::Colour mCenterColour{0x00FFFFFFu};
    juce::Colour mCenterHoverColour{0x00FFFFFFu};
    // Kept result of RecomputeCenterDrawn; it goes stale if the centre's size or colours change
    // without another call.
    bool mCenterDrawn = false;
    juce::Colour mValueColour{0x00FFFFFFu};
    juce::Colour mValueMinColour{0x00FFFFFFu};
    juce::Colour mValueMaxColour{0x00FFFFFFu};
    float mValueGlow = 0.0f;
    float mValueThickness = 0.2f;
    float mValueWidth = 0.6f;
    float mValueStart = 0.0f;
    bool mRoundedCenterValue = false;
    std::int32_t mShadowPosition = 0;
    std::int32_t mCenterPosition = 2;
    bool mTextShown = false;
    bool mTextShowsValue = false;
    bool mTextWithUnit = false;
    bool mTextWithDisplayMapping = true;
    bool mTextRotates = false;
    std::string mCenterText;
    juce::Colour mCenterTextColour{0xFFFFFFFFu};
    float mCenterTextSize = 20.0f;
    juce::Font mCenterTextFont;
    bool mCenterGradient = false;
    Gradient mCenterGradientDescription;
    bool mCenterNoise = false;
    float mCenterNoiseAlpha = 1.0f;
    // Sets thickness, contrast and gradient in that order and leaves the rest at the struct's
    // defaults. The gradient flag is what sets it apart from the two outlines below.
    CenterOutline mCenterOutline{0.0f, 0.1f, true};
    CenterOutline mOuterOutline;
    CenterOutline mExtraOutline;
    bool mShadow = false;
    bool mHoverShadow = false;
    // Black with alpha 0x90, that is 144 of 255 or about 56 percent opaque.
    juce::Colour mShadowColour{0x90000000u};
    juce::Colour mShadowHoverColour{0x90000000u};
    float mShadowOffsetXFactor = 4.0f;
    float mShadowOffsetYFactor = 4.0f;
    float mShadowSize = 0.0f;
    bool mValueAsIcon = false;
    juce::Font mIconFont;
    std::string mIconText;
    juce::Colour mIconColour{0x00FFFFFFu};
    float mIconSize = 20.0f;
    float mIconPosition = 1.0f;

protected:
    void DrawCenterValue(juce::Graphics& g, juce::Colour overlay);
    juce::Rectangle<float> DiscBounds() const;
    float ScaleToReference() const;
    juce::Colour DisabledOver(juce::Colour colour) const;
};
} // namespace Veloran::JuceVeloranLib
