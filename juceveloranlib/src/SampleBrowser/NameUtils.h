#pragma once

#include <filesystem>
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

// One plain name that may be joined to a folder and stay inside it: not
// empty, not "." or "..", no separator, no NUL.
bool IsPlainName(const std::string& name);

// The first of folder/stem+extension, folder/stem(1)+extension, ... that
// doesn't exist.
std::filesystem::path FreeName(const std::filesystem::path& folder, const std::string& stem,
                               const std::string& extension);
} // namespace Veloran::JuceVeloranLib
