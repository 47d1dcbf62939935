#pragma once

#include <string>

namespace Veloran::JuceVeloranLib
{
// The characters a user may put in a name typed into a naming dialog.
inline constexpr const char* kAllowedNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

// Checks a typed name against a maximum length (in bytes) and the allowed
// characters; `message` is written only when the name is refused.
bool ValidateConfigName(const std::string& name, int maxLength, std::string& message);

// True for a whole decimal number with an optional sign ("007", "-3", "+12").
bool IsIntegerText(const std::string& text);
} // namespace Veloran::JuceVeloranLib
