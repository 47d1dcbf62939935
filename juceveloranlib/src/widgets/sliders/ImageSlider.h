#pragma once

#include "basictools/math/mapping/PotardMapping.h"
#include "juceveloranlib/src/widgets/sliders/ISlider.h"

#include <memory>

namespace Veloran::JuceVeloranLib
{
// The slider drawn from an image strip ("imageslider"): the painted value
// picks one frame; a hover strip replaces it while the pointer is inside,
// a marker strip draws the positions features ask for, and only the
// opaque pixels of the current frame take the mouse.
class ImageSlider : public ISlider
{
public:
    using ISlider::ISlider;
    ~ImageSlider() override;

    static AttributeDefinitions BuildImageSliderAttributes(const AttributeDefinitions& sliderSchema);
    const AttributeDefinitions& GetAttributeDefinitions() const override;

    // The 1-based frame of the main strip for the painted value.
    std::int32_t ComputeFrame() const;
    // The marker's rectangle, scaled from the reference height.
    juce::Rectangle<int> GetMarkerBounds() const;
    // The frame count of a strip name: the number after its last "_"; -1 when there is none.
    static std::int32_t FrameCountFromName(const std::string& imageName);

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    bool hitTest(int x, int y) override;
    void PaintBackground(juce::Graphics& g) override;
    void SetSizeFromImage(const std::string& entryName) override;
    void SetParamIdxToPaint(std::int32_t index) override;
    void DrawMarker(juce::Graphics& g, float value, juce::Colour colour, juce::Colour tint) override;
    void RepaintRange(float a, float b) override;
    void InitFromAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

    std::int32_t mFrameCount = 1;
    std::int32_t mCurrentFrame = 0;
    bool mHasHoverStrip = false;
    bool mPointerInside = false;
    std::int32_t mMarkerFrameCount = 0;
    std::int32_t mMarkerX = 0;
    std::int32_t mMarkerY = 0;
    std::int32_t mMarkerWidth = 0;
    std::int32_t mMarkerHeight = 0;
    std::unique_ptr<MappingTools::TablePotardMapping> mImageMapping;

protected:
    const juce::Image& FrameOf(std::string_view entryName, std::int32_t frame) const;
    juce::Colour LearnTint() const;
    void DrawImageWithOverlays(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area,
                               juce::Colour tint);
    void RefreshFrame();
};

// The image slider that shows a discrete parameter's item text (a signed
// number of up to two digits) as glyphs of one strip ("imagetextslider"):
// frames 0 to 9 are the digits, 10 and 11 the sign places.
class ImageTextSlider : public ImageSlider
{
public:
    using ImageSlider::ImageSlider;

    // The sign, tens and units frames of an item text; false when the text is no such number.
    static bool GlyphFramesOf(const std::string& text, std::int32_t& sign, std::int32_t& tens, std::int32_t& units);

    // The whole rectangle: the strip's frames are glyphs, not the slider's shape.
    bool hitTest(int x, int y) override { return juce::Component::hitTest(x, y); }
    void enablementChanged() override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void InitFromAttributes(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;

    float mGlyphHeightRatio = 1.0f;

private:
    void UpdateCursor();
};
} // namespace Veloran::JuceVeloranLib
