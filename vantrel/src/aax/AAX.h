#pragma once

// The fixed numbers and plain records of the AAX plug-in format as far as the
// wrapper uses them: result codes, four-character ids, stem formats, property
// numbers, MIDI node kinds, the chunk record and the field index of a context.
// Written from what the wrapper needs; shared by the library and its hosts.

#include <cstddef>
#include <cstdint>

using AAX_Result = std::int32_t;
using AAX_CTypeID = std::uint32_t;
using AAX_CFieldIndex = std::int32_t;
using AAX_CPropertyValue = std::int32_t;
using AAX_CSampleRate = float;
using AAX_CTimestamp = std::uint32_t;
using AAX_CParamID = const char*;

enum AAX_EError : AAX_Result
{
    AAX_SUCCESS = 0,
    AAX_ERROR_INVALID_PARAMETER_ID = -20001,
    AAX_ERROR_NULL_OBJECT = -20004,
    AAX_ERROR_INVALID_CHUNK_INDEX = -20006,
    AAX_ERROR_INVALID_CHUNK_ID = -20007,
    AAX_ERROR_INCORRECT_CHUNK_SIZE = -20008,
};

constexpr AAX_CTypeID AAX_FourCC(char a, char b, char c, char d)
{
    return (static_cast<AAX_CTypeID>(static_cast<unsigned char>(a)) << 24) |
           (static_cast<AAX_CTypeID>(static_cast<unsigned char>(b)) << 16) |
           (static_cast<AAX_CTypeID>(static_cast<unsigned char>(c)) << 8) |
           static_cast<AAX_CTypeID>(static_cast<unsigned char>(d));
}

// Stem formats: the stem index in the upper half, the channel count below.
enum AAX_EStemFormat : std::int32_t
{
    AAX_eStemFormat_None = 0,
    AAX_eStemFormat_Mono = 0x00001,
    AAX_eStemFormat_Stereo = 0x10002,
};

constexpr std::int32_t AAX_STEM_FORMAT_CHANNEL_COUNT(std::int32_t format)
{
    return format & 0xFFFF;
}

// Property numbers of a component's property map. 58, 116 and 151 keep the
// format's meaning, which the wrapper only passes on.
enum AAX_EProperty : std::int32_t
{
    AAX_eProperty_ManufacturerID = 11,
    AAX_eProperty_ProductID = 12,
    AAX_eProperty_PlugInID_Native = 13,
    AAX_eProperty_InputStemFormat = 51,
    AAX_eProperty_OutputStemFormat = 52,
    AAX_eProperty_58 = 58,
    AAX_eProperty_CanBypass = 60,
    AAX_eProperty_116 = 116,
    AAX_eProperty_151 = 151,
};

enum AAX_EPlugInCategory : std::uint32_t
{
    AAX_ePlugInCategory_SWGenerators = 0x800,
};

enum AAX_EMIDINodeType : std::int32_t
{
    AAX_eMIDINodeType_LocalInput = 0,
    AAX_eMIDINodeType_LocalOutput = 1,
    AAX_eMIDINodeType_Transport = 3,
};

enum AAX_EProcPtrID : std::int32_t
{
    kAAX_ProcPtrID_Create_EffectParameters = 0,
    kAAX_ProcPtrID_Create_EffectGUI = 1,
};

// How a data-in port delivers its packets.
enum AAX_EDataInPortType : std::int32_t
{
    AAX_eDataInPortType_Unbuffered = 1,
};

enum AAX_EPrivateDataOptions : std::int32_t
{
    AAX_ePrivateDataOptions_DefaultOptions = 0,
};

enum AAX_EParameterType : std::int32_t
{
    AAX_eParameterType_Discrete = 0,
    AAX_eParameterType_Continuous = 1,
};

// What kind of native window a view container holds. The X11 kind is this
// platform's: the window id of the host's X11 window.
enum AAX_EViewContainer_Type : std::int32_t
{
    AAX_eViewContainer_Type_NULL = 0,
    AAX_eViewContainer_Type_NSView = 1,
    AAX_eViewContainer_Type_HIView = 2,
    AAX_eViewContainer_Type_HWND = 3,
    AAX_eViewContainer_Type_X11Window = 4,
};

// Flags of an assertion report to the host.
enum AAX_EAssertFlags : std::int32_t
{
    AAX_eAssertFlags_Log = 1,
};

constexpr std::int32_t kAAX_ChunkNameLength = 32;
// The chunk of every parameter's value that the format keeps for a plug-in.
constexpr AAX_CTypeID AAX_ControlsStateChunkID = AAX_FourCC('e', 'l', 'c', 'k');

// A plug-in chunk as the host stores it: the header, then fSize bytes of data.
// The host allocates the record for the size the plug-in asked for and sets
// fSize to that size before GetChunk; the plug-in sets it to what it wrote.
struct AAX_SPlugInChunkHeader
{
    std::int32_t fSize;
    std::int32_t fVersion;
    AAX_CTypeID fManID;
    AAX_CTypeID fProdID;
    AAX_CTypeID fPlugID;
    AAX_CTypeID fChunkID;
    char fName[kAAX_ChunkNameLength];
};

struct AAX_SPlugInChunk : AAX_SPlugInChunkHeader
{
    char fData[1];
};

// One MIDI message of a block.
struct AAX_CMidiPacket
{
    AAX_CTimestamp mTimestamp;
    std::uint32_t mLength;
    unsigned char mData[4];
    bool mIsImmediate;
};

struct AAX_CMidiStream
{
    std::uint32_t mBufferSize;
    AAX_CMidiPacket* mBuffer;
};

struct AAX_Point
{
    float vert;
    float horz;
};

// The index of a pointer-sized field of an algorithm context.
#define AAX_FIELD_INDEX(contextType, member) static_cast<AAX_CFieldIndex>(offsetof(contextType, member) / sizeof(void*))
