/*
 * Converts between a parameter's normalized value, its plain value and the UTF-16 text shown to
 * the host, and keeps a VST 3 parameter object in step with the plug-in's own. The conversion
 * overrides of VstParam all go through a HostValueForm built per call, which picks item or mapping
 * arithmetic by type. A value lives in three places: the SDK's valueNormalized, an atomic copy for
 * other threads and mValue, which GetValue refreshes. Both write paths update the first two
 * together. FillHostParameterInfo has to run before the constructor takes its starting value,
 * since that is read from the filled info.
 */
#include "wrapperlib/src/Params/VstParam.h"

#include <utf8.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

namespace Veloran::WrapperLib
{
namespace
{
using Steinberg::Vst::TChar;
using HostValue = Steinberg::Vst::ParamValue;

// Length of the SDK's String128 in units, terminator included, so at most 127 units of text fit.
constexpr std::size_t kHostTextCapacity = 128;

float DefaultFloat(const ParameterDescriptor& descriptor)
{
    return descriptor.mDefaultValue.IsFloat() ? descriptor.mDefaultValue.GetFloat() : 0.0f;
}

std::size_t HostTextLength(const TChar* text, std::size_t limit)
{
    std::size_t length = 0;
    while (length < limit && text[length] != 0)
        ++length;
    return length;
}

// Tests a fixed set instead of calling std::isspace, which depends on the locale and is undefined
// for negative char values.
bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The first units of a host text as bytes for number parsing; anything
// outside ASCII ends the text, since no number continues there.
std::string AsciiPrefix(const TChar* text, std::size_t limit)
{
    std::string out;
    for (std::size_t i = 0; i < limit && text[i] != 0; ++i)
    {
        const auto unit = static_cast<std::uint32_t>(text[i]);
        if (unit >= 0x80)
            break;
        out.push_back(static_cast<char>(unit));
    }
    return out;
}

// Skips leading blanks and one '+' (the forms scanf accepts and from_chars
// does not); null when a second sign follows the '+'.
const char* NumberStart(const std::string& text)
{
    // The result points into text, so the string must outlive it. "  +5" yields the 5, "-5" stays
    // as it is because from_chars reads a minus, and "+-5" yields null. Blank text yields the end
    // pointer, on which from_chars then reports an error.
    const char* p = text.data();
    const char* end = p + text.size();
    while (p != end && IsCSpace(*p))
        ++p;
    if (p != end && *p == '+')
    {
        ++p;
        if (p != end && (*p == '-' || *p == '+'))
            return nullptr;
    }
    return p;
}
} // namespace

void CopyUtf8ToHostText(const std::string& text, TChar* out, std::size_t capacity)
{
    // A capacity of 0 has to leave here, as capacity - 1 below would wrap around to a huge length.
    if (out == nullptr || capacity == 0)
        return;
    // Nearly every name is plain ASCII, one unit per byte: no conversion
    // buffers for the thousands of parameters each instance makes.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    {
        const std::size_t length = std::min(text.size(), capacity - 1);
        for (std::size_t i = 0; i < length; ++i)
            out[i] = static_cast<TChar>(text[i]);
        out[length] = 0;
        return;
    }
    std::string valid;
    // Repairing comes before converting because utf8to16 throws on malformed input.
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
    std::u16string wide;
    utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(wide));
    // Only a shortened text can end in half a pair: with 128 units of room, a high surrogate as
    // the 127th unit is dropped and 126 units remain.
    std::size_t length = std::min(wide.size(), capacity - 1);
    // Never cut a surrogate pair in two.
    if (length > 0 && length < wide.size() && (wide[length - 1] & 0xFC00u) == 0xD800u)
        --length;
    for (std::size_t i = 0; i < length; ++i)
        out[i] = static_cast<TChar>(wide[i]);
    out[length] = 0;
}

std::string HostTextToUtf8(const TChar* text)
{
    if (text == nullptr)
        return {};
    std::u16string wide;
    for (std::size_t i = 0; text[i] != 0; ++i)
    {
        const auto unit = static_cast<char16_t>(text[i]);
        // Lone surrogates become the replacement character.
        const bool high = (unit & 0xFC00u) == 0xD800u;
        const bool low = (unit & 0xFC00u) == 0xDC00u;
        // Looking one unit ahead stays inside the text: unit i is not zero, so the next one is at
        // worst the terminator, which is no low surrogate. D83D DE00 is kept as a pair, while D83D
        // 0041 becomes U+FFFD and then A. Without this repair utf16to8 would throw.
        if (high && (static_cast<char16_t>(text[i + 1]) & 0xFC00u) == 0xDC00u)
        {
            wide.push_back(unit);
            wide.push_back(static_cast<char16_t>(text[++i]));
        }
        else if (high || low)
            wide.push_back(u'\uFFFD');
        else
            wide.push_back(unit);
    }
    std::string out;
    utf8::utf16to8(wide.begin(), wide.end(), std::back_inserter(out));
    return out;
}

// Matches by prefix, so whatever follows "s-ms" or "ms-s" is dropped too; other units pass
// unchanged.
std::string VstParam::HostUnits(const std::string& unit)
{
    if (unit.rfind("s-ms", 0) == 0)
        return "s";
    if (unit.rfind("ms-s", 0) == 0)
        return "ms";
    return unit;
}

void FillHostParameterInfo(ParamId id, const ParameterDescriptor& descriptor, Steinberg::Vst::ParameterInfo& info)
{
    const float defaultValue = DefaultFloat(descriptor);
    info.id = id;
    CopyUtf8ToHostText(descriptor.mDisplayName, info.title, kHostTextCapacity);
    CopyUtf8ToHostText(descriptor.mDisplayName, info.shortTitle, kHostTextCapacity);
    CopyUtf8ToHostText(VstParam::HostUnits(descriptor.mUnit), info.units, kHostTextCapacity);
    const std::size_t nbItems = descriptor.GetNbItems();
    // Steps are the gaps between items: 4 items give 3 steps. Zero tells the host that the
    // parameter is continuous, which is also what a single item yields.
    info.stepCount = nbItems > 0 ? static_cast<Steinberg::int32>(nbItems - 1) : 0;
    // Hosts take defaults in 0..1; a MIDI helper's -1 ("no value yet") stays internal.
    info.defaultNormalizedValue = std::clamp(static_cast<HostValue>(defaultValue), 0.0, 1.0);
    info.unitId = descriptor.mVstUnitId;
    info.flags = descriptor.mVstFlags;
}

VstParam::VstParam(ParamId id, const ParameterDescriptor& descriptor, ParameterNotifier& notifier)
    : Steinberg::Vst::Parameter(),
      BaseParameter(id, descriptor.mDisplayName, descriptor.mType, descriptor.GetItemList(), descriptor.mUnit,
                    DefaultFloat(descriptor), notifier),
      mMapping(descriptor.mMapping)
{
    FillHostParameterInfo(id, descriptor, info);
    precision = kHostPrecision;
    // Uses the clamped default, so a descriptor default of -1 starts the host value at 0.
    valueNormalized = info.defaultNormalizedValue;
    mHostValue.store(valueNormalized, std::memory_order_relaxed);
    mValue = ParamValue(DefaultFloat(descriptor));
}

const ParamValue& VstParam::GetValue()
{
    // The returned reference is to mValue, so the next call overwrites what an earlier caller
    // still holds.
    mValue.SetFloat(static_cast<float>(getNormalized()));
    return mValue;
}

void VstParam::ApplyValue(const ParamValue& value, ChangeSource source)
{
    const float normalized = value.GetFloat();
    if (source > kChangeSourceSilent)
        setNormalized(normalized);
    else
    {
        // Both copies are written by hand because this path bypasses setNormalized; leaving out
        // the store would let GetHostValue return the previous value. Nothing is clamped here.
        valueNormalized = normalized;
        mHostValue.store(valueNormalized, std::memory_order_relaxed);
    }
}

bool VstParam::setNormalized(Steinberg::Vst::ParamValue v)
{
    const bool changed = Parameter::setNormalized(v);
    // Copies the member and not v, because the base class clamps: for 1.2 both hold 1.0.
    mHostValue.store(valueNormalized, std::memory_order_relaxed);
    return changed;
}

void VstParam::SetName(const std::string& name)
{
    mParamName = name.empty() ? std::string("Undefined") : name;
    CopyUtf8ToHostText(mParamName, info.title, kHostTextCapacity);
    CopyUtf8ToHostText(mParamName, info.shortTitle, kHostTextCapacity);
}

void VstParam::SetUnit(const std::string& unit)
{
    BaseParameter::SetUnit(unit);
    CopyUtf8ToHostText(HostUnits(unit), info.units, kHostTextCapacity);
}

HostValue HostValueForm::ToPlain(HostValue valueNormalized) const
{
    // Splits 0..1 into n equal bands, one per item. With 4 items, 0.3 gives floor(1.2) = 1, and
    // 1.0 gives 4, which the min brings back to the last index, 3.
    if (mType == kParamTypeDiscrete)
    {
        const auto n = static_cast<double>(mItems.mItems.size());
        if (n <= 0.0)
            return 0.0;
        // NaN selects the first item.
        const double index = std::floor(n * valueNormalized);
        return index >= 0.0 ? std::min(index, n - 1.0) : 0.0;
    }
    return mMapping.NormalizedToMapped(static_cast<float>(valueNormalized));
}

HostValue HostValueForm::ToNormalized(HostValue plainValue) const
{
    if (mType == kParamTypeDiscrete)
    {
        const std::size_t n = mItems.mItems.size();
        // One item or none: every plain value is the first position.
        if (n <= 1)
            return 0.0;
        // Spreads the items evenly with the last one at 1.0, and ToPlain recovers each index: with
        // 4 items, index 2 becomes 2/3, and floor(4 * 2/3) is 2 again. An index outside the list
        // gives a result outside 0..1, so FromString checks typed numbers first.
        return std::trunc(plainValue) / static_cast<double>(n - 1);
    }
    return mMapping.MappedToNormalized(static_cast<float>(plainValue));
}

void HostValueForm::ToString(HostValue valueNormalized, Steinberg::Vst::String128 string) const
{
    if (string == nullptr)
        return;
    // Zeroing the whole buffer first terminates the text on every path below, including the early
    // returns and the digit loop, which writes no terminator.
    std::fill(string, string + kHostTextCapacity, TChar(0));
    const double v = ToPlain(valueNormalized);
    if (mType == kParamTypeDiscrete)
    {
        const auto& items = mItems.mItems;
        if (items.empty())
            return;
        const auto index = static_cast<std::size_t>(v);
        if (index < items.size())
            CopyUtf8ToHostText(items[index], string, kHostTextCapacity);
        return;
    }
    const double magnitude = std::fabs(v);
    // Fewer decimals as the value grows: 0.1234 gives "0.123", 1.234 "1.23", 12.34 "12.3" and
    // 123.4 "123". The choice precedes rounding, so 9.999 becomes "10.00".
    const int decimals = magnitude >= 100.0 ? 0 : magnitude >= 10.0 ? 1 : magnitude >= 1.0 ? 2 : 3;
    // Written without the locale: hosts may run with a comma decimal separator.
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
    const std::size_t length =
        result.ec == std::errc() ? std::min<std::size_t>(result.ptr - buffer, kHostTextCapacity - 1) : 0;
    for (std::size_t i = 0; i < length; ++i)
        string[i] = static_cast<TChar>(static_cast<unsigned char>(buffer[i]));
}

bool HostValueForm::FromString(const TChar* string, HostValue& valueNormalized) const
{
    // On each failure valueNormalized is left untouched.
    if (string == nullptr)
        return false;
    if (mType == kParamTypeDiscrete)
    {
        if (string[0] == 0)
            return false;
        const auto& items = mItems.mItems;
        const std::size_t length = HostTextLength(string, std::string::npos);
        // Item texts are tried before indexes, so an item that looks like a number wins. With
        // items "10", "20" and "30", the text "20" selects index 1 (0.5), while "2" matches no
        // item and is read as index 2 (1.0). The comparison is exact and case-sensitive, and the
        // first of two equal items is taken.
        for (std::size_t k = 0; k < items.size(); ++k)
        {
            const std::string& item = items[k];
            if (item.size() != length)
                continue;
            bool same = true;
            for (std::size_t i = 0; i < length && same; ++i)
            {
                const auto unit = static_cast<std::uint32_t>(string[i]);
                same = unit < 0x80 && unit == static_cast<unsigned char>(item[i]);
            }
            if (same)
            {
                valueNormalized = ToNormalized(static_cast<double>(k));
                return true;
            }
        }
        const std::string text = AsciiPrefix(string, kHostTextCapacity - 1);
        const char* start = NumberStart(text);
        if (start == nullptr)
            return false;
        std::int64_t number = 0;
        const auto result = std::from_chars(start, text.data() + text.size(), number);
        // Parsing stops at the first character that is no digit, so "2 x" counts as 2. Negative,
        // overflowing and too large indexes are refused.
        if (result.ec != std::errc() || number < 0 || number > StepCount())
            return false;
        valueNormalized = ToNormalized(static_cast<double>(number));
        return true;
    }
    const std::string text = AsciiPrefix(string, std::string::npos);
    const char* start = NumberStart(text);
    if (start == nullptr)
        return false;
    double number = 0.0;
    // Text after the number is ignored, so a typed unit does no harm: "12 dB" reads as 12. The
    // decimal separator is a point whatever the locale.
    const auto result = std::from_chars(start, text.data() + text.size(), number, std::chars_format::general);
    // An infinite or undefined number would reach the host as its value.
    if (result.ec != std::errc() || !std::isfinite(number))
        return false;
    valueNormalized = ToNormalized(number);
    return true;
}
Steinberg::int32 HostValueForm::StepCount() const
{
    const std::size_t n = mItems.mItems.size();
    return n > 0 ? static_cast<Steinberg::int32>(n - 1) : 0;
}

// The form refers to the parameter's own mapping instead of copying it, so a mapping set through
// SetMapping applies from the next conversion on.
HostValue VstParam::toPlain(HostValue valueNormalized) const
{
    return Form().ToPlain(valueNormalized);
}

HostValue VstParam::toNormalized(HostValue plainValue) const
{
    return Form().ToNormalized(plainValue);
}

void VstParam::toString(HostValue valueNormalized, Steinberg::Vst::String128 string) const
{
    Form().ToString(valueNormalized, string);
}

bool VstParam::fromString(const TChar* string, HostValue& valueNormalized) const
{
    return Form().FromString(string, valueNormalized);
}
} // namespace Veloran::WrapperLib
