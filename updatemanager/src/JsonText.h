#pragma once

// JSON as the updater reads it: Boost's property tree reader, behind a check
// of size and nesting depth (the reader recurses once per nested value).

#include <boost/property_tree/ptree.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace Veloran::UpdateManager
{
using JsonTree = boost::property_tree::ptree;

constexpr std::size_t kMaxJsonDepth = 64;

// Parses text into tree. Throws boost::property_tree::json_parser_error when
// the text is not JSON or nests deeper than kMaxJsonDepth.
void ParseJsonText(const std::string& text, JsonTree& tree, const std::string& sourceName = "<string>");

// Reads a JSON file of at most maxBytes. Throws json_parser_error ("cannot open
// file", "file too large" or the parser's message).
void ReadJsonFile(const std::filesystem::path& path, JsonTree& tree, std::size_t maxBytes);

// Reads at most maxBytes of a file; false when it cannot be opened or is larger.
bool ReadSmallFile(const std::filesystem::path& path, std::string& content, std::size_t maxBytes);

// The member of that exact name (no path splitting at "."), or null.
const JsonTree* FindMember(const JsonTree& tree, const std::string& name);
// Its text, when the member exists.
std::optional<std::string> MemberText(const JsonTree& tree, const std::string& name);
// A node without text and without children.
bool IsEntirelyEmpty(const JsonTree& node);
} // namespace Veloran::UpdateManager
