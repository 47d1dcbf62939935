#pragma once

#include "basictools/DyLib.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorInterface.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
// The factories of one engine library. Valid when the main factory is set.
struct ProcessorFactoryPair
{
    ProcessorFactoryPair() = default;
    ProcessorFactoryPair(ProcessorFactoryPair&&) noexcept = default;
    ProcessorFactoryPair& operator=(ProcessorFactoryPair&& other) noexcept;
    // The main factory goes first.
    ~ProcessorFactoryPair();

    bool IsValid() const { return mMain != nullptr; }
    void Reset();

    std::unique_ptr<Processor::IProcessorFactory> mPreProcessor;
    std::unique_ptr<Processor::IProcessorFactory> mMain;
};

// Loads the library file into the handle (a module it held before is freed)
// and calls its factory functions once. Both factories are null on any failure.
ProcessorFactoryPair LoadProcessorFactories(DyLib& handle, const std::string& fullPath);

// The engine libraries of the plug-ins manager: one library handle and one
// factory pair per processor id. Message thread only.
class PlugInLibraries
{
public:
    PlugInLibraries() = default;
    PlugInLibraries(const PlugInLibraries&) = delete;
    PlugInLibraries& operator=(const PlugInLibraries&) = delete;
    // Factories (and what was created from them) go before the libraries.
    ~PlugInLibraries();

    // Takes the processor list and sizes the library handles to it.
    void PrepareLibraries(std::vector<ProcessorDescriptor> descriptors);

    // Finds, loads and resolves the library of one processor; true when a
    // main factory is now held for that id.
    bool LoadPluginLibrary(std::int32_t processorId);

    // Null when the id holds no valid pair.
    const ProcessorFactoryPair* GetFactories(std::int32_t processorId) const;
    // The library handle of the id, or null.
    const DyLib* GetLibrary(std::int32_t processorId) const;

    // Destroys every factory pair (main factory first), then every library.
    void Clear();

    // Looks the description's library text up in the resources folder and
    // then in the known resource folders, and once more without a leading
    // "./". The text is read with "\" as "/" and ".dll" as ".so". On failure
    // outLookedUp holds the last text looked up.
    static bool FindLibraryPath(const std::string& libraryText, std::string& outFullPath, std::string& outLookedUp);

private:
    std::vector<ProcessorDescriptor> mDescriptors;
    // Declared before the factories so that it is destroyed after them.
    std::vector<std::unique_ptr<DyLib>> mLibraries;
    std::map<std::uint32_t, ProcessorFactoryPair> mPlugInFactories;
};
} // namespace Veloran::WrapperLib
