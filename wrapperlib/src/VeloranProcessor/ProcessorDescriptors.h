#pragma once

#include "basictools/CSingleton.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
// One engine processor declared by an instrument description.
struct ProcessorDescriptor
{
    // The engine library's full path as the description composes it.
    std::string mType;
    std::string mProcessorInstanceName;
    // The position in the process-wide list; -1 for the "not found" answer.
    std::int32_t mProcessorId = -1;
    bool mIsMain = false;

    bool operator==(const ProcessorDescriptor&) const = default;
};

// The process-wide list of processors, in the order they were added; never
// shortened, so a descriptor's id is its position. Several plug-in instances
// may fill and read it at once, so every access is locked, and lookups answer
// copies: no caller keeps a reference into a list that may grow.
class ProcessorDescriptors : public CSingleton<ProcessorDescriptors>
{
public:
    ProcessorDescriptors() = default;

    // False (and nothing added) when either text is empty.
    bool AddDescriptor(const std::string& type, const std::string& instanceName, bool isMain);

    // Misses are logged and answered with the default descriptor: empty
    // texts, id -1, not main.
    ProcessorDescriptor GetDescriptor(std::int32_t processorId) const;
    ProcessorDescriptor GetDescriptorByName(const std::string& instanceName) const;
    // The first descriptor whose library path contains the text.
    ProcessorDescriptor GetLibFullPath(const std::string& text) const;
    // The first descriptor marked main; logs "ProcessorDescriptors: main
    // processor not found." and answers the default descriptor when none is.
    ProcessorDescriptor GetMainDescriptor() const;

    enum class AddResult
    {
        kAdded,
        kEmptyText, // logged as by AddDescriptor
        kDuplicateName,
    };
    // The duplicate test and the addition under one lock, so that two
    // descriptions read at once cannot both add the same instance name.
    AddResult AddUniqueDescriptor(const std::string& type, const std::string& instanceName, bool isMain);

    std::vector<ProcessorDescriptor> GetDescriptors() const;

    // One line per descriptor: "ProcessorDescriptor idx<i> Type:<t> Name:<n> Id:<id>".
    std::string Dump() const;

    static const ProcessorDescriptor& GetDefaultDescriptor();

private:
    void AppendLocked(const std::string& type, const std::string& instanceName, bool isMain);

    mutable std::mutex mMutex;
    std::vector<ProcessorDescriptor> mDescriptors;
};
} // namespace Veloran::WrapperLib
