/*
 * Builds the text that links the plug-in's present class id to the id of its VST 2 build and hands
 * it to the host through a reference-counted object. The object keeps the new id, the VST 2 unique
 * id and the product name, and makes the text afresh at each request. The old id is laid out as
 * hex text from the unique id and name, parsed into bytes and printed by the routine that also
 * prints the new id, so both have one form.
 */
#include "wrapperlib/src/VST3/PluginCompatibility.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <locale>

namespace Steinberg
{
// Defines the id declared in the header; queryInterface below compares against it.
DEF_CLASS_IID(IPluginCompatibility)
}

namespace Veloran::WrapperLib
{
using namespace Steinberg;

// Bytes 78 56 34 12 at the front come out as "12345678". The cast to unsigned keeps bytes of 0x80
// and above from being sign-extended.
std::string ClassIdToText(const TUID cid)
{
    const auto* b = reinterpret_cast<const unsigned char*>(cid);
    const unsigned long l1 = static_cast<unsigned long>(b[0]) | (static_cast<unsigned long>(b[1]) << 8) |
                             (static_cast<unsigned long>(b[2]) << 16) | (static_cast<unsigned long>(b[3]) << 24);
    const unsigned l2 = static_cast<unsigned>(b[4]) | (static_cast<unsigned>(b[5]) << 8);
    const unsigned l3 = static_cast<unsigned>(b[6]) | (static_cast<unsigned>(b[7]) << 8);
    // Needs 33 characters: 8 + 4 + 4 + 16 digits and the terminator.
    char text[40];
    std::snprintf(text, sizeof text, "%08lX%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X", l1, l2, l3, b[8], b[9], b[10],
                  b[11], b[12], b[13], b[14], b[15]);
    return text;
}

namespace
{
// Stops early at the end of the text, and a character that is not a hex digit counts as 0. "1A"
// gives 1 * 16 + 10 = 26.
unsigned long ParseHex(const std::string& text, std::size_t from, std::size_t count)
{
    unsigned long value = 0;
    for (std::size_t i = from; i < from + count && i < text.size(); ++i)
    {
        const char c = text[i];
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        value = (value << 4) | digit;
    }
    return value;
}
} // namespace

// The id text is 6 fixed digits, 8 of the unique id and 18 for nine name characters, 32 in all.
// Unique id 0x41424344 with the name "Ab" gives "56535441424344", then "6162", then 14 zeros.
std::string Vst2ClassIdText(std::uint32_t uniqueId, const std::string& productName)
{
    char text[64];
    int length = std::snprintf(text, sizeof text, "%06X%08X", 0x565354u, static_cast<unsigned>(uniqueId));
    const std::locale& classic = std::locale::classic();
    for (std::size_t i = 0; i < 9; ++i)
    {
        // Longer names are cut at nine characters and shorter ones padded with zero bytes. The
        // classic locale keeps the id the same whatever locale the host has set.
        const char c = i < productName.size() ? std::tolower(productName[i], classic) : '\0';
        length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), "%02X",
                                static_cast<unsigned char>(c));
    }
    const std::string read(text, static_cast<std::size_t>(length));
    // Read back as an id (32-bit, 16-bit, 16-bit, 8 bytes), in the COM layout.
    const unsigned long l1 = ParseHex(read, 0, 8);
    const unsigned long l2 = ParseHex(read, 8, 4);
    const unsigned long l3 = ParseHex(read, 12, 4);
    TUID cid{};
    auto* b = reinterpret_cast<unsigned char*>(cid);
    // The low byte goes first because ClassIdToText reads these groups little-endian; another
    // order here would change the digits of the result.
    b[0] = static_cast<unsigned char>(l1 & 0xFF);
    b[1] = static_cast<unsigned char>((l1 >> 8) & 0xFF);
    b[2] = static_cast<unsigned char>((l1 >> 16) & 0xFF);
    b[3] = static_cast<unsigned char>((l1 >> 24) & 0xFF);
    b[4] = static_cast<unsigned char>(l2 & 0xFF);
    b[5] = static_cast<unsigned char>((l2 >> 8) & 0xFF);
    b[6] = static_cast<unsigned char>(l3 & 0xFF);
    b[7] = static_cast<unsigned char>((l3 >> 8) & 0xFF);
    for (std::size_t i = 0; i < 8; ++i)
        b[8 + i] = static_cast<unsigned char>(ParseHex(read, 16 + 2 * i, 2));
    return ClassIdToText(cid);
}

// The product name enters only as hex digits, so quotes or backslashes in it need no escaping.
std::string CompatibilityJson(const TUID newCid, std::uint32_t vst2UniqueId, const std::string& productName)
{
    return "[{\"New\": \"" + ClassIdToText(newCid) + "\",\"Old\": [\"" + Vst2ClassIdText(vst2UniqueId, productName) +
           "\"],},]";
}

PluginCompatibility::PluginCompatibility(const TUID newCid, std::uint32_t vst2UniqueId, std::string productName)
    : mVst2UniqueId(vst2UniqueId), mProductName(std::move(productName))
{
    // The parameter is really a pointer, so the size has to come from the type.
    std::memcpy(mNewCid, newCid, sizeof(TUID));
}

tresult PLUGIN_API PluginCompatibility::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IPluginCompatibility::iid))
    {
        // The caller gets a reference of its own and must release it.
        addRef();
        *obj = static_cast<IPluginCompatibility*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API PluginCompatibility::addRef()
{
    return ++mRefCount;
}

uint32 PLUGIN_API PluginCompatibility::release()
{
    // The count is kept in a local since the object may be gone by the return.
    const uint32 count = --mRefCount;
    if (count == 0)
        delete this;
    return count;
}

tresult PLUGIN_API PluginCompatibility::getCompatibilityJSON(IBStream* stream)
{
    if (stream == nullptr)
        return kResultFalse;
    const std::string text = CompatibilityJson(mNewCid, mVst2UniqueId, mProductName);
    int32 written = 0;
    // The stream's own result is passed on to the host.
    return stream->write(const_cast<char*>(text.data()), static_cast<int32>(text.size()), &written);
}
} // namespace Veloran::WrapperLib
