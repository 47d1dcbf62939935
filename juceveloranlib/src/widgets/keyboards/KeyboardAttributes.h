#pragma once

#include "basictools/xml_tools.h"

#include <string>

namespace Veloran::JuceVeloranLib
{
// The notes a keyboard can play, one KeyboardNote parameter each.
constexpr int kKeyboardNotes = 128;

// A whole decimal integer (an optional sign, digits, blanks around); any
// other text throws name + ": attribute " + attribute + " is not an integer: " + text.
int IntFromText(const std::string& text, const char* attribute, const std::string& name);
// The text's leading integer as std::stoi reads it (white space, a sign,
// digits; the rest ignored): no digits throw std::invalid_argument
// "invalid stoi argument", beyond int std::out_of_range "stoi argument out of range".
int StoiFromText(const std::string& text);
// The attribute of the element itself read by StoiFromText; absent:
// name + ": Attribute (" + attribute + ") required not defined".
int RequiredIntAttribute(const char* attribute, const XmlTools::Node* node, const std::string& name);
// Keys first .. first + count - 1 must be MIDI notes, at least one.
void CheckKeyRange(int first, int count, const std::string& name);
} // namespace Veloran::JuceVeloranLib
