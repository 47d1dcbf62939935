#pragma once

// Shared by the component's own units only.

#include <atomic>

namespace Veloran::WrapperLib::ComponentInternals
{
// The reserved entries of the host state beside the parameter values.
inline constexpr const char* kKeyModified = "__STATE__RESERVED__MODIFIED";
inline constexpr const char* kKeyPlaylist = "__STATE__RESERVED__PL";
inline constexpr const char* kKeyPlaylistUuid = "__STATE__RESERVED__PL__UUID";
inline constexpr const char* kKeyStageView = "__STATE__RESERVED__STAGE_VIEW";

// Sets the flag for the scope and clears it on every way out.
class FlagScope
{
public:
    explicit FlagScope(std::atomic<bool>& flag) : mFlag(flag) { mFlag.store(true); }
    ~FlagScope() { mFlag.store(false); }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    std::atomic<bool>& mFlag;
};
} // namespace Veloran::WrapperLib::ComponentInternals
