/*
 * Wraps one dlopen handle so that it has a single owner. LoadLib drops an earlier library,
 * rewrites the path and opens it; success clears the stored error, failure stores the loader's
 * text and leaves the handle null. Moving hands the handle over and nulls the source, so the
 * library is closed once. Pointers from GetSymbol must not be used after the owner releases the
 * library.
 */
#include "basictools/DyLib.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace Veloran
{
DyLib::~DyLib()
{
    Release();
}

DyLib::DyLib(DyLib&& other) noexcept : mHandle(std::exchange(other.mHandle, nullptr)), mError(std::move(other.mError))
{}

DyLib& DyLib::operator=(DyLib&& other) noexcept
{
    if (this != &other)
    {
        Release();
        mHandle = std::exchange(other.mHandle, nullptr);
        mError = std::move(other.mError);
    }
    return *this;
}

void DyLib::Release()
{
    if (mHandle != nullptr)
    {
        ::dlclose(mHandle);
        mHandle = nullptr;
    }
}

std::string DyLib::ToNativeLibraryPath(const std::string& path)
{
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    // The length test keeps substr in range; "fx\Echo.DLL" becomes "fx/Echo.so".
    if (native.size() >= 4)
    {
        std::string tail = native.substr(native.size() - 4);
        std::transform(tail.begin(), tail.end(), tail.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (tail == ".dll")
            native.replace(native.size() - 4, 4, ".so");
    }
    return native;
}

bool DyLib::LoadLib(const std::string& path)
{
    Release();
    const std::string native = ToNativeLibraryPath(path);
    ::dlerror(); // drop an older error of this thread
    // RTLD_NOW resolves undefined functions here, so a missing one fails the load and not a later
    // call.
    mHandle = ::dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (mHandle == nullptr)
    {
        const char* error = ::dlerror();
        mError = error != nullptr ? error : "dlopen failed: " + native;
        return false;
    }
    mError.clear();
    return true;
}

void* DyLib::GetSymbol(const char* name) const
{
    if (mHandle == nullptr || name == nullptr)
        return nullptr;
    return ::dlsym(mHandle, name);
}
} // namespace Veloran
