#pragma once

#include "juceveloranlib/src/widgets/sliders/SliderFeature.h"
#include "juceveloranlib/src/widgets/sliders/features/FeatureAttributeCheck.h"

#include <array>
#include <string>
#include <string_view>

namespace Veloran::JuceVeloranLib
{
// A fader cap at the painted value: an image ("fader-image", with an
// optional "fader-image-disabled") or a rectangle, circle or moustache box
// with glow or inner shadow, border, drop shadow and text. Optionally only
// the cap takes hits, a click beside it jumps there, a vertical list fader
// drags at its own rate and the release position is forced.
class WithFader : public SliderFeature
{
public:
    static constexpr std::uint32_t kHooks =
        kHookAddAttributes | kHookInit | kHookPaint | kHookHitTest | kHookOnMouseAction | kHookGetDragSensitivity;
    // Every attribute Init reads, the declared ones first; the features built
    // on the fader that declare none of them read all of these.
    static constexpr std::array<std::string_view, 23> kAttributeNames = {"fader-image",
                                                                         "fader-image-disabled",
                                                                         "fader-size",
                                                                         "fader-moustache-box-external-size",
                                                                         "fader-shape",
                                                                         "fader-hover-size-ratio",
                                                                         "fader-color",
                                                                         "fader-border-color",
                                                                         "fader-glow",
                                                                         "fader-glow-size",
                                                                         "fader-inner-shadow-radius",
                                                                         "fader-border-thickness",
                                                                         "fader-corners-size",
                                                                         "jump-to-mouse",
                                                                         "fader-with-text",
                                                                         "enable-hit-test",
                                                                         "fader-hover-color",
                                                                         "fader-shadow-color",
                                                                         "fader-shadow-size",
                                                                         "fader-shadow-x",
                                                                         "fader-shadow-y",
                                                                         "fader-with-static-text",
                                                                         "fader-force-drag-release-pos"};
    // Read by Init, not declared in the schema: the tail of the list above.
    static constexpr std::size_t kDeclaredAttributeCount = 16;
    static constexpr auto kReadAttributes = FeatureAttributeCheck::Tail<kDeclaredAttributeCount>(kAttributeNames);

    enum Shape : std::int32_t
    {
        kRectangle = 0,
        kCircle = 1,
        kMoustacheBox = 2,
    };

    static void AddAttributes(AttributeDefinitions& schema);
    static std::int32_t ParseShape(const std::string& text, const std::string& sliderName);
    void Init(const SliderFeatureInit& init);
    void Paint(juce::Graphics& g);
    bool HitTest(int x, int y);
    bool OnMouseAction(std::int32_t phase, const juce::MouseEvent& event, std::uint32_t& paramId);
    float GetDragSensitivity(const juce::MouseEvent& event, std::uint32_t paramId);

    // Geometry shared with the features built on this one.
    float Scale() const;
    juce::Rectangle<float> CapBounds(float value, float size);
    juce::Rectangle<float> CapBounds(float size) { return CapBounds(GetSlider().ViewValue(PaintedId()), size); }
    bool HasCap() const;
    void PaintImage(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> cap, bool overlayAllowed);
    void PaintShape(juce::Graphics& g, juce::Colour fill, juce::Rectangle<float> cap);

    std::int32_t mShape = kRectangle;
    float mSize = 0.0f;
    float mHoverSizeRatio = 1.0f;
    float mMoustacheBoxExternalSize = 0.0f;
    juce::Colour mColour{0x00000000u};
    juce::Colour mHoverColour{0x00000000u};
    juce::Colour mBorderColour{0x00000000u};
    bool mGlow = false;
    float mGlowSize = 17.0f;
    float mInnerShadowRadius = 0.0f;
    float mCornersSize = 0.0f;
    juce::Colour mShadowColour{0xFF000000u};
    float mShadowSize = 0.0f;
    float mShadowX = 0.0f;
    float mShadowY = 0.0f;
    float mBorderThickness = 0.0f;
    bool mJumpToMouse = true;
    bool mWithText = false;
    bool mWithStaticText = false;
    bool mEnableHitTest = false;
    std::int32_t mSavedDragReleasePos = 0;
    bool mForceDragReleasePos = false;

protected:
    std::uint32_t PaintedId() const { return GetSlider().PaintedParamId(); }
    juce::Colour OverlayOfPainted() const;
};
} // namespace Veloran::JuceVeloranLib
