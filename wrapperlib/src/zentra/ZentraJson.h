#pragma once

#include <boost/property_tree/ptree.hpp>

#include <string>
#include <string_view>

namespace Veloran::Zentra
{

// Nesting accepted in a received document; deeper input is refused before the
// (recursive) reader sees it.
constexpr int kMaxJsonDepth = 64;

// Reads a JSON document into a property tree. False with the reader's message on
// bad JSON, garbage after the document, or nesting above kMaxJsonDepth.
bool ParseJsonText(std::string_view text, boost::property_tree::ptree& tree, std::string* error = nullptr);

// Writes a tree in the pretty form. False when the tree cannot be represented in JSON.
bool WriteJsonText(const boost::property_tree::ptree& tree, std::string& text, std::string* error = nullptr);

// Deepest nesting of objects and arrays outside strings.
int JsonNestingDepth(std::string_view text);

} // namespace Veloran::Zentra
