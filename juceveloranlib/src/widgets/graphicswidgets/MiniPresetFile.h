#pragma once

#include "basictools/xml_tools.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The mini preset file of the editor's mini preset manager, without the
// editor: reading and writing the text, Base64 values, numbers and the sample
// paths stored relative to the samples folder. The reader takes any bytes
// (it is fuzzed) and never throws.
namespace Veloran::JuceVeloranLib::MiniPresetFile
{
// Written as "instrument_version", never read.
inline constexpr const char* kInstrumentVersion = "1.0.0.3538";
// A stored sample path longer than this is refused, not cut.
inline constexpr std::size_t kMaxPathLength = 256;
// Larger files are refused before they are parsed: the file holds a few
// parameters, and a data value's size is bounded by it.
inline constexpr std::size_t kMaxFileSize = 4u * 1024u * 1024u;

struct Entry
{
    std::string mKey;
    std::string mValue;
    // Written for parameters that are not data, never read.
    std::optional<std::string> mNormalized;
};

enum class ReadStatus
{
    kOk,
    // Not XML, or no top-level "rootnode": nothing of it can be used.
    kUnreadable,
    // A "param" without "key" or "value".
    kCorrupted,
};

struct ReadResult
{
    ReadStatus mStatus = ReadStatus::kOk;
    // Why the file was refused; empty when it was read.
    std::string mError;
    // The "param" children of "rootnode", in document order.
    std::vector<Entry> mEntries;
};

// Reads a whole file's text.
ReadResult Read(std::string text);

// The file's document: declaration, "rootnode", "instrument_version", then
// one "param" per entry.
std::unique_ptr<XmlTools::Document> MakeDocument(const std::vector<Entry>& entries);
// Writes the file through a temporary file renamed over it: a failure keeps
// the previous file whole. False when it cannot be written; throws
// CException for a key or value that cannot be written so that it reads back.
bool Save(const std::string& path, const std::vector<Entry>& entries);

// Standard Base64 (RFC 4648) with "=" padding.
std::string EncodeBase64(const std::vector<std::uint8_t>& bytes);
// False for any character outside the alphabet, a wrong length or a padding
// that is not at the end. Unused low bits of the last character are ignored,
// as lenient decoders do.
bool DecodeBase64(std::string_view text, std::vector<std::uint8_t>& bytes);

// The whole text as one finite number, independent of the locale: no white
// space around it, nothing after it, no "nan", "inf" or overflow.
bool ParseNumber(std::string_view text, double& value);

// Both separators read as "/".
std::string NormalizeSeparators(std::string text);

// The stored form of a sample path: the part after the base folder, or an
// empty text when the base is empty or the path lies outside it.
std::string ToStoredPath(const std::string& baseFolder, const std::string& path);

// The sample path a stored value names: the base folder followed by the value
// with "/" separators. False, with why, for a value that would leave the base
// folder (absolute, "..", a drive letter), holds a NUL, or is too long. An
// empty value gives an empty path.
bool ResolveStoredPath(const std::string& baseFolder, const std::string& value, std::string& path, std::string& why);
} // namespace Veloran::JuceVeloranLib::MiniPresetFile
