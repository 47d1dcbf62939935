// Values the engines report back, the re-binding of the slots' engines and
// the dump of a slot's parameter names.

#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VeloranProcessor/PlugInHandler.h"
#include "wrapperlib/src/VeloranProcessor/PlugInsManager.h"
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace Veloran::WrapperLib
{
// Turns the values reported by the engines into parameter edits, slot by slot. List A goes out for
// each slot that holds an instrument, list B only while that slot's GUI is visible.
void BaseController::DeliverEngineFeedback()
{
    // Tested before the exchange, so a call made while a preset is loading leaves the feedback
    // buffers unswapped.
    if (mPresetLoadingMark.load() || mPlugIns == nullptr)
        return;
    // Without new feedback only the swap is skipped. The loop still walks the back buffers, and
    // SendEngineValue drops the float values that have not changed.
    if (mPlugIns->HasNewFeedback())
        mPlugIns->ExchangeFeedbackBuffers();
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        if (mSlotInstrumentIds[slot] == 0)
            continue;
        const PlugInsManager::FeedbackBuffer& back = mPlugIns->GetBackFeedbackBuffer(slot);
        // By index: a listener reached through an edit may rebuild the lists.
        for (std::size_t i = 0; i < back.mListA.size(); ++i)
        {
            const PlugInsManager::FeedbackRequest& request = back.mListA[i];
            SendEngineValue(slot, request.mParamIndex, request.GetValue(), request.mValueCount);
        }
        if (!mSlotGuiVisible[slot])
            continue;
        for (std::size_t i = 0; i < back.mListB.size(); ++i)
        {
            const PlugInsManager::FeedbackRequest& request = back.mListB[i];
            SendEngineValue(slot, request.mParamIndex, request.GetValue(), request.mValueCount);
        }
    }
}

// The index is the engine's own, counted within its slot. A float is scaled to the parameter's
// normalised range first, while any other value is passed on as it is. False means a bad slot, an
// unchanged float or an edit that performEdit turned down.
bool BaseController::SendEngineValue(std::uint32_t slot, std::uint32_t index, const ParamValue& value,
                                     std::int32_t count)
{
    if (slot >= kSlotCount)
        return false;
    // The internal flag is taken off before the slot offset is added and put back afterwards.
    // Index 5 of slot 2 becomes 5 + 2 * kParamIdSlotStride, with the flag as it was in the index.
    const ParamId id = (index & kInternalParamIdFlag) | ((index & ~kInternalParamIdFlag) + slot * kParamIdSlotStride);
    if (!value.IsFloat())
        return performEdit(kEditOriginEngine, id, value);
    const ParameterDescriptor& descriptor = mInstrumentParamDescProxy.GetParamDescriptor(id, mSlotInstrumentIds[slot]);
    const float normalized = PlugInHandler::ScaleIProcessorValueToParam(descriptor, value.GetFloat(), count);
    // An id without a parameter object has nothing to compare with, so its value still goes to
    // performEdit.
    if (ParamInterface* param = FindParamInterface(id))
    {
        const ParamValue& current = param->GetValue();
        if (current.IsFloat() && current.GetFloat() == normalized)
            return false;
    }
    return performEdit(kEditOriginEngine, id, ParamValue(normalized));
}

void BaseController::SetUpSlotLimiter(std::uint32_t slot)
{
    if (slot >= kSlotCount)
        return;
    // An empty slot's limiter listens to nothing.
    if (PolyLimiter* limiter = mInstrumentSlots[0][slot].mRecord.mPolyLimiter.get())
        limiter->SetInstrument(static_cast<std::int32_t>(mSlotInstrumentIds[slot]));
}

// Slot 0 stands for all the slots, any other number for that slot alone. True also covers the
// cases with nothing to bind: no plug-in manager, a slot out of range, or slots without an engine.
bool BaseController::UpdateEngineBindings(std::uint32_t slot)
{
    if (mPlugIns == nullptr)
        return true;
    if (slot >= kSlotCount)
        return true;
    const std::uint32_t first = slot == 0 ? 0 : slot;
    const std::uint32_t last = slot == 0 ? kSlotCount - 1 : slot;
    bool result = true;
    for (std::uint32_t s = first; s <= last; ++s)
    {
        // The manager may hold fewer slots than kSlotCount, hence the check before
        // GetActivePlugin. A slot without an entry skips the binding but still has its limiter
        // set.
        PlugInsManager::Plugin* entry =
            mSlotInstrumentIds[s] != 0 && s < mPlugIns->GetSlotCount() ? mPlugIns->GetActivePlugin(s) : nullptr;
        if (entry != nullptr)
        {
            const auto context = PlugInsManager::MakeSlotContext(mSlotInstrumentIds[s], s, mReservedIds);
            // CheckBinding stands left of the && so that it runs for each slot even after an
            // earlier one failed. The other way round, the first failure would leave later engines
            // unchecked.
            result = mPlugIns->CheckBinding(*entry, EngineBindingBit(), context) && result;
            if (mProcessData != nullptr)
                mProcessData->PrepareSlot(s);
        }
        // Once the engine is bound.
        SetUpSlotLimiter(s);
    }
    return result;
}

// Mono input with stereo output sends 0, 1 and 0: the first flag needs both sides to be mono. The
// result tells whether at least one of the three parameters exists, not whether its edit was
// accepted.
bool BaseController::SetMonoFlags(bool monoInput, bool monoOutput)
{
    bool any = false;
    const auto set = [&](unsigned position, bool on) {
        if (const auto id = mReservedIds.GetGeneralParamId(0, position))
        {
            any = true;
            performEdit(kEditOriginEngine, *id, ParamValue(on ? 1.0f : 0.0f));
        }
    };
    set(kGeneralMono, monoInput && monoOutput);
    set(kGeneralMonoInput, monoInput);
    set(kGeneralMonoOutput, monoOutput);
    return any;
}

bool BaseController::ResetControllerSelection()
{
    const auto id = mReservedIds.GetReservedInternalParamId(0, kReservedInternalMIDIController);
    return id && performEdit(kChangeSourceInternal, *id, ParamValue(0.0f));
}

// Only a slot out of range gives false; a folder or file that can't be used still gives true. The
// text is written under a temporary name and then renamed, so a failed write leaves an earlier
// dump in place.
bool BaseController::DumpParamNames(std::uint32_t slot)
{
    if (slot >= kSlotCount)
        return false;
    std::string folder = mDumpFolder;
    if (folder.empty() && !GetKnownFolderPath(KnownFolder::Desktop, folder))
        return true;
    const std::uint32_t instrument = GetSlotProcessorId(slot);
    const std::string product =
        instrument < JuceVeloranLib::kInstrumentCount ? JuceVeloranLib::GetInstrumentEntry(instrument).name : "";
    const std::string path = folder + "/" + product + "_ParamNames.txt";
    // The process id keeps two processes that dump the same product from writing into one
    // temporary file.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    const SlotParamRange range = GetSlotRange(slot, GetLayoutKind() == 1);
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file.is_open())
            return true;
        if (slot == 0)
        {
            for (Steinberg::int32 i = 0; i < range.mContainer->getParameterCount(); ++i)
                if (auto* param = dynamic_cast<VstParam*>(range.mContainer->getParameterByIndex(i)))
                    file << "[VST] " << param->GetName() << '\n';
        }
        else
        {
            for (const auto& param : range.mParams->mVst)
                file << "[VST] " << param->GetName() << '\n';
        }
        // Helper descriptors are looked up by absolute index: a first index of 100 and a count of
        // 3 read 100, 101 and 102.
        if (const MidiHelperSet* helpers = range.mParams->mHelpers.get())
            for (std::uint32_t i = 0; i < helpers->GetCount(); ++i)
                file << "[VST] " << helpers->GetDescriptor(helpers->GetFirstIndex() + i).mDisplayName << '\n';
        for (const auto& param : range.mParams->mInternal)
            file << "[Internal] " << param->GetName() << '\n';
        // Pushes the buffered text out so that a write error shows in the stream's state before it
        // is tested.
        file.flush();
        if (!file.good())
        {
            file.close();
            std::remove(temporary.c_str());
            VLOG("internal", 4, "could not write ", path);
            return true;
        }
    }
    std::error_code error;
    // The error_code overload reports a failure instead of throwing, which lets the temporary file
    // be removed below.
    std::filesystem::rename(temporary, path, error);
    if (error)
    {
        std::remove(temporary.c_str());
        VLOG("internal", 4, "could not write ", path, ": ", error.message());
    }
    return true;
}
} // namespace Veloran::WrapperLib
