#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/ColourText.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace JVL = Veloran::JuceVeloranLib;

namespace
{
// Only the errors the readers document may leave them.
template <class Call>
void Expect(Call&& call)
{
    try
    {
        call();
    }
    catch (const Veloran::CException&)
    {}
    catch (const std::invalid_argument&)
    {}
    catch (const std::out_of_range&)
    {}
}
} // namespace

// Every colour text reader over arbitrary bytes, with constants that names and
// substitutions can hit.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const JVL::DeclarativeUI::ParsingContext kContext = [] {
        JVL::DeclarativeUI::ParsingContext context;
        context.mColourConstants = {{"A", 0xFF102030u}, {"AB", 0x80FFFFFFu}, {"", 0u}, {"X/", 1u}};
        context.mStringConstants = {{"A", "AB"}, {"B", "A"}, {"C", "0xFF00FF"}, {"/", "//"}, {"", "A"}};
        return context;
    }();
    const JVL::ColourNameLookup names = [](const std::string& text) -> std::optional<JVL::Colour32> {
        if (text == "red")
            return 0xFFFF0000u;
        return 0xFFFFFFFFu;
    };
    const std::string text(reinterpret_cast<const char*>(data), size);
    Expect([&] { (void)JVL::ReadHexNumber32(text); });
    Expect([&] { (void)Veloran::ReadFloatLikeStof(text); });
    Expect([&] { (void)JVL::ParseColourString(text, names); });
    Expect([&] { (void)JVL::ColourFromString(kContext, text, names); });
    (void)JVL::ParseHexColour(text);
    return 0;
}
