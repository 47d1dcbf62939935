#pragma once

#include "wrapperlib/src/VST3/VersionnedPresetConverter.h"

namespace Veloran
{
// Brings presets of the product's older instruments (77, 78, 82) before
// version 1.5.0 to the current parameter names.
class QuillonPresetConverter : public WrapperLib::VersionnedPresetConverter
{
public:
    bool Convert(WrapperLib::IPresetConverterContext& context) override;

    static QuillonPresetConverter& GetInstance();
};

// Removes every occurrence of the marker; true when one was found.
bool RemoveAllOccurrences(std::string& text, const std::string& marker);
} // namespace Veloran
