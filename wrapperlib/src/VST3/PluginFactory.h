#pragma once

// The factory that the host reaches through GetPluginFactory: the factory
// information and the registered classes with their create functions.

#include "pluginterfaces/base/ipluginbase.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
// Copies the text into a fixed field: up to the field's size, the rest zeroed
// (a text that fills its field has no terminator).
void CopyToField(char* field, std::size_t fieldSize, const std::string& text);
void CopyToField(Steinberg::char16* field, std::size_t fieldSize, const std::string& text);

using CreateInstanceFunction = Steinberg::FUnknown* (*)(void* context);

struct FactoryClass
{
    Steinberg::TUID mCid{};
    Steinberg::int32 mCardinality = Steinberg::PClassInfo::kManyInstances;
    std::string mCategory;
    std::string mName;
    Steinberg::uint32 mClassFlags = 0;
    std::string mSubCategories;
    std::string mVendor;
    std::string mVersion;
    std::string mSdkVersion;
    CreateInstanceFunction mCreate = nullptr;
};

class PluginFactory final : public Steinberg::IPluginFactory3
{
public:
    PluginFactory(const std::string& vendor, const std::string& url, const std::string& email, Steinberg::int32 flags);
    virtual ~PluginFactory();
    PluginFactory(const PluginFactory&) = delete;
    PluginFactory& operator=(const PluginFactory&) = delete;

    // False (the class is left out) when the list cannot grow.
    bool RegisterClass(const FactoryClass& info) noexcept;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API getFactoryInfo(Steinberg::PFactoryInfo* info) override;
    Steinberg::int32 PLUGIN_API countClasses() override;
    Steinberg::tresult PLUGIN_API getClassInfo(Steinberg::int32 index, Steinberg::PClassInfo* info) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::FIDString cid, Steinberg::FIDString iid,
                                                 void** obj) override;
    Steinberg::tresult PLUGIN_API getClassInfo2(Steinberg::int32 index, Steinberg::PClassInfo2* info) override;
    Steinberg::tresult PLUGIN_API getClassInfoUnicode(Steinberg::int32 index, Steinberg::PClassInfoW* info) override;
    Steinberg::tresult PLUGIN_API setHostContext(Steinberg::FUnknown* context) override;

    // Called from the destructor (the owner of a process-wide pointer clears it).
    void SetOnDestroy(void (*onDestroy)(PluginFactory*)) { mOnDestroy = onDestroy; }

private:
    const FactoryClass* ClassAt(Steinberg::int32 index) const;
    std::atomic<Steinberg::uint32> mRefCount{1};
    std::string mVendor;
    std::string mUrl;
    std::string mEmail;
    Steinberg::int32 mFlags;
    std::vector<FactoryClass> mClasses;
    void (*mOnDestroy)(PluginFactory*) = nullptr;
};
} // namespace Veloran::WrapperLib
