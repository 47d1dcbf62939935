#pragma once

#include <string>

namespace Veloran
{
// One dynamically loaded library. The library stays loaded until the object
// is destroyed; when loading fails the dynamic loader's error text is kept.
class DyLib
{
public:
    DyLib() = default;
    ~DyLib();
    DyLib(const DyLib&) = delete;
    DyLib& operator=(const DyLib&) = delete;
    DyLib(DyLib&& other) noexcept;
    DyLib& operator=(DyLib&& other) noexcept;

    // Loads the library, first reading "\" as "/" and a final ".dll" (any
    // case) as ".so", so library names stored in content files keep working. A library
    // loaded earlier by this object is released first. Never throws.
    bool LoadLib(const std::string& path);

    void* GetHandle() const { return mHandle; }
    // The symbol's address, or null when it is missing or nothing is loaded.
    void* GetSymbol(const char* name) const;
    const std::string& GetError() const { return mError; }
    bool IsLoaded() const { return mHandle != nullptr; }

    // The path that LoadLib hands to the dynamic loader.
    static std::string ToNativeLibraryPath(const std::string& path);

private:
    void Release();

    void* mHandle = nullptr;
    std::string mError;
};
} // namespace Veloran
