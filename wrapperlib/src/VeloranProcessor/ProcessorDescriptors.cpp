/*
 * Keeps a growing list of processor records behind one mutex and searches it by position, name,
 * path fragment or main flag. Both ways of adding reject empty texts before locking, then share
 * one append step that numbers the record. Searches by content scan from the front, so the
 * earliest match wins. A missed lookup leaves the locked scope before it logs and copies the
 * default record.
 */
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"

#include "basictools/Log.h"

#include <algorithm>

namespace Veloran::WrapperLib
{
const ProcessorDescriptor& ProcessorDescriptors::GetDefaultDescriptor()
{
    // Built on the first call; C++ makes this initialisation thread-safe, so it needs no mMutex.
    static const ProcessorDescriptor kDefault;
    return kDefault;
}

bool ProcessorDescriptors::AddDescriptor(const std::string& type, const std::string& instanceName, bool isMain)
{
    if (type.empty() || instanceName.empty())
    {
        VLOG("description", kLogError, "empty id or type of descriptor");
        return false;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    // Repeated names are accepted here: each addition gets its own id, but GetDescriptorByName
    // finds only the earliest.
    AppendLocked(type, instanceName, isMain);
    return true;
}

ProcessorDescriptors::AddResult ProcessorDescriptors::AddUniqueDescriptor(const std::string& type,
                                                                          const std::string& instanceName, bool isMain)
{
    if (type.empty() || instanceName.empty())
    {
        VLOG("description", kLogError, "empty id or type of descriptor");
        return AddResult::kEmptyText;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    // Only the instance name is compared, so one type may be added under several names.
    for (const ProcessorDescriptor& descriptor : mDescriptors)
        if (descriptor.mProcessorInstanceName == instanceName)
            return AddResult::kDuplicateName;
    AppendLocked(type, instanceName, isMain);
    return AddResult::kAdded;
}

// The caller must already hold mMutex; locking it again here would be undefined, as std::mutex is
// not recursive.
void ProcessorDescriptors::AppendLocked(const std::string& type, const std::string& instanceName, bool isMain)
{
    ProcessorDescriptor descriptor;
    descriptor.mType = type;
    descriptor.mProcessorInstanceName = instanceName;
    // Read before the push, the size is the new record's index: with three records held, the
    // fourth gets id 3.
    descriptor.mProcessorId = static_cast<std::int32_t>(mDescriptors.size());
    descriptor.mIsMain = isMain;
    mDescriptors.push_back(std::move(descriptor));
}

ProcessorDescriptor ProcessorDescriptors::GetDescriptor(std::int32_t processorId) const
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // With two records, ids 0 and 1 pass; 2 and the default record's -1 are misses.
        if (processorId >= 0 && static_cast<std::size_t>(processorId) < mDescriptors.size())
            return mDescriptors[static_cast<std::size_t>(processorId)];
    }
    VLOG("description", kLogError, "parameter not found");
    return GetDefaultDescriptor();
}

ProcessorDescriptor ProcessorDescriptors::GetDescriptorByName(const std::string& instanceName) const
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const ProcessorDescriptor& descriptor : mDescriptors)
            if (descriptor.mProcessorInstanceName == instanceName)
                return descriptor;
    }
    VLOG("description", kLogError, "ProcessorDescriptors: processor not found: ", instanceName);
    return GetDefaultDescriptor();
}

ProcessorDescriptor ProcessorDescriptors::GetLibFullPath(const std::string& text) const
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The match is a case-sensitive substring test, and an empty text matches the first
        // record, if there is one.
        for (const ProcessorDescriptor& descriptor : mDescriptors)
            if (descriptor.mType.find(text) != std::string::npos)
                return descriptor;
    }
    VLOG("description", kLogError, "The processor fullname has not been found in any libpath xml tags for ", text);
    return GetDefaultDescriptor();
}

ProcessorDescriptor ProcessorDescriptors::GetMainDescriptor() const
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const ProcessorDescriptor& descriptor : mDescriptors)
            if (descriptor.mIsMain)
                return descriptor;
    }
    VLOG("description", kLogError, "ProcessorDescriptors: main processor not found.");
    return GetDefaultDescriptor();
}

std::vector<ProcessorDescriptor> ProcessorDescriptors::GetDescriptors() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    // The returned copy is complete before the lock is released, so callers can iterate it while
    // others add.
    return mDescriptors;
}

std::string ProcessorDescriptors::Dump() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::string text;
    for (std::size_t i = 0; i < mDescriptors.size(); ++i)
    {
        const ProcessorDescriptor& descriptor = mDescriptors[i];
        text += "ProcessorDescriptor idx" + std::to_string(i) + " Type:" + descriptor.mType +
                " Name:" + descriptor.mProcessorInstanceName + " Id:" + std::to_string(descriptor.mProcessorId) + "\n";
    }
    return text;
}
} // namespace Veloran::WrapperLib
