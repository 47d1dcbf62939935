#pragma once

// What the plug-in says of itself: to hosts, in its presets and in its about
// box. The build number is the version's last field.
namespace Veloran::ProductInfo
{
inline constexpr const char* kName = "Corvane DORER";
inline constexpr const char* kVersion = "1.0.0.3538";
inline constexpr int kBuildNumber = 3538;
inline constexpr const char* kArchitecture = "x64";
} // namespace Veloran::ProductInfo
