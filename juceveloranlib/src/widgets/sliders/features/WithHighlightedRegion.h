#pragma once

#include "juceveloranlib/src/widgets/sliders/SliderFeature.h"
#include "juceveloranlib/src/widgets/sliders/features/Highlightable.h"

#include <memory>
#include <utility>

namespace Veloran::JuceVeloranLib
{
// A highlighted sub-range of the travel, kept in an 8-byte data parameter
// titled "highlighted-region" (two little-endian floats, (-1, -1): none).
// Parameters titled "highlight-on", "highlight-edit" and "highlight-hover"
// show it, let the mouse edit its ends (Shift or the right button: the lower
// end) and show it while hovered elsewhere.
class WithHighlightedRegion : public SliderFeature, public Highlightable
{
public:
    static constexpr std::uint32_t kHooks =
        kHookAddAttributes | kHookInit | kHookUpdateViewFromModel | kHookPaint | kHookOnMouseAction;
    static const std::string kHasHighlight;
    using Region = std::pair<float, float>;
    static constexpr Region kNoRegion{-1.0f, -1.0f};

    WithHighlightedRegion();
    ~WithHighlightedRegion() override;
    WithHighlightedRegion(const WithHighlightedRegion&) = delete;
    WithHighlightedRegion& operator=(const WithHighlightedRegion&) = delete;

    static void AddAttributes(AttributeDefinitions& schema);
    void Init(const SliderFeatureInit& init);
    void UpdateViewFromModel(std::uint32_t paramId);
    bool OnMouseAction(std::int32_t phase, const juce::MouseEvent& event, std::uint32_t& paramId);
    void Paint(juce::Graphics& g);

    std::uint32_t GetHighlightParamId() override;
    void AddDefaultHighlight() override;
    void RemoveHighlight() override;

    bool IsHighlightShown();
    bool IsHighlightEditable();
    bool IsHighlightHovered();
    void SetRegion(Region region);
    // The region parameter's range; none for a block that is not 8 bytes or holds NaN.
    Region ReadRegion();
    void UpdateHasHighlight();

    juce::Colour mHighlightColour{0xFFFFFF00u};
    bool mEditRange = true;
    std::int32_t mRegionIndex = -1;
    std::int32_t mOnIndex = -1;
    std::int32_t mEditIndex = -1;
    std::int32_t mHoverIndex = -1;
    Region mRegion = kNoRegion;
    bool mEditingLowerEnd = false;
    bool mDisplayExtremities = true;
    bool mHasHighlight = false;

private:
    using HasHighlightSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_int>;
    float ValueOf(std::int32_t index);
    std::unique_ptr<HasHighlightSignal> mHasHighlightSignal;
};
} // namespace Veloran::JuceVeloranLib
