#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::LumoraShared
{
// The accepted extensions of a "wildcard" text: "*" removed, lower case,
// split at ";" with empty pieces kept (an empty piece accepts files
// without extension).
std::vector<std::string> WildcardToExtensions(const std::string& wildcard);
// Whether a file name's extension (dot included, any case) is accepted.
bool HasAcceptedExtension(const std::string& fileName, const std::vector<std::string>& extensions);
// The pieces of a text between separators; with keepEmpty false the empty ones go.
std::vector<std::string> SplitText(const std::string& text, char separator, bool keepEmpty);
// The index delta places from selected among count items, wrapping round;
// -1 selected means none.
std::int64_t WrapIndex(std::int64_t count, std::int64_t selected, std::int64_t delta);

// Where the items of a list of width w go: item i at (0, pitch x i).
struct ItemGeometry
{
    int mHeight = 0;
    int mPitch = 0;
    int mWidth = 0;
};
ItemGeometry WavetableItemGeometry(int listWidth);
ItemGeometry BankItemGeometry(int listWidth);
} // namespace Veloran::JuceVeloranLib::LumoraShared
