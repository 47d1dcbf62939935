/*
 * Shows a lower and an upper bound on the slider and lets the mouse edit them. The range lives as
 * two floats in an 8-byte data parameter; mRegion is the copy that Paint draws, refreshed by
 * SetRegion for local edits and by UpdateViewFromModel for outside changes. Up to three further
 * parameters decide whether the range is shown, editable or hovered. The "HasHighlight" signal
 * follows those states and is sent only on a change. Init must find the region parameter before
 * the rest can work.
 */
#include "juceveloranlib/src/widgets/sliders/features/WithHighlightedRegion.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/widgets/sliders/FeatureSupport.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/sliders/features/WithHighlightedRegion";
constexpr std::int32_t kRegionBytes = 8;

// Assembles the float with the lowest byte first, whatever the machine's byte order; 0.5 is stored
// as 00 00 00 3F. The caller must supply four bytes from at onwards, and PutFloat writes the same
// layout.
float FloatAt(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return std::bit_cast<float>(bits);
}

void PutFloat(std::array<std::uint8_t, kRegionBytes>& bytes, std::size_t at, float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}
} // namespace

const std::string WithHighlightedRegion::kHasHighlight = "HasHighlight";

// The signal exists from construction on, because Init gives the slider its raw pointer; ownership
// stays here.
WithHighlightedRegion::WithHighlightedRegion() : mHasHighlightSignal(std::make_unique<HasHighlightSignal>()) {}

WithHighlightedRegion::~WithHighlightedRegion() = default;

void WithHighlightedRegion::AddAttributes(AttributeDefinitions& schema)
{
    using Self = WithHighlightedRegion;
    AttributesHolder::DeclareMemberAttribute(schema, "highlight-color", &Self::mHighlightColour,
                                             AttributeValue(juce::Colour(0xFFFFFF00u)));
    AttributesHolder::DeclareMemberAttribute(schema, "highlight-edit-range", &Self::mEditRange, AttributeValue(true));
    AttributesHolder::DeclareMemberAttribute(schema, "highlight-display-extremities", &Self::mDisplayExtremities,
                                             AttributeValue(true));
}

void WithHighlightedRegion::Init(const SliderFeatureInit& init)
{
    ISlider& slider = GetSlider();
    if (const XmlTools::Attribute* colour =
            DeclarativeUI::FindAttribute("highlight-color", init.mNode, FeatureSupport::StyleOf(init)))
        mHighlightColour = ZColour::ColourFromAttribute(colour, init.mContext);
    mEditRange = FeatureSupport::Flag(init, "highlight-edit-range", mEditRange);
    mDisplayExtremities = FeatureSupport::Flag(init, "highlight-display-extremities", mDisplayExtremities);
    mRegionIndex = FeatureSupport::TitleIndex(init, "highlighted-region");
    if (mRegionIndex < 0)
        throw CException("WithHighlightedRegion: Can't find highlighted-region parameter for component " + init.mName,
                         kSource, __LINE__);
    // Both the declared size and the block's present length must be 8, so a wrong binding fails
    // here rather than at the first edit.
    const IParameterController* region = slider.ControllerOf(GetHighlightParamId());
    if (region == nullptr || region->GetDataSize() != kRegionBytes ||
        region->GetData().size() != static_cast<std::size_t>(kRegionBytes))
        throw CException(
            "WithHighlightedRegion: highlighted-region parameter must be a data of size 8. (min value & max value)" +
                init.mName,
            kSource, __LINE__);
    // These three are optional; the state tests below treat -1 as absent.
    mOnIndex = FeatureSupport::TitleIndex(init, "highlight-on");
    mEditIndex = FeatureSupport::TitleIndex(init, "highlight-edit");
    mHoverIndex = FeatureSupport::TitleIndex(init, "highlight-hover");
    // The range as it is now: an editor opened on a set range shows it at
    // once. "HasHighlight" starts at 0, so that the first update tells the
    // GUI about a range that already exists.
    mRegion = ReadRegion();
    mHasHighlight = false;
    slider.RegisterSignal(kHasHighlight, mHasHighlightSignal.get());
    slider.RegisterSlot<void()>("RemoveHighlight", [this]() { RemoveHighlight(); });
}

std::uint32_t WithHighlightedRegion::GetHighlightParamId()
{
    return mRegionIndex >= 0 ? GetSlider().GetParamIdFromIdx(mRegionIndex) : ISlider::kNoParam;
}

float WithHighlightedRegion::ValueOf(std::int32_t index)
{
    ISlider& slider = GetSlider();
    return slider.ViewValue(slider.GetParamIdFromIdx(index));
}

// Without a "highlight-on" parameter the range is always shown and hover plays no part. With one,
// either on or hover above 0.5 is enough.
bool WithHighlightedRegion::IsHighlightShown()
{
    if (mOnIndex == -1)
        return true;
    return ValueOf(mOnIndex) > 0.5f || (mHoverIndex != -1 && ValueOf(mHoverIndex) > 0.5f);
}

// Without a "highlight-edit" parameter the range can never be edited, and a range that is not
// shown cannot be edited either.
bool WithHighlightedRegion::IsHighlightEditable()
{
    return IsHighlightShown() && mEditIndex != -1 && ValueOf(mEditIndex) > 0.5f;
}

bool WithHighlightedRegion::IsHighlightHovered()
{
    return mHoverIndex != -1 && ValueOf(mHoverIndex) != 0.0f;
}

// Reads the parameter itself rather than mRegion, so callers see the model's present state. A
// missing controller or a block of another length counts as no range.
WithHighlightedRegion::Region WithHighlightedRegion::ReadRegion()
{
    const IParameterController* controller = GetSlider().ControllerOf(GetHighlightParamId());
    if (controller == nullptr)
        return kNoRegion;
    const std::vector<std::uint8_t> bytes = controller->GetData();
    if (bytes.size() != static_cast<std::size_t>(kRegionBytes))
        return kNoRegion;
    const Region region{FloatAt(bytes, 0), FloatAt(bytes, 4)};
    // A block from a damaged preset: no range rather than a NaN drawn or dragged.
    if (std::isnan(region.first) || std::isnan(region.second))
        return kNoRegion;
    return region;
}

void WithHighlightedRegion::SetRegion(Region region)
{
    if (region == mRegion)
        return;
    // Stored before the write, so an update that the write brings back to UpdateViewFromModel
    // finds nothing changed and does not repaint again.
    mRegion = region;
    std::array<std::uint8_t, kRegionBytes> bytes{};
    PutFloat(bytes, 0, region.first);
    PutFloat(bytes, 4, region.second);
    ISlider& slider = GetSlider();
    slider.SetParamData(GetHighlightParamId(), bytes.data(), kRegionBytes, true);
    slider.repaint();
}

void WithHighlightedRegion::UpdateHasHighlight()
{
    // Asks the model, not the cached copy, whether a range exists.
    const bool h = (IsHighlightEditable() || IsHighlightHovered()) && ReadRegion() != kNoRegion;
    if (h == mHasHighlight)
        return;
    mHasHighlight = h;
    (*mHasHighlightSignal)(h ? 1 : 0);
}

void WithHighlightedRegion::UpdateViewFromModel(std::uint32_t paramId)
{
    ISlider& slider = GetSlider();
    if (paramId == GetHighlightParamId())
    {
        const Region region = ReadRegion();
        if (region != mRegion)
        {
            mRegion = region;
            slider.repaint();
        }
        // Runs even when the range equals mRegion: after SetRegion the copy is already current,
        // yet the signal may still have to change.
        UpdateHasHighlight();
        return;
    }
    for (const std::int32_t index : {mOnIndex, mHoverIndex, mEditIndex})
        if (index != -1 && paramId == slider.GetParamIdFromIdx(index))
        {
            slider.repaint();
            UpdateHasHighlight();
            return;
        }
}

// Acts only on the painted parameter and only while a range exists, so a double click moves a
// range but does not create the first one. True means the action was applied to the region.
bool WithHighlightedRegion::OnMouseAction(std::int32_t phase, const juce::MouseEvent& event, std::uint32_t& paramId)
{
    ISlider& slider = GetSlider();
    if (!IsHighlightEditable() || !mEditRange || paramId != slider.PaintedParamId())
        return false;
    auto [lo, hi] = ReadRegion();
    if (Region{lo, hi} == kNoRegion)
        return false;
    // Evaluated for each event, so pressing or releasing Shift during a drag switches to the other
    // end.
    const bool lower = event.mods.isShiftDown() || event.mods.isRightButtonDown();
    const std::uint32_t R = GetHighlightParamId();
    switch (phase)
    {
    case kMouseDownPhase:
        slider.StartGesture(event, R, lower ? lo : hi);
        mEditingLowerEnd = lower;
        return true;
    case kDragPhase:
    case kWheelDragPhase:
    {
        // Tells MouseDrag that the dragged end has changed since the last event, since the value
        // passed then belongs to the other end.
        const bool restart = mEditingLowerEnd != lower;
        if (lower)
        {
            const float n = slider.MouseDrag(event, R, lo, 0.004f, false, restart);
            lo = n;
            // The lower end pushes the upper one to keep them 0.05 apart: with hi 0.5, dragging to
            // 0.48 moves hi to 0.53. At the top hi stops at 1 and lo is held at 0.95.
            if (n > hi - 0.05f)
            {
                hi = std::min(n + 0.05f, 1.0f);
                if (hi == 1.0f)
                    lo = 0.95f;
            }
        }
        else
        {
            const float n = slider.MouseDrag(event, R, hi, 0.004f, false, restart);
            hi = n;
            // The mirror case: with lo 0.3, dragging the upper end to 0.32 moves lo to 0.27. At
            // the bottom lo stops at 0 and hi is held at 0.05.
            if (lo > n - 0.05f)
            {
                lo = std::max(n - 0.05f, 0.0f);
                if (lo == 0.0f)
                    hi = 0.05f;
            }
        }
        SetRegion({lo, hi});
        mEditingLowerEnd = lower;
        return true;
    }
    case kDoubleClickPhase:
    {
        // Places the range at the main value: 0.4 gives 0.4 to 0.65, and 0.97 gives 0.95 to 1.
        const float v = slider.ViewValue(slider.MainParamId());
        lo = v;
        hi = std::min(v + 0.25f, 1.0f);
        if (hi == 1.0f)
            lo = 0.95f;
        SetRegion({lo, hi});
        return true;
    }
    default:
        // The slider ends its own handling (the gesture) on the region parameter.
        paramId = R;
        return false;
    }
}

// Draws the cached range, so a change of the parameter shows only after mRegion has been
// refreshed.
void WithHighlightedRegion::Paint(juce::Graphics& g)
{
    if (!IsHighlightShown() || mRegion == kNoRegion)
        return;
    GetSlider().DrawMarkedRange(g, mRegion.first, mRegion.second, mHighlightColour, juce::Colour(0x00FFFFFFu),
                                IsHighlightEditable() && mDisplayExtremities, IsHighlightHovered());
}

// Leaves an existing range alone. A main value of 0.8 gives 0.8 to 1, and 0.98 gives 0.95 to 1,
// which keeps the smallest width of 0.05.
void WithHighlightedRegion::AddDefaultHighlight()
{
    if (ReadRegion() != kNoRegion)
        return;
    const float v = GetSlider().ViewValue(GetSlider().MainParamId());
    const float hi = std::min(v + 0.25f, 1.0f);
    SetRegion({hi == 1.0f ? std::min(v, 0.95f) : v, hi});
}

// Removal is an ordinary write of kNoRegion to the parameter, so it repaints like an edit and does
// nothing if there is no range.
void WithHighlightedRegion::RemoveHighlight()
{
    SetRegion(kNoRegion);
}
} // namespace Veloran::JuceVeloranLib
