/*
 * Keeps a list of packets, each with a dirty flag that SetDirty raises and Dispatch lowers before
 * building and posting the packet. Initialize must supply a controller and the parameters first,
 * or Dispatch answers an error.
 */
#include "vantrel/src/aax/AAX_CPacketDispatcher.h"

void AAX_CPacketDispatcher::Initialize(AAX_IController* controller, const AAX_CParameterManager* parameters)
{
    mController = controller;
    mParameters = parameters;
}

AAX_Result AAX_CPacketDispatcher::RegisterPacket(std::string_view paramID, AAX_CFieldIndex port, Generator generator)
{
    if (generator == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // The flag sits behind a pointer because an atomic cannot be moved when the vector grows.
    mEntries.push_back({std::string(paramID), port, generator, std::make_unique<std::atomic<bool>>(true)});
    return AAX_SUCCESS;
}

AAX_Result AAX_CPacketDispatcher::SetDirty(std::string_view paramID)
{
    for (Entry& entry : mEntries)
        if (entry.mParamID == paramID)
            entry.mDirty->store(true, std::memory_order_release);
    return AAX_SUCCESS;
}

AAX_Result AAX_CPacketDispatcher::Dispatch()
{
    if (mController == nullptr || mParameters == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    AAX_Result result = AAX_SUCCESS;
    for (Entry& entry : mEntries)
    {
        // The flag is cleared before the value is read, so a change made meanwhile raises it again
        // and goes out next time.
        if (!entry.mDirty->exchange(false, std::memory_order_acq_rel))
            continue;
        const AAX_IParameter* parameter = mParameters->GetParameterByID(entry.mParamID);
        if (parameter == nullptr)
            continue;
        AAX_CPacket packet;
        packet.mPort = entry.mPort;
        const AAX_Result generated = entry.mGenerator(*parameter, packet);
        if (generated != AAX_SUCCESS)
        {
            // The loop goes on, so one failure does not hold up the other packets; the last error
            // is returned.
            result = generated;
            continue;
        }
        const AAX_Result posted = mController->PostPacket(packet.mPort, packet.mData, packet.mSize);
        if (posted != AAX_SUCCESS)
            result = posted;
    }
    return result;
}

AAX_Result AAX_CPacketDispatcher::GenerateSingleValuePacket(const AAX_IParameter& parameter, AAX_CPacket& packet)
{
    packet.mSize = parameter.GetPacketValue(packet.mData, sizeof packet.mData);
    return packet.mSize > 0 ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
}
