/*
 * Describes the registered classes to the host and creates instances of them. RegisterClass fills
 * one list, and its order gives the indices that countClasses bounds and the three class-info
 * calls look up through ClassAt. Shared templates fill the info structures, with the CopyToField
 * overload chosen by the field's character type. createInstance searches the same list by class id
 * instead of by index.
 */
#include "wrapperlib/src/VST3/PluginFactory.h"

#include "basictools/Log.h"

#include <utf8.h>

#include <algorithm>
#include <cstring>
#include <exception>

namespace Veloran::WrapperLib
{
using namespace Steinberg;

void CopyToField(char* field, std::size_t fieldSize, const std::string& text)
{
    std::memset(field, 0, fieldSize);
    std::memcpy(field, text.data(), std::min(fieldSize, text.size()));
}

// The size counts 16-bit units, not bytes, hence the multiplication for memset. Text is cut by
// units after conversion: "é" takes two bytes in UTF-8 but one unit here.
void CopyToField(char16* field, std::size_t fieldSize, const std::string& text)
{
    std::memset(field, 0, fieldSize * sizeof(char16));
    std::u16string wide;
    try
    {
        utf8::utf8to16(text.begin(), text.end(), std::back_inserter(wide));
    }
    catch (const std::exception&)
    {
        // Malformed UTF-8 makes the conversion throw, perhaps after some units were appended;
        // dropping them leaves the field all zero.
        wide.clear();
    }
    std::copy_n(wide.begin(), std::min(fieldSize, wide.size()), field);
}

PluginFactory::PluginFactory(const std::string& vendor, const std::string& url, const std::string& email, int32 flags)
    : mVendor(vendor), mUrl(url), mEmail(email), mFlags(flags)
{}

PluginFactory::~PluginFactory()
{
    // Runs before the members are destroyed, so the callback still gets a whole object.
    if (mOnDestroy != nullptr)
        mOnDestroy(this);
}

bool PluginFactory::RegisterClass(const FactoryClass& info) noexcept
{
    // Copying the strings or growing the list can throw, and an exception leaving a noexcept
    // function would end the process.
    try
    {
        mClasses.push_back(info);
        return true;
    }
    catch (...)
    {
        return false;
    }
}

tresult PLUGIN_API PluginFactory::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    // The interfaces derive from one another in a single chain, so one pointer serves all four
    // ids.
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IPluginFactory::iid) ||
        FUnknownPrivate::iidEqual(iid, IPluginFactory2::iid) || FUnknownPrivate::iidEqual(iid, IPluginFactory3::iid))
    {
        addRef();
        *obj = static_cast<IPluginFactory3*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API PluginFactory::addRef()
{
    return ++mRefCount;
}

uint32 PLUGIN_API PluginFactory::release()
{
    // Creation itself counts as the first reference, so the creator's release is needed too before
    // the count reaches 0.
    const uint32 count = --mRefCount;
    if (count == 0)
        delete this;
    return count;
}

tresult PLUGIN_API PluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (info == nullptr)
        return kInvalidArgument;
    CopyToField(info->vendor, PFactoryInfo::kNameSize, mVendor);
    CopyToField(info->url, PFactoryInfo::kURLSize, mUrl);
    CopyToField(info->email, PFactoryInfo::kEmailSize, mEmail);
    info->flags = mFlags;
    return kResultOk;
}

int32 PLUGIN_API PluginFactory::countClasses()
{
    return static_cast<int32>(mClasses.size());
}

namespace
{
// The fields the three class-info forms share (texts in 8 or 16 bits).
template <typename Info>
void FillClassInfo(const FactoryClass& entry, Info& info)
{
    std::memcpy(info.cid, entry.mCid, sizeof(TUID));
    info.cardinality = entry.mCardinality;
    CopyToField(info.category, PClassInfo::kCategorySize, entry.mCategory);
    CopyToField(info.name, PClassInfo::kNameSize, entry.mName);
}

// Serves PClassInfo2 and PClassInfoW. The vendor is the class's own; when it is empty the field
// stays empty, with no fallback to the factory's vendor.
template <typename Info>
void FillExtendedClassInfo(const FactoryClass& entry, Info& info)
{
    FillClassInfo(entry, info);
    info.classFlags = entry.mClassFlags;
    CopyToField(info.subCategories, PClassInfo2::kSubCategoriesSize, entry.mSubCategories);
    CopyToField(info.vendor, PClassInfo2::kVendorSize, entry.mVendor);
    CopyToField(info.version, PClassInfo2::kVersionSize, entry.mVersion);
    CopyToField(info.sdkVersion, PClassInfo2::kVersionSize, entry.mSdkVersion);
}
} // namespace

// The pointer leads into the list and holds only until the next RegisterClass, which may move the
// entries.
const FactoryClass* PluginFactory::ClassAt(int32 index) const
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= mClasses.size())
        return nullptr;
    return &mClasses[static_cast<std::size_t>(index)];
}

tresult PLUGIN_API PluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
    const FactoryClass* entry = ClassAt(index);
    // A bad index or null target leaves the caller's structure untouched.
    if (info == nullptr || entry == nullptr)
        return kInvalidArgument;
    FillClassInfo(*entry, *info);
    return kResultOk;
}

tresult PLUGIN_API PluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    const FactoryClass* entry = ClassAt(index);
    if (info == nullptr || entry == nullptr)
        return kInvalidArgument;
    FillExtendedClassInfo(*entry, *info);
    return kResultOk;
}

tresult PLUGIN_API PluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    const FactoryClass* entry = ClassAt(index);
    if (info == nullptr || entry == nullptr)
        return kInvalidArgument;
    FillExtendedClassInfo(*entry, *info);
    return kResultOk;
}

// Both ids are raw 16-byte values despite their string type, so they are compared and copied by
// size; a zero byte inside does not end them. If two classes share an id, the first registered is
// used.
tresult PLUGIN_API PluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    *obj = nullptr;
    if (cid == nullptr || iid == nullptr)
        return kInvalidArgument;
    for (const FactoryClass& entry : mClasses)
    {
        if (std::memcmp(entry.mCid, cid, sizeof(TUID)) != 0)
            continue;
        if (entry.mCreate == nullptr)
            return kNotImplemented;
        FUnknown* instance = nullptr;
        try
        {
            // Create functions get a null context. What they throw stops here instead of reaching
            // the host, and is reported like a null result, as kOutOfMemory.
            instance = entry.mCreate(nullptr);
        }
        catch (...)
        {
            instance = nullptr;
        }
        if (instance == nullptr)
            return kOutOfMemory;
        TUID wanted;
        std::memcpy(wanted, iid, sizeof(TUID));
        const tresult result = instance->queryInterface(wanted, obj);
        // Drops the reference from creation, leaving the one queryInterface gave the caller: for
        // an object counted like this factory, 1, 2, then 1. When the interface is refused, the
        // count goes from 1 to 0 and the object is deleted.
        instance->release();
        if (result != kResultOk)
            *obj = nullptr;
        // Whatever error the instance returned, the host sees kNoInterface.
        return result == kResultOk ? kResultOk : kNoInterface;
    }
    return kNoInterface;
}

// The context is not kept, so created instances do not get it from here.
tresult PLUGIN_API PluginFactory::setHostContext(FUnknown*)
{
    return kNotImplemented;
}
} // namespace Veloran::WrapperLib
