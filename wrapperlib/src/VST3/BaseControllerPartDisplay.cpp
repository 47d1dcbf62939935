// What a hardware controller does to the parts beside the main layer: a
// control's parameter transferred to the held parts, a part's octave
// stepped, a key of the instrument's keyboard played. Each result goes to
// the controller's display and to the screen reader.

#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <algorithm>
#include <string>

namespace Veloran::WrapperLib
{
namespace
{
constexpr ChangeSource kOriginComponent = 2;
constexpr std::int32_t kKeyCount = 128;
// MIDI velocity 100 on the normalised 0 to 1 scale, about 0.787.
constexpr float kKeyVelocity = 100.0f / 127.0f;
} // namespace

// The incoming value is ignored: each held part's transfer parameter is flipped from its own
// current value, so two held parts can end up in different states.
void BaseController::TransferParamToParts(ParamId id, float /*value*/)
{
    ParamMappingMgr* mapping = GetParamMappingMgr();
    if (mapping == nullptr)
        return;
    const ParameterDescriptor& descriptor = GetSlotDescriptor(id);
    // Index 0 stands for part 1 and index 1 for part 2, hence the part - 1 in the loop.
    const bool partActive[2] = {mapping->IsSlotSelected(1), mapping->IsSlotSelected(2)};
    // One gesture sends many values: the parameter toggles once per gesture,
    // in every held part.
    std::vector<std::int32_t>& handled = mapping->GetHeldButtonActions();
    const auto handledId = static_cast<std::int32_t>(id);
    if (std::find(handled.begin(), handled.end(), handledId) != handled.end())
        return;
    bool transferred = false;
    float shown = 0.0f;
    for (std::int32_t part = 1; part <= 2; ++part)
    {
        if (!partActive[part - 1])
            continue;
        // The transfer parameters belong to the main layer's instrument, one per part and source
        // parameter: a descriptor named "Cutoff" gives "SlotTransfer1_Cutoff" for part 1.
        const auto transferId = mInstrumentParamDescProxy.GetParamIdFromName(
            mSlotInstrumentIds[0], "SlotTransfer" + std::to_string(part) + "_" + descriptor.mName);
        if (!transferId)
            continue;
        // Recorded at the first part that has a transfer parameter, so the id enters the list once
        // even with both parts held. If neither part has one, the gesture stays unhandled and its
        // next value searches again.
        if (!transferred)
            handled.push_back(handledId);
        mapping->SetHardwareActionWhileHeld(true);
        const float current = GetParamValue(*transferId);
        shown = 1.0f - current;
        performEdit(kOriginComponent, *transferId, ParamValue(shown));
        transferred = true;
    }
    if (!transferred)
        return;
    const std::string state = shown == 1.0f ? "On" : "Off";
    std::string text;
    if (partActive[0] && partActive[1])
        text = "Part 1 & 2 : " + state;
    else if (partActive[0])
        text = "Part 1 " + state;
    else
        text = "Part 2 " + state;
    SendHardwareDisplayText(descriptor.mDisplayName + ":\n" + text);
    AnnounceForAccessibility(descriptor.mDisplayName + text);
}

// Returns 0 on every path, so the result does not tell whether an octave was changed.
std::int32_t BaseController::ChangePartOctave(std::int32_t part, std::int32_t step)
{
    if (ParamMappingMgr* mapping = GetParamMappingMgr())
        mapping->SetHardwareActionWhileHeld(true);
    if (part != 1 && part != 2)
        return 0;
    const auto id =
        mReservedIds.GetGeneralParamId(0, part == 1 ? kGeneralSlot1TransposeOctave : kGeneralSlot2TransposeOctave);
    if (!id)
        return 0;
    const std::vector<std::string>& labels = GetParamDescriptor(*id).GetItemList().mItems;
    const auto count = static_cast<std::int32_t>(labels.size());
    const float current = GetParamValue(*id);
    std::int32_t index = 0;
    // Splits 0 to 1 into equal bands, one per label: with 5 labels, 0.5 gives 2. A value of 1.0
    // would give 5, so it is limited to the last index, 4.
    if (count >= 1 && current > 0.0f)
        index = std::min(static_cast<std::int32_t>(static_cast<float>(count) * current), count - 1);
    // Stepping past either end stays on the end label instead of wrapping round.
    index = count >= 1 ? std::clamp(index + step, 0, count - 1) : 0;
    // Spreads the indices over 0 to 1, and the reading above recovers them: index 3 of 5 is stored
    // as 0.75, and 0.75 * 5 = 3.75 truncates back to 3. A single label would divide by zero, so it
    // gets 0.
    const float value = count - 1 != 0 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f;
    performEdit(kOriginComponent, *id, ParamValue(value));
    // A list without items has no label to show: out_of_range.
    const std::string& label = labels.at(static_cast<std::size_t>(index));
    const std::string partText = std::to_string(part);
    SendHardwareDisplayText("Part " + partText + " Oct" + ":\n" + label);
    AnnounceForAccessibility("Octave Part " + partText + " " + label);
    return 0;
}

std::int32_t BaseController::PlayKeyboardNote(std::int32_t key, bool on, bool force)
{
    const auto first = mReservedIds.GetGeneralParamId(0, kGeneralKeyboardNote1);
    if (!first || key < 0 || key >= kKeyCount)
        return 0;
    // The keys' parameter ids must be consecutive: key 60 is the first note's id plus 60.
    const ParamId id = *first + static_cast<ParamId>(key);
    if (ParamInterface* param = FindParamInterface(id))
    {
        // Only a release is ever dropped, and only when the stored value is already 0. With force
        // the release is sent regardless, and a key press is sent even if the key is already down.
        const ParamValue& current = param->GetValue();
        if (current.IsFloat() && current.GetFloat() == 0.0f && !on && !force)
            return 0; // already up
    }
    // The edit is bracketed as a complete gesture of its own, for the press and the release alike.
    beginEdit(kOriginComponent, id);
    performEdit(kOriginComponent, id, ParamValue(on ? kKeyVelocity : 0.0f));
    endEdit(kOriginComponent, id);
    return 0;
}
} // namespace Veloran::WrapperLib
