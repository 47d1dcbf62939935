#pragma once

// Sends parameter values to the algorithm's data-in ports: each registered
// packet is sent when its parameter has changed since the last dispatch (and
// once at the start). Marking runs on the host's main thread, the dispatch
// wherever the host asks for the packets.

#include "vantrel/src/aax/AAX_CParameterManager.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct AAX_CPacket
{
    AAX_CFieldIndex mPort = -1;
    unsigned char mData[8] = {};
    std::uint32_t mSize = 0;
};

class AAX_CPacketDispatcher
{
public:
    using Generator = AAX_Result (*)(const AAX_IParameter& parameter, AAX_CPacket& packet);

    void Initialize(AAX_IController* controller, const AAX_CParameterManager* parameters);
    AAX_Result RegisterPacket(std::string_view paramID, AAX_CFieldIndex port, Generator generator);
    // Marks the packets of the parameter; success also when it has none.
    AAX_Result SetDirty(std::string_view paramID);
    AAX_Result Dispatch();

    // The parameter's value as the single value of its packet.
    static AAX_Result GenerateSingleValuePacket(const AAX_IParameter& parameter, AAX_CPacket& packet);

private:
    struct Entry
    {
        std::string mParamID;
        AAX_CFieldIndex mPort;
        Generator mGenerator;
        std::unique_ptr<std::atomic<bool>> mDirty;
    };
    AAX_IController* mController = nullptr;
    const AAX_CParameterManager* mParameters = nullptr;
    std::vector<Entry> mEntries;
};
