#pragma once

#include <string>

namespace Veloran::WrapperLib
{
// Host code of Studio One, which handles parameters that can't be automated
// on its own terms.
inline constexpr int kHostStudioOne = 38;
// A host without a rule of its own.
inline constexpr int kHostUnknown = 0;

// The host code for the host application's product name, by case-insensitive
// containment of the known names.
int DetectHostApplication(const std::string& hostName);
} // namespace Veloran::WrapperLib
