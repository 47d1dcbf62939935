#pragma once

#include "wrapperlib/src/Params/ParamId.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{

// What the console reads of one parameter descriptor.
struct RemoteParamInfo
{
    std::string mName;
    // False for a data parameter (a block of bytes).
    bool mIsFloat = true;
    // True for a discrete parameter, also when its item list is empty or absent.
    bool mIsDiscrete = false;
    // Items of the list; 0 when the list is absent.
    std::uint32_t mItemCount = 0;
    // Bounds of the parameter's mapping.
    double mLower = 0.0;
    double mUpper = 1.0;
};

// A preset that the browser found by name.
struct RemoteFoundPreset
{
    std::string mPath;
    // Product-table row of the preset's instrument.
    std::uint32_t mInstrumentKey = 0;
};

// The preset browser as the console uses it. Runs on the message thread.
class IRemotePresetBrowser
{
public:
    virtual ~IRemotePresetBrowser() = default;

    virtual int GetResultCount() = 0;
    // -1 when no row is current.
    virtual int GetCurrentResultIndex() = 0;
    // Makes the row current and loads it into the main slot; false when refused.
    virtual bool SelectResultAt(int index) = 0;
    // The first text of the current preset's identity.
    virtual std::string GetCurrentPresetName() = 0;
    virtual bool LoadPresetFromPath(int mode, int slot, const std::string& path, int source, bool flag) = 0;
    virtual bool PackNameExists(const std::string& bank) = 0;
    virtual bool PresetNameExists(const std::string& preset) = 0;
    virtual std::vector<RemoteFoundPreset> FindPresets(const std::string& preset, const std::string& bank,
                                                       std::uint32_t instrumentId) = 0;
    // Distinct names beginning with the partial word, in name order. The partial
    // word is peer text: implementations bind it as a value.
    virtual std::vector<std::string> FindPresetNames(const std::string& partial, const std::string& bank,
                                                     std::uint32_t instrumentId) = 0;
    virtual std::vector<std::string> FindBankNames(const std::string& partial, const std::string& preset,
                                                   std::uint32_t instrumentId) = 0;
    virtual std::vector<std::string> FindInstrumentNames(const std::string& partial, const std::string& preset,
                                                         const std::string& bank) = 0;
    // False when nothing was deleted (the factory bank, an unknown bank).
    virtual bool DeleteBank(const std::string& bank) = 0;
};

// The instrument as the console reaches it: the plug-in component implements this.
// Everything but the message-thread calls runs on the message thread.
class IRemoteEditor;

class IRemoteControllerHost
{
public:
    virtual ~IRemoteControllerHost() = default;

    // Message thread. Any thread may call these three.
    virtual bool HasMessageThread() = 0;
    virtual bool IsMessageThread() = 0;
    // Queues the call for the message thread; false when it cannot be queued.
    virtual bool PostToMessageThread(std::function<void()> call) = 0;

    // Parameters.
    virtual std::uint32_t GetSlotInstrumentId(std::uint32_t slot) = 0;
    // The slot-0 identifier of a plain parameter name in an instrument.
    virtual std::optional<ParamId> FindParamId(std::uint32_t instrumentId, const std::string& name) = 0;
    // The descriptor of an identifier (any slot) in an instrument; none when the
    // instrument or the parameter is unknown.
    virtual std::optional<RemoteParamInfo> GetParamInfo(std::uint32_t instrumentId, ParamId id) = 0;
    virtual double MappedToNormalized(std::uint32_t instrumentId, ParamId id, double value) = 0;
    virtual double NormalizedToMapped(std::uint32_t instrumentId, ParamId id, double normalized) = 0;
    // The current normalized value of the parameter object; none when it is missing
    // or holds no floating-point value.
    virtual std::optional<double> GetNormalizedValue(ParamId id) = 0;
    virtual bool PerformEdit(int changeSource, ParamId id, float value) = 0;
    // Host-visible and internal parameter names of an instrument.
    virtual std::vector<std::string> GetParamNames(std::uint32_t instrumentId) = 0;

    // Macros.
    virtual bool GetMappedParam(ParamId source, ParamId& target, std::uint32_t index) = 0;
    // Every parameter of every mapping group of the three slot tables: the
    // macros and the owners of the mapping entries, those show_macro prints.
    virtual std::vector<ParamId> GetMappingGroupParamIds() = 0;

    // Presets. Null while the preset browser controller does not exist.
    virtual IRemotePresetBrowser* GetPresetBrowser() = 0;
    // Product-table row; 0 when absent.
    virtual std::uint32_t GetInstrumentIndexFromName(const std::string& name) = 0;
    virtual std::uint32_t GetInstrumentIndexFromKey(const std::string& key) = 0;
    virtual void AddStatsEvent(const std::string& category, const std::string& name, int count) = 0;
    // Appends each created preset; the folder kind is "User".
    virtual void ImportSysexFile(const std::string& path, std::vector<std::string>& createdPresets,
                                 const std::string& folderKind) = 0;
    // The normal import of a preset bundle with the preset manager's handler of
    // the additional files; false when the file cannot be imported.
    virtual bool ImportPresetBundle(const std::string& path, std::vector<std::string>& importedPresets) = 0;
    virtual void AddPresetsToDataBase(const std::vector<std::string>& presets, bool flag) = 0;

    // The standalone application that runs the plug-in; it plays MIDI into the instrument.
    virtual bool HasStandaloneHost() = 0;
    // Hands a notification to the application; dropped without one. The data is
    // valid only during the call.
    virtual void NotifyStandaloneHost(std::int32_t code, const void* data) = 0;

    // The editor's main GUI builder; null while no GUI is built.
    virtual IRemoteEditor* GetMainUIBuilder() = 0;
};

} // namespace Veloran::WrapperLib
