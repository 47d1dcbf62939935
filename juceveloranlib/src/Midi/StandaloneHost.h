#pragma once

// The link with the maker's standalone application, which loads the plug-in
// and owns the audio and MIDI devices. The application is outside this
// system: these are the two directions of its conversation with the plug-in.

#include <cstdint>

namespace Veloran::JuceVeloranLib
{

// Plug-in to application.
enum StandaloneNotification : std::int32_t
{
    kStandaloneOpenAudioSettings = 0, // no data: open the application's audio settings window
    kStandaloneControllerPort = 1,    // const char*: MIDI port of the selected hardware controller
    kStandaloneMidiMessage = 2,       // const StandaloneMidiMessage*: one message for the instrument's MIDI input
    kStandaloneEnableMidiOutput = 3,  // const bool*: MIDI output to the controller is enabled
    kStandaloneExcludeInput = 4,      // const char*: a MIDI input the application must not open
    kStandaloneExcludeOutput = 5,     // const char*: a MIDI output the application must not open
    kStandaloneOpenAllPorts = 7,      // no data
};

// Application to plug-in.
enum StandaloneEvent : std::int32_t
{
    kStandaloneMidiInputInUse = 0,     // const char*: the MIDI input device in use
    kStandaloneStartRemoteConsole = 1, // no data
    kStandaloneTempoChanged = 2,       // const StandaloneTempo*
    kStandaloneFocusFirstStartPopup = 3,
};

// Event 2's record: the tempo, then the sync flag in the byte right after it.
struct StandaloneTempo
{
    float mTempo = 120.0f;
    bool mExternalSync = false;
};
static_assert(sizeof(float) == 4, "the tempo record is four bytes of tempo then the flag");

// Notification 2's record: one whole MIDI message, status byte first. The bytes
// are valid only during the call.
struct StandaloneMidiMessage
{
    std::uint64_t mLength = 0;
    const std::uint8_t* mData = nullptr;
};

// The application's side, as the plug-in reaches it.
class IStandaloneHost
{
public:
    virtual ~IStandaloneHost() = default;
    virtual void OnPluginNotification(std::int32_t code, const void* data) = 0;
};

// Holds the attached application (not owned) and forwards notifications to it.
class StandaloneHostNotifier
{
public:
    virtual ~StandaloneHostNotifier() = default;
    virtual void SetStandaloneHost(IStandaloneHost* host) { mStandaloneHost = host; }
    virtual void ClearStandaloneHost() { mStandaloneHost = nullptr; }
    // Dropped when no application is attached.
    virtual void NotifyStandaloneHost(std::int32_t code, const void* data)
    {
        if (mStandaloneHost != nullptr)
            mStandaloneHost->OnPluginNotification(code, data);
    }
    bool HasStandaloneHost() const { return mStandaloneHost != nullptr; }

protected:
    IStandaloneHost* mStandaloneHost = nullptr;
};

// The plug-in's side: events the application sends.
class IStandaloneHostListener
{
public:
    virtual ~IStandaloneHostListener() = default;
    virtual void OnStandaloneHostMessage(std::int32_t code, const void* data) = 0;
};

} // namespace Veloran::JuceVeloranLib
