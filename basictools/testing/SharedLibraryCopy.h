#pragma once

// Puts a system library where a shared folder is looked for, so that tests see
// the copy in that folder chosen over the system name.

#include "basictools/CSingleton.h"
#include "basictools/Resources.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <string>

namespace Veloran
{
// The file the dynamic loader opens for a library name; empty when it cannot.
inline std::string LoadedLibraryFile(const std::string& systemLibraryName)
{
    void* handle = ::dlopen(systemLibraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return {};
    link_map* map = nullptr;
    std::string file;
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr)
        file = map->l_name;
    ::dlclose(handle);
    return file;
}

// Makes <root>/resources the resources folder (restored afterwards), whose
// shared folder is <root>/Shared/x64, where Place links a system library.
class SharedFolderFixture
{
public:
    explicit SharedFolderFixture(const std::filesystem::path& root)
        : mRoot(root), mSaved(CSingleton<Resources>::GetInstance()->GetResourcesFolder())
    {
        std::filesystem::create_directories(mRoot / "resources");
        std::filesystem::create_directories(mRoot / "Shared" / "x64");
        CSingleton<Resources>::GetInstance()->SetResourcesFolder((mRoot / "resources").string());
    }
    ~SharedFolderFixture() { CSingleton<Resources>::GetInstance()->SetResourcesFolder(mSaved); }
    SharedFolderFixture(const SharedFolderFixture&) = delete;
    SharedFolderFixture& operator=(const SharedFolderFixture&) = delete;

    // Links <base>.so in the shared folder to the system library; the path
    // Resources::GetSharedDllPath then gives, or empty when the library is missing.
    std::string Place(const std::string& base, const std::string& systemLibraryName)
    {
        const std::string file = LoadedLibraryFile(systemLibraryName);
        if (file.empty())
            return {};
        std::filesystem::create_symlink(file, mRoot / "Shared" / "x64" / (base + ".so"));
        return (mRoot / "resources").string() + "/../Shared/x64/" + base + ".so";
    }

private:
    std::filesystem::path mRoot;
    std::string mSaved;
};
} // namespace Veloran
