/*
 * Presents one BaseController to remote callers through the IRemoteControllerHost interface,
 * covering parameters, presets, imports and the editor. The object keeps a reference to the
 * component instead of a copy of its state. Bundle import takes two calls that share
 * mPendingImport: ImportPresetBundle has to come before the AddPresetsToDataBase call that saves
 * its presets.
 */
#pragma once

#include "juceveloranlib/src/Preset/PresetData.h"
#include "wrapperlib/src/Remote/IRemoteControllerHost.h"

#include <memory>

namespace Veloran::WrapperLib
{
class BaseController;

// The component as the remote console reaches it. Owned by the component,
// which outlives it.
class ComponentRemoteHost : public IRemoteControllerHost
{
public:
    explicit ComponentRemoteHost(BaseController& component);
    // Has to be defined where PresetBrowserLink is a complete type, because destroying
    // mBrowserLink deletes one; a default written here would not compile in files that only
    // include this header.
    ~ComponentRemoteHost() override;

    bool HasMessageThread() override { return true; }
    bool IsMessageThread() override;
    bool PostToMessageThread(std::function<void()> call) override;

    std::uint32_t GetSlotInstrumentId(std::uint32_t slot) override;
    // An empty optional means there is no result, so no id value has to be reserved for failure.
    std::optional<ParamId> FindParamId(std::uint32_t instrumentId, const std::string& name) override;
    std::optional<RemoteParamInfo> GetParamInfo(std::uint32_t instrumentId, ParamId id) override;
    double MappedToNormalized(std::uint32_t instrumentId, ParamId id, double value) override;
    double NormalizedToMapped(std::uint32_t instrumentId, ParamId id, double normalized) override;
    std::optional<double> GetNormalizedValue(ParamId id) override;
    bool PerformEdit(int changeSource, ParamId id, float value) override;
    std::vector<std::string> GetParamNames(std::uint32_t instrumentId) override;

    bool GetMappedParam(ParamId source, ParamId& target, std::uint32_t index) override;
    std::vector<ParamId> GetMappingGroupParamIds() override;

    IRemotePresetBrowser* GetPresetBrowser() override;
    std::uint32_t GetInstrumentIndexFromName(const std::string& name) override;
    std::uint32_t GetInstrumentIndexFromKey(const std::string& key) override;
    void AddStatsEvent(const std::string& category, const std::string& name, int count) override;
    void ImportSysexFile(const std::string& path, std::vector<std::string>& createdPresets,
                         const std::string& folderKind) override;
    bool ImportPresetBundle(const std::string& path, std::vector<std::string>& importedPresets) override;
    void AddPresetsToDataBase(const std::vector<std::string>& presets, bool flag) override;

    bool HasStandaloneHost() override;
    void NotifyStandaloneHost(std::int32_t code, const void* data) override;
    IRemoteEditor* GetMainUIBuilder() override;

private:
    class PresetBrowserLink;
    // The class keyword in the return type also declares ParameterDescriptor, so this header needs
    // no include for it.
    const class ParameterDescriptor* FindDescriptor(std::uint32_t instrumentId, ParamId id) const;

    // A reference cannot be reseated, so one object serves the same component for its whole life.
    BaseController& mComponent;
    std::unique_ptr<PresetBrowserLink> mBrowserLink;
    // Read by ImportPresetBundle, saved by AddPresetsToDataBase.
    std::vector<JuceVeloranLib::PresetData> mPendingImport;
};
} // namespace Veloran::WrapperLib
