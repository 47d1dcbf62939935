// The parameter path of the process data manager: edits and host automation
// into engine packets. Minimal bodies until the parameter path lands: queued
// packets and data blocks are moved into the block, nothing else.
#include "wrapperlib/src/VeloranProcessor/ProcessDataManager.h"

#include "wrapperlib/src/VeloranProcessor/ProcessDataManagerLog.h"

namespace Veloran::WrapperLib
{
void ProcessDataManager::PrepareSlot(std::uint32_t /*slot*/) {}

bool ProcessDataManager::PushParamDataFromProcessorNotify(ParamId /*id*/, const void* /*bytes*/,
                                                          std::uint64_t /*size*/, PlugInsManager& /*plugins*/)
{
    return false;
}

bool ProcessDataManager::SetUpParams(Steinberg::Vst::IParameterChanges* /*changes*/,
                                     Processor::EngineProcessData& record, std::uint32_t slot,
                                     PlugInsManager& /*plugins*/)
{
    if (slot >= kSlots)
        return false;
    ProcessDataArena::SlotBlockBuffers& block = mArena->mBlocks[slot];
    record.mData = block.mData;
    while (record.mDataCount < ProcessDataArena::kMaxBlockData &&
           mArena->mMessageInputQueue[slot].Pop(block.mData[record.mDataCount]))
        ++record.mDataCount;
    record.mParameters = block.mParameters;
    while (record.mParameterCount < ProcessDataArena::kMaxBlockParameters &&
           mArena->mParamInputQueue[slot].Pop(block.mParameters[record.mParameterCount]))
        ++record.mParameterCount;
    if (mArena->mParamInputQueue[slot].IsEmpty())
        while (record.mParameterCount < ProcessDataArena::kMaxBlockParameters &&
               mArena->mDeferredParamQueue[slot].Pop(block.mParameters[record.mParameterCount]))
            ++record.mParameterCount;
    return true;
}

bool ProcessDataManager::AddParameterPacketOnAudioEngineQueue(Processor::EngineProcessData& /*record*/,
                                                              PlugInsManager& /*plugins*/, ParamId /*id*/,
                                                              float /*value*/, std::int32_t /*sampleOffset*/,
                                                              bool /*deferred*/)
{
    return false;
}

void ProcessDataManager::StoreEngineValue(ParamId /*id*/, float /*value*/) {}
} // namespace Veloran::WrapperLib
