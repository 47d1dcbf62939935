/*
 * Adds zero-crossing snapping on top of the base sample marker. Create reads the parameter ids,
 * the titles and the slot binding from XML, and the constructor notes which title is the snap
 * switch. UpdateViewFromModel then keeps that switch in mSnapOn, which SnapPosition consults for
 * each position it is given. The constructor and destructor pair the listener registration on one
 * slot.
 */
#include "juceveloranlib/src/widgets/samples/GYXSampleMarker.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/widgets/samples/SampleSlotGeometry.h"

namespace Veloran::JuceVeloranLib::LumoraShared
{
namespace UI = DeclarativeUI;

GYXSampleMarker::GYXSampleMarker(const std::string& name, MultiSampleMemory* memory, std::int64_t slot,
                                 UI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids,
                                 const std::vector<std::string>& titles)
    : SampleMarker(name, generator, ids, titles)
{
    mSlotIndex = slot;
    mMemory = memory;
    if (mMemory != nullptr)
        mMemory->AddListener(this, mSlotIndex);
    // Ids and titles are parallel lists, so only their common length is scanned, and the index
    // found has to agree with GetParamIdxFromId for the same id. Without the title mSnapRole stays
    // -1 and snapping stays off.
    for (std::size_t i = 0; i < titles.size() && i < ids.size(); ++i)
        if (titles[i] == kSnapTitle)
            mSnapRole = static_cast<std::int32_t>(i);
}

GYXSampleMarker::~GYXSampleMarker()
{
    if (mMemory != nullptr)
        mMemory->RemoveListener(this, mSlotIndex);
    mMemory = nullptr;
}

std::unique_ptr<UI::SmartComponent> GYXSampleMarker::Create(const XmlTools::Node* node, const std::string& name,
                                                            UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    std::vector<std::uint32_t> ids = params.mIds;
    if (ids.empty() && params.mId != UI::ParametersAttributes::kNoParam)
        ids.push_back(params.mId);
    if (ids.empty())
        VELORAN_THROW("Missing parameters for component '" + name + "' ");
    const MultiSampleMemory::SlotBinding binding = MultiSampleMemory::ReadSlotBinding(node, name, context);
    auto marker = std::make_unique<GYXSampleMarker>(name, binding.mMemory, binding.mSlot, context.mControllerGenerator,
                                                    ids, params.mTitles);
    marker->ReadAttributes(node, name, context);
    return marker;
}

void GYXSampleMarker::UpdateViewFromModel(std::uint32_t id)
{
    const std::int32_t index = GetParamIdxFromId(id);
    if (index < 0)
        return;
    // The switch is not handed to the base class and moves no marker here; it takes effect at the
    // next SnapPosition call.
    if (mSnapRole >= 0 && index == mSnapRole)
    {
        mSnapOn = GetParameterController(id).GetValue() > 0.5f;
        return;
    }
    SampleMarker::UpdateViewFromModel(id);
}

float GYXSampleMarker::SnapPosition(float position)
{
    const auto sample = mSnapOn && mMemory != nullptr ? mMemory->GetSample(mSlotIndex) : nullptr;
    // The qualified call avoids virtual dispatch: a plain ClampNormalized would come back to this
    // method through the override and recurse without end.
    if (sample == nullptr || sample->mChannels == 0)
        return SampleMarker::ClampNormalized(position);
    return SampleSlotGeometry::SnapToZeroCrossing(*sample, position);
}
} // namespace Veloran::JuceVeloranLib::LumoraShared
