/*
 * Turns the library text of a processor descriptor into loaded engine factories. PrepareLibraries
 * takes the descriptor list, LoadPluginLibrary resolves the path of one processor, loads the
 * module and stores its factory pair, and GetFactories hands that pair out. The handles sit in a
 * vector and the pairs in a map, both addressed by processor id. Factory objects run code from
 * their module, so wherever both go, the factories are destroyed before the module is freed. Load
 * failures are logged and answered with false or an empty pair; exceptions do not leave the load
 * functions.
 */
#include "wrapperlib/src/VeloranProcessor/PlugInLibraries.h"

#include "basictools/Log.h"
#include "basictools/Resources.h"

#include <dlfcn.h>

#include <fstream>
#include <utility>

namespace Veloran::WrapperLib
{
namespace
{
constexpr const char* kChannel = "process";

using Processor::GetProcessorFactoryFunction;
using Processor::IProcessorFactory;

// A factory text field is a fixed array; an engine that fills all of it
// without a NUL must not make us read past it.
std::string FactoryText(const char (&text)[IProcessorFactory::kTextSize])
{
    std::size_t length = 0;
    while (length < IProcessorFactory::kTextSize && text[length] != '\0')
        ++length;
    return std::string(text, length);
}

// FindLibraryFile reports only the folder part; the full path is that folder with the looked-up
// text appended. outFullPath is left untouched on failure.
bool FindInResources(const std::string& path, std::string& outFullPath)
{
    std::string folder;
    if (!CSingleton<Resources>::GetInstance()->FindLibraryFile(path, folder, true))
        return false;
    outFullPath = folder + path; // folder is empty for an absolute path
    return true;
}
} // namespace

// Reset runs first so that the old main factory goes before the old pre-processor factory. A
// memberwise move would follow the declaration order and destroy the old pre-processor factory
// first.
ProcessorFactoryPair& ProcessorFactoryPair::operator=(ProcessorFactoryPair&& other) noexcept
{
    if (this != &other)
    {
        Reset();
        mPreProcessor = std::move(other.mPreProcessor);
        mMain = std::move(other.mMain);
    }
    return *this;
}

ProcessorFactoryPair::~ProcessorFactoryPair()
{
    Reset();
}

void ProcessorFactoryPair::Reset()
{
    mMain.reset();
    mPreProcessor.reset();
}

ProcessorFactoryPair LoadProcessorFactories(DyLib& handle, const std::string& fullPath)
{
    try
    {
        // Assigning an empty handle frees the module held before, so the caller must already have
        // destroyed the factories that came from it. LoadPluginLibrary does this by erasing the
        // pair first.
        if (handle.IsLoaded())
            handle = DyLib();

        VLOG(kChannel, kLogNotice, "Loading PlugIn ", fullPath, "...");

        const std::string nativePath = DyLib::ToNativeLibraryPath(fullPath);
        {
            // Opening the file beforehand separates a missing file from one the loader refuses,
            // and each case has its own log message.
            std::ifstream probe(nativePath, std::ios::binary);
            if (!probe.is_open())
            {
                VLOG(kChannel, kLogError, "Library not found - Path = ", fullPath);
                return {};
            }
        }

        if (!handle.LoadLib(nativePath))
        {
            VLOG(kChannel, kLogError, "Library not loaded - Path = ", fullPath, " Error : ", handle.GetError());
            return {};
        }
        VLOG(kChannel, kLogInfo, "Loaded.");

        ::dlerror();
        auto mainFunction =
            reinterpret_cast<GetProcessorFactoryFunction>(handle.GetSymbol(Processor::kGetProcessorFactoryName));
        // Read before the next lookup replaces it.
        const char* lookupError = mainFunction == nullptr ? ::dlerror() : nullptr;
        // The text is copied because the buffer behind dlerror may be overwritten by the next
        // lookup, while the message is logged only after it.
        const std::string mainError = lookupError != nullptr ? lookupError : "GetProcessorFactory not found";
        auto preFunction =
            reinterpret_cast<GetProcessorFactoryFunction>(handle.GetSymbol(Processor::kGetPreProcessorFactoryName));
        if (mainFunction == nullptr)
        {
            VLOG(kChannel, kLogError, "Factory Create Error : ", mainError);
            return {};
        }
        VLOG(kChannel, kLogInfo, "Factory Create Ptr found.");

        ProcessorFactoryPair pair;
        // The pre-processor entry point is optional: without it the pair is still valid and
        // mPreProcessor stays null.
        if (preFunction != nullptr)
            pair.mPreProcessor.reset(preFunction());
        pair.mMain.reset(mainFunction());
        if (pair.mMain == nullptr)
        {
            VLOG(kChannel, kLogError, "ERROR : Factory could not be created");
            return {}; // pair's destructor destroys the pre-processor factory
        }

        VLOG(kChannel, kLogInfo, "Factory loaded");
        VLOG(kChannel, kLogInfo, " -- Version : ", FactoryText(pair.mMain->mVersion));
        VLOG(kChannel, kLogInfo, " -- Vendor  : ", FactoryText(pair.mMain->mVendor));
        VLOG(kChannel, kLogInfo, " -- Name    : ", FactoryText(pair.mMain->mName));
        return pair;
    }
    catch (...)
    {
        VLOG(kChannel, kLogError, "ERROR : exception caught");
        return {};
    }
}

PlugInLibraries::~PlugInLibraries()
{
    Clear();
}

void PlugInLibraries::Clear()
{
    // Factories first: their destructors are code inside the modules that the next line frees.
    mPlugInFactories.clear();
    mLibraries.clear();
}

void PlugInLibraries::PrepareLibraries(std::vector<ProcessorDescriptor> descriptors)
{
    mDescriptors = std::move(descriptors);
    // The vector only grows, so handles already loaded keep their index when a shorter list
    // arrives.
    if (mLibraries.size() < mDescriptors.size())
        mLibraries.resize(mDescriptors.size());
}

bool PlugInLibraries::FindLibraryPath(const std::string& libraryText, std::string& outFullPath,
                                      std::string& outLookedUp)
{
    CSingleton<Resources>::GetInstance()->EnsureInitialized();
    std::string path = DyLib::ToNativeLibraryPath(libraryText);
    outLookedUp = path;
    if (FindInResources(path, outFullPath))
        return true;
    // The length test keeps a bare "./" from becoming an empty text. For "./engine.dll" the first
    // lookup uses "./engine.so" and the second "engine.so".
    if (path.size() >= 3 && path.compare(0, 2, "./") == 0)
    {
        path.erase(0, 2);
        outLookedUp = path;
        if (FindInResources(path, outFullPath))
            return true;
    }
    return false;
}

bool PlugInLibraries::LoadPluginLibrary(std::int32_t processorId)
{
    if (processorId < 0 || static_cast<std::size_t>(processorId) >= mDescriptors.size())
    {
        VLOG(kChannel, kLogError, "invalid processor id");
        return false;
    }
    const std::size_t index = static_cast<std::size_t>(processorId);
    const std::string libraryText = mDescriptors[index].mType;
    // A processor without a library text fails here without a log line of its own.
    if (libraryText.empty())
        return false;

    std::string fullPath;
    std::string lookedUp;
    if (!FindLibraryPath(libraryText, fullPath, lookedUp))
    {
        VLOG(kChannel, kLogError, "unable to find lib: ", lookedUp);
        return false;
    }

    try
    {
        VLOG(kChannel, kLogNotice, "Loading PlugIn ", fullPath, "...");
        const std::uint32_t key = static_cast<std::uint32_t>(processorId);
        // The old factories hold code of the old module: they go before it is freed.
        mPlugInFactories.erase(key);
        if (mLibraries.size() <= index)
            mLibraries.resize(index + 1);
        // Replacing the pointer destroys the old handle and with it the old module. The new handle
        // stays in place even when loading fails, so GetLibrary can answer a handle that is not
        // loaded.
        mLibraries[index] = std::make_unique<DyLib>();

        ProcessorFactoryPair pair = LoadProcessorFactories(*mLibraries[index], fullPath);
        const bool valid = pair.IsValid();
        // An invalid pair is stored too; GetFactories filters it out, so callers see null for it.
        mPlugInFactories[key] = std::move(pair);
        return valid;
    }
    catch (...)
    {
        VLOG(kChannel, kLogError, "ERROR : exception caught");
        return false;
    }
}

const ProcessorFactoryPair* PlugInLibraries::GetFactories(std::int32_t processorId) const
{
    if (processorId < 0)
        return nullptr;
    auto it = mPlugInFactories.find(static_cast<std::uint32_t>(processorId));
    if (it == mPlugInFactories.end() || !it->second.IsValid())
        return nullptr;
    return &it->second;
}

const DyLib* PlugInLibraries::GetLibrary(std::int32_t processorId) const
{
    if (processorId < 0 || static_cast<std::size_t>(processorId) >= mLibraries.size())
        return nullptr;
    return mLibraries[static_cast<std::size_t>(processorId)].get();
}
} // namespace Veloran::WrapperLib
