/*
 * Gives the host and the adapter one binary view of each other: plain records, function pointer
 * types and numbered opcodes. The host works on an AEffect by calling the function pointers stored
 * in it, and the effect answers back through a HostCallback; dispatcher and callback carry the
 * same argument list, whose index, value, ptr and opt mean something different for each opcode.
 * Since the two sides are compiled separately, field order, widths and enum values are the
 * contract. The static_asserts stop the build when an edit moves a checked field.
 */
#pragma once
// The VST 2 binary interface as far as the adapter uses it: the effect
// record, the dispatcher and host opcodes, events, time and patch records.
// Written from the published binary layout (x86-64, natural alignment,
// "cdecl" calls which on this platform are the normal C calls).

#include <cstddef>
#include <cstdint>

namespace Veloran::WrapperLib::Vst2
{
using VstInt32 = std::int32_t;
using VstIntPtr = std::intptr_t;

struct AEffect;

using HostCallback = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt);
using DispatcherProc = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                     float opt);
using ProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
using ProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs, VstInt32 sampleFrames);
using SetParameterProc = void (*)(AEffect* effect, VstInt32 index, float parameter);
using GetParameterProc = float (*)(AEffect* effect, VstInt32 index);

// Packs the first character into the top byte, so the number written big-endian reads as the text.
// 'V', 's', 't', 'P' are 0x56, 0x73, 0x74, 0x50 and give 0x56737450. The cast through unsigned
// char keeps a negative char from spreading its sign over the other bytes, and the shifts stay in
// unsigned arithmetic.
constexpr VstInt32 FourCC(char a, char b, char c, char d)
{
    return static_cast<VstInt32>((static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

constexpr VstInt32 kEffectMagic = FourCC('V', 's', 't', 'P');
constexpr VstInt32 kVstVersion = 2400;

// A pointer must start at a multiple of 8, so four padding bytes follow magic and dispatcher lands
// at 8. Do not reorder or resize fields: hosts read them by offset.
struct AEffect
{
    VstInt32 magic;
    DispatcherProc dispatcher;
    ProcessProc process; // accumulating form, not used by current hosts
    SetParameterProc setParameter;
    GetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;
    // flags ends at byte 60; four padding bytes bring this pointer-sized field to 64.
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    // Latency in samples; the adapter tests expect the component's getLatencySamples answer here.
    VstInt32 initialDelay;
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    void* object; // the adapter
    void* user;   // the host's
    VstInt32 uniqueID;
    VstInt32 version;
    ProcessProc processReplacing;
    ProcessDoubleProc processDoubleReplacing;
    // Fills bytes 136 to 191, which brings the record to its fixed 192 bytes.
    char future[56];
};

// The numbers hold for 8-byte pointers, so a 32-bit build stops here.
static_assert(sizeof(AEffect) == 192);
static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, setParameter) == 24);
static_assert(offsetof(AEffect, getParameter) == 32);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, flags) == 56);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, version) == 116);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, processDoubleReplacing) == 128);

// AEffect::flags
enum EffectFlags : VstInt32
{
    // Single bits that are ORed together. The gaps between them must stay, since a host would read
    // a renumbered flag as another ability.
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Opcodes of the effect's dispatcher (the host calls them).
enum EffectOpcodes : VstInt32
{
    // Values are spelled out because the list has gaps: 8 is followed by 10. Implicit numbering
    // would shift later opcodes and make the effect answer the wrong request.
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    // The rate travels in opt as a float, while effSetBlockSize carries its size in value.
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    // A value of 1 resumes the effect and 0 suspends it.
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    // ptr is the address of a pointer that receives the data, and the result is the byte count.
    // effSetChunk goes the other way: ptr is the data and value its size.
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    // The program number is in index here, but in value for effSetProgram.
    effGetProgramNameIndexed = 29,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effSetSpeakerArrangement = 42,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effGetParameterProperties = 56,
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effGetSpeakerArrangement = 69,
    effStartProcess = 71,
    effStopProcess = 72,
    effBeginLoadBank = 75,
    effBeginLoadProgram = 76,
    effSetProcessPrecision = 77,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};

// Opcodes of the host callback (the effect calls them).
enum HostOpcodes : VstInt32
{
    // These numbers are separate from the effect's: 0 means audioMasterAutomate here and effOpen
    // there, so a constant from the wrong enum still compiles.
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    // The result is the address of the host's VstTimeInfo cast to an integer, or 0 when it has
    // none.
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterVendorSpecific = 35,
    audioMasterCanDo = 37,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// Text buffer lengths (without the terminating zero) that hosts provide.
constexpr std::size_t kVstMaxProgNameLen = 24;
// Eight characters are few: "semitones" reaches the host as "semitone".
constexpr std::size_t kVstMaxParamStrLen = 8;
constexpr std::size_t kVstMaxVendorStrLen = 64;
constexpr std::size_t kVstMaxProductStrLen = 64;
constexpr std::size_t kVstMaxEffectNameLen = 32;

enum PlugCategory : VstInt32
{
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
};

enum ProcessPrecision : VstInt32
{
    kVstProcessPrecision32 = 0,
    kVstProcessPrecision64 = 1,
};

// Events handed to effProcessEvents.
enum EventTypes : VstInt32
{
    // type tells which record a VstEvent pointer really refers to: VstMidiEvent for 1,
    // VstMidiSysexEvent for 6.
    kVstMidiType = 1,
    kVstSysExType = 6,
};

// The common head of the event records. Its first four fields have the same offsets in the MIDI
// and sysex records, so type can be read before the pointer is cast.
struct VstEvent
{
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    char data[16];
};

struct VstEvents
{
    VstInt32 numEvents;
    // Pointer alignment puts this at 8, so the entries begin at 16.
    VstIntPtr reserved;
    VstEvent* events[2]; // numEvents entries in fact
};

// The entries of a host's list: it holds numEvents of them, past the two that
// the layout declares, so they are read through a pointer, not the array.
inline VstEvent* const* EntriesOf(const VstEvents& list)
{
    return list.events;
}

struct VstMidiEvent
{
    // Fields up to flags must match VstEvent.
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    // Six 4-byte integers come before it, hence offset 24. It holds the status byte and then the
    // data bytes.
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

struct VstMidiSysexEvent
{
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    // Counts the bytes behind sysexDump; byteSize is the size of this record instead.
    VstInt32 dumpBytes;
    VstIntPtr resvd1;
    // Points to bytes outside the record, so copying the record does not copy the message.
    char* sysexDump;
    VstIntPtr resvd2;
};

static_assert(sizeof(VstEvent) == 32);
static_assert(offsetof(VstEvents, events) == 16);
static_assert(sizeof(VstEvents) == 32);
static_assert(sizeof(VstMidiEvent) == 32);
static_assert(offsetof(VstMidiEvent, midiData) == 24);
static_assert(sizeof(VstMidiSysexEvent) == 48);
static_assert(offsetof(VstMidiSysexEvent, dumpBytes) == 16);
static_assert(offsetof(VstMidiSysexEvent, sysexDump) == 32);

// Transport record answered by audioMasterGetTime.
enum TimeInfoFlags : VstInt32
{
    // The low four bits describe the transport itself. Bits from 8 upwards tell which fields of
    // VstTimeInfo the host has filled in, so a reader checks kVstTempoValid before it uses tempo.
    kVstTransportChanged = 1,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15,
};

// Eight doubles take 64 bytes and six integers 24, which gives 88. samplePos and sampleRate have
// no validity bit among the flags.
struct VstTimeInfo
{
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock;
    VstInt32 flags;
};

static_assert(sizeof(VstTimeInfo) == 88);
static_assert(offsetof(VstTimeInfo, timeSigNumerator) == 64);
static_assert(offsetof(VstTimeInfo, flags) == 84);

// Editor rectangle (effEditGetRect).
struct ERect
{
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};
static_assert(sizeof(ERect) == 8);

// What a host is about to load (effBeginLoadBank, effBeginLoadProgram).
struct VstPatchChunkInfo
{
    // Four integers and 48 spare bytes make the 64 bytes asserted below.
    VstInt32 version;
    VstInt32 pluginUniqueID;
    VstInt32 pluginVersion;
    VstInt32 numElements;
    char future[48];
};
static_assert(sizeof(VstPatchChunkInfo) == 64);

} // namespace Veloran::WrapperLib::Vst2
