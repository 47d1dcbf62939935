#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

// The titles of the preset checks' findings and the descriptions of their
// automatic fix-ups. Constants built during static initialisation and never
// written afterwards: any thread reads them without locking.
namespace Veloran::JuceVeloranLib
{
// Validation code (0..42; 37 is unused) -> message.
extern const std::unordered_map<std::int32_t, std::string> ValidationMessages;
// Validation code -> fix-up description, for the codes that have a fix-up.
extern const std::unordered_map<std::int32_t, std::string> FixupMessages;

// The fix-up description of a code, or nullptr when it has no fix-up.
const std::string* FindFixupMessage(std::int32_t code);
} // namespace Veloran::JuceVeloranLib
