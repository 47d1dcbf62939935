#include "juceveloranlib/src/graphics/TypefaceStore.h"

#include "basictools/ModuleLifetimeStatic.h"

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <map>
#include <mutex>
#include <system_error>
#include <tuple>
#include <utility>

namespace Veloran::JuceVeloranLib::TypefaceStore
{
namespace
{
struct FileKey
{
    std::string mPath;
    std::uintmax_t mSize = 0;
    std::filesystem::file_time_type mChanged;
    bool operator<(const FileKey& other) const
    {
        return std::tie(mPath, mSize, mChanged) < std::tie(other.mPath, other.mSize, other.mChanged);
    }
};

struct Store
{
    Store() = default;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    std::mutex mMutex;
    std::map<FileKey, juce::Typeface::Ptr> mFiles;
    // By the family and style a typeface has, and by those a font asked for.
    std::map<std::pair<juce::String, juce::String>, juce::Typeface::Ptr> mInstalled;
    std::map<std::pair<juce::String, juce::String>, juce::Typeface::Ptr> mRequested;
};

Store& Get()
{
    VELORAN_PROCESS_LIFETIME_STATIC(Store, store);
    return store;
}

// The kept typeface of the same family and style as the one made, which is
// kept when there is none yet.
juce::Typeface::Ptr Shared(juce::Typeface::Ptr made)
{
    if (made == nullptr)
        return made;
    Store& store = Get();
    std::lock_guard lock(store.mMutex);
    return store.mInstalled.try_emplace({made->getName(), made->getStyle()}, made).first->second;
}
} // namespace

juce::Typeface::Ptr FromFile(const std::string& path, const std::function<juce::Typeface::Ptr()>& load)
{
    std::error_code error;
    FileKey key{path, std::filesystem::file_size(path, error), {}};
    if (!error)
        key.mChanged = std::filesystem::last_write_time(path, error);
    if (error)
        return load();
    Store& store = Get();
    // Held while loading: two editors opening at once load a file once.
    std::lock_guard lock(store.mMutex);
    if (const auto found = store.mFiles.find(key); found != store.mFiles.end())
        return found->second;
    juce::Typeface::Ptr typeface = load();
    if (typeface != nullptr)
    {
        // A changed file replaces what its older content gave.
        for (auto it = store.mFiles.begin(); it != store.mFiles.end();)
            it = it->first.mPath == path ? store.mFiles.erase(it) : std::next(it);
        store.mFiles.emplace(std::move(key), typeface);
    }
    return typeface;
}

juce::Typeface::Ptr ForFont(const juce::Font& font, const std::function<juce::Typeface::Ptr()>& make)
{
    const std::pair<juce::String, juce::String> request{font.getTypefaceName(), font.getTypefaceStyle()};
    Store& store = Get();
    {
        std::lock_guard lock(store.mMutex);
        if (const auto found = store.mRequested.find(request); found != store.mRequested.end())
            return found->second;
    }
    // Made unlocked: the toolkit may list the installed fonts first.
    juce::Typeface::Ptr made = Shared(make());
    if (made != nullptr)
    {
        std::lock_guard lock(store.mMutex);
        made = store.mRequested.try_emplace(request, made).first->second;
    }
    return made;
}

} // namespace Veloran::JuceVeloranLib::TypefaceStore
