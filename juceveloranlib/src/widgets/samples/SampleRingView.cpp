/*
 * Draws an open ring split into lettered sectors and keeps it in step with a sample memory. The
 * object listens to the memory from construction to destruction. A notification makes
 * OnSampleChanged refresh mFilled and ask for a repaint, and PaintBackground then turns mFilled
 * into sectors through Geometry::RingSectors. Painting reads only that cached array, never the
 * memory itself.
 */
#include "juceveloranlib/src/widgets/samples/SampleRingView.h"

#include "juceveloranlib/src/widgets/samples/SampleSlotGeometry.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib::LumoraShared
{
namespace UI = DeclarativeUI;
namespace Geometry = SampleSlotGeometry;

SampleRingView::SampleRingView(const std::string& name, MultiSampleMemory* memory, std::int64_t slot)
    : SmartComponent(name)
{
    mSlotIndex = slot;
    mMemory = memory;
    // The memory is not owned and may be null. The slot is stored first because it is the key for
    // registering here and for unregistering in the destructor.
    if (mMemory != nullptr)
        mMemory->AddListener(this, mSlotIndex);
}

SampleRingView::~SampleRingView()
{
    if (mMemory != nullptr)
        mMemory->RemoveListener(this, mSlotIndex);
    mMemory = nullptr;
}

std::unique_ptr<UI::SmartComponent> SampleRingView::Create(const XmlTools::Node* node, const std::string& name,
                                                           UI::UIBuilderContext& context)
{
    const MultiSampleMemory::SlotBinding binding = MultiSampleMemory::ReadSlotBinding(node, name, context);
    return std::make_unique<SampleRingView>(name, binding.mMemory, binding.mSlot);
}

// The slot argument is ignored: a notification rescans all kSlots entries, since every sector's
// width depends on how many are filled.
void SampleRingView::OnSampleChanged(std::int64_t)
{
    if (mMemory == nullptr)
        return;
    for (std::size_t k = 0; k < kSlots; ++k)
    {
        const auto sample = mMemory->GetSample(static_cast<std::int64_t>(k));
        mFilled[k] = sample == nullptr || sample->mChannels != 0;
    }
    mFilledCount = static_cast<int>(std::count(mFilled.begin(), mFilled.end(), true));
    repaint();
}

void SampleRingView::PaintBackground(juce::Graphics& g)
{
    const float t = mBorder ? GetBorderThicknessPixels() : 0.0f;
    // Taking off the border thickness keeps the centred stroke inside the view. At 100 by 80
    // pixels with t = 2, outer is 38 and inner about 25.
    const float outer = static_cast<float>(std::min(getWidth(), getHeight())) / 2.0f - t;
    const float inner = 0.66f * outer;
    const juce::Point<float> centre(static_cast<float>(getWidth()) / 2.0f, static_cast<float>(getHeight()) / 2.0f);
    const float pi = juce::MathConstants<float>::pi;
    // Mathematical angles, y down on screen.
    const auto at = [centre](float angle, float radius) {
        return juce::Point<float>(centre.x + radius * std::cos(angle), centre.y - radius * std::sin(angle));
    };
    juce::Path ring;
    // addCentredArc measures clockwise from 12 o'clock, unlike the lambda above, so the same
    // opening has other angles here.
    ring.addCentredArc(centre.x, centre.y, outer, outer, 0.0f, -0.75f * pi, 0.75f * pi, true);
    ring.addCentredArc(centre.x, centre.y, inner, inner, 0.0f, -0.75f * pi, 0.75f * pi, true);
    // The ends at ±3π/4 from 12 o'clock: 5π/4 and -π/4 counter-clockwise from 3 o'clock.
    for (const float end : {1.25f * pi, -0.25f * pi})
    {
        ring.startNewSubPath(at(end, inner));
        ring.lineTo(at(end, outer));
    }
    const std::vector<Geometry::RingSector> sectors = Geometry::RingSectors(mFilled);
    for (const Geometry::RingSector& sector : sectors)
    {
        ring.startNewSubPath(at(sector.mStart, inner));
        ring.lineTo(at(sector.mStart, outer));
    }
    g.setColour(mBorderColour);
    g.strokePath(ring, juce::PathStrokeType(t));
    const juce::Font font = GetScaledFont();
    g.setFont(font);
    g.setColour(mTextColour);
    for (const Geometry::RingSector& sector : sectors)
    {
        // Halfway between the two radii. Half the ascent is added to y below because the text is
        // placed by its baseline.
        const juce::Point<float> label = at(sector.mLabelAngle, inner + (outer - inner) / 2.0f);
        g.drawSingleLineText(juce::String::charToString(static_cast<juce::juce_wchar>(sector.mLetter)),
                             static_cast<int>(label.x), static_cast<int>(label.y + font.getAscent() / 2.0f),
                             juce::Justification::horizontallyCentred);
    }
}
} // namespace Veloran::JuceVeloranLib::LumoraShared
