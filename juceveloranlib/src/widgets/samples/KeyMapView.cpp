/*
 * Draws lettered zones from a table of flags telling which cells are filled. OnSampleChanged, the
 * listener callback, turns a slot number into a flag position, updates that one flag and asks for
 * a repaint. PaintBackground rebuilds the zones from all flags each time, so no zone list is
 * stored that could fall out of step.
 */
#include "juceveloranlib/src/widgets/samples/KeyMapView.h"

#include "juceveloranlib/src/widgets/samples/KeyMapKBD.h"
#include "juceveloranlib/src/widgets/samples/SampleSlotGeometry.h"

namespace Veloran::JuceVeloranLib::LumoraShared
{
namespace UI = DeclarativeUI;
namespace Geometry = SampleSlotGeometry;

KeyMapView::KeyMapView(const std::string& name, MultiSampleMemory* memory, std::int64_t slot, bool split)
    : SmartComponent(name), mSplit(split)
{
    mSlotIndex = slot;
    mMemory = memory;
    if (mMemory != nullptr)
        mMemory->AddListener(this, mSlotIndex);
}

KeyMapView::~KeyMapView()
{
    // Deregisters with the slot used at registration, so mSlotIndex must not change in between.
    if (mMemory != nullptr)
        mMemory->RemoveListener(this, mSlotIndex);
    mMemory = nullptr;
}

std::unique_ptr<UI::SmartComponent> KeyMapView::Create(const XmlTools::Node* node, const std::string& name,
                                                       UI::UIBuilderContext& context)
{
    const MultiSampleMemory::SlotBinding binding = MultiSampleMemory::ReadSlotBinding(node, name, context);
    const bool split = ReadKeyMapSplit(node, context);
    return std::make_unique<KeyMapView>(name, binding.mMemory, binding.mSlot, split);
}

void KeyMapView::OnSampleChanged(std::int64_t slot)
{
    if (mMemory == nullptr || slot < 0)
        return;
    // The flag belongs to the slot passed in, not to mSlotIndex, so one view can show many slots.
    const int position = Geometry::KeyMapFlagPosition(slot, mSplit);
    // A memory of more slots than cells: the others have no cell.
    if (position >= static_cast<int>(mFlags.size()))
        return;
    const auto sample = mMemory->GetSample(slot);
    mFlags[static_cast<std::size_t>(position)] = sample == nullptr || sample->mChannels != 0;
    repaint();
}

void KeyMapView::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    const int rows = mSplit ? 2 : 1;
    const int cells = mSplit ? 3 : 6;
    const int rowHeight = getHeight() / rows;
    const int cell = getWidth() / cells;
    // Both factors give the same share of a cell: at a width of 600, 8.4 pixels of 100 in one row
    // and 16.8 of 200 when split.
    const float inset = (mSplit ? 0.028f : 0.014f) * static_cast<float>(getWidth());
    const float thickness = GetBorderThicknessPixels();
    if (mSplit)
    {
        g.setColour(mBorderColour);
        g.fillRect(0.0f, static_cast<float>(rowHeight) - thickness / 2.0f, static_cast<float>(getWidth()), thickness);
    }
    g.setFont(GetScaledFont());
    const std::vector<std::vector<Geometry::KeyMapZone>> zones = Geometry::KeyMapRows(mFlags, mSplit);
    for (std::size_t row = 0; row < zones.size(); ++row)
    {
        const int top = static_cast<int>(row) * rowHeight;
        for (const Geometry::KeyMapZone& zone : zones[row])
        {
            const int start = cell * zone.mStartCell;
            g.setColour(mTextColour);
            // A zone at cell 0 begins at the view's edge and needs no line.
            if (zone.mStartCell > 0)
                g.fillRect(static_cast<float>(start) - thickness / 2.0f, static_cast<float>(top), thickness,
                           static_cast<float>(rowHeight));
            // The letter is confined to the zone's first cell, however far the zone runs. With
            // cells of 100, an inset of 8.4 and start cell 2, the text begins at 208 and is 91
            // wide.
            g.drawText(juce::String::charToString(static_cast<juce::juce_wchar>(zone.mLetter)),
                       static_cast<int>(static_cast<float>(start) + inset), top,
                       static_cast<int>(static_cast<float>(cell) - inset), rowHeight, juce::Justification::centredLeft,
                       true);
        }
    }
}
} // namespace Veloran::JuceVeloranLib::LumoraShared
