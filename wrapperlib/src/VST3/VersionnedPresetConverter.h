#pragma once

// Preset converters: the preset manager hands each preset it reads to the
// component's converter, which may rename or fill values of older versions.

#include <cstdint>
#include <string>

namespace Veloran::WrapperLib
{
// A version "major.minor.patch"; missing or unreadable parts count as 0, an
// empty text is 0.0.0.
struct PresetVersion
{
    int mMajor = 0;
    int mMinor = 0;
    int mPatch = 0;

    static PresetVersion Parse(const std::string& text);
    bool IsLowerThan(int major, int minor, int patch) const;
};

// The preset being converted, as the converter sees it.
class IPresetConverterContext
{
public:
    virtual ~IPresetConverterContext() = default;

    virtual std::uint32_t GetInstrumentId() const = 0;
    virtual std::string GetVersionText() const = 0;
    // The named float value, created with its descriptor's default when the
    // preset does not hold it; null when the instrument has no such parameter.
    virtual float* GetFloat(const std::string& name) = 0;
    // Copies the value (from the preset, else the descriptor's default) to
    // another name; nothing when neither exists.
    virtual void CopyFloat(const std::string& from, const std::string& to) = 0;
    // Text parameters of the preset by name.
    virtual bool GetText(const std::string& name, std::string& outText) const = 0;
    virtual void SetText(const std::string& name, const std::string& text) = 0;

    bool IsVersionLowerThan(int major, int minor, int patch) const
    {
        return PresetVersion::Parse(GetVersionText()).IsLowerThan(major, minor, patch);
    }
};

// The base converter changes nothing.
class VersionnedPresetConverter
{
public:
    virtual ~VersionnedPresetConverter() = default;
    // True when something changed.
    virtual bool Convert(IPresetConverterContext& /*context*/) { return false; }

    // The process-wide base converter.
    static VersionnedPresetConverter& GetDefault();
};
} // namespace Veloran::WrapperLib
