#pragma once

// The text forms of the sound-design exports: fields of the comma-separated
// tables and values of the pack description in YAML. Texts that are safe as
// they stand are written unchanged; the others are quoted so that a reader
// gets the text back and the table or the document keeps its shape.

#include <string>
#include <string_view>
#include <vector>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
// A table field: unchanged unless it holds a comma, a double quote, a carriage
// return or a line feed; then enclosed in double quotes with inner double
// quotes doubled (RFC 4180).
std::string CsvField(std::string_view text);

// A YAML value: unchanged when a reader takes it for the same text (blanks
// at its end aside, which a reader drops), else a double-quoted scalar with
// escapes. Bytes that are not UTF-8 are written as the escapes of the
// characters of those byte values.
std::string YamlScalar(std::string_view text);

bool IsValidUtf8(std::string_view text);
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
