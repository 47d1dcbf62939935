/*
 * Provides the text and arithmetic helpers of the wavetable browser: matching file extensions,
 * splitting text, stepping through a list with wrap-around and deriving item sizes from the list
 * width.
 */
#include "juceveloranlib/src/widgets/wtbrowser/WTBrowserNames.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace Veloran::JuceVeloranLib::LumoraShared
{
namespace
{
std::string Lower(std::string text)
{
    // std::tolower is undefined for negative values, hence the unsigned char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
} // namespace

std::vector<std::string> WildcardToExtensions(const std::string& wildcard)
{
    std::string cleaned;
    for (const char c : wildcard)
        if (c != '*')
            cleaned += c;
    // "*.WAV;*.aif" becomes ".wav" and ".aif". Empty pieces are kept, so "*" gives one empty
    // extension, which matches names without any.
    return SplitText(Lower(cleaned), ';', true);
}

bool HasAcceptedExtension(const std::string& fileName, const std::vector<std::string>& extensions)
{
    // The list must already be lower case with leading dots, as WildcardToExtensions returns it.
    const std::string extension = Lower(std::filesystem::path(fileName).extension().string());
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

std::vector<std::string> SplitText(const std::string& text, char separator, bool keepEmpty)
{
    std::vector<std::string> pieces(1);
    for (const char c : text)
    {
        if (c == separator)
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    if (!keepEmpty)
        pieces.erase(std::remove(pieces.begin(), pieces.end(), std::string()), pieces.end());
    return pieces;
}

std::int64_t WrapIndex(std::int64_t count, std::int64_t selected, std::int64_t delta)
{
    if (count <= 0)
        return -1;
    // "%" keeps the sign of its left operand.
    return (count + (selected + delta) % count) % count;
}

ItemGeometry WavetableItemGeometry(int listWidth)
{
    const auto w = static_cast<float>(listWidth);
    const int h = static_cast<int>(w * 0.076f);
    return {h, h, static_cast<int>(w * 0.969f)};
}

ItemGeometry BankItemGeometry(int listWidth)
{
    const auto w = static_cast<float>(listWidth);
    const int h = static_cast<int>(w * 0.17f);
    // Subtracting the negative share adds a fifth: a width of 400 gives 68, 68 + 13 = 81 and 366.
    return {h, h - static_cast<int>(static_cast<float>(h) * -0.2f), static_cast<int>(w * 0.916f)};
}
} // namespace Veloran::JuceVeloranLib::LumoraShared
