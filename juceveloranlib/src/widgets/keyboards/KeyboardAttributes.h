#pragma once

#include "basictools/xml_tools.h"

#include <string>

namespace Veloran::JuceVeloranLib
{
// The notes a keyboard can play, one KeyboardNote parameter each.
constexpr int kKeyboardNotes = 128;

// The attribute of the element itself (not of its style); absent:
// "Attribute (" + attribute + ") required not defined".
const XmlTools::Attribute* RequiredAttribute(const char* attribute, const XmlTools::Node* node);
// RequiredAttribute read as std::stoi reads it (DeclarativeUI::StoiFromText).
int RequiredIntAttribute(const char* attribute, const XmlTools::Node* node);
// Keys first .. first + count - 1 must be MIDI notes, at least one.
void CheckKeyRange(int first, int count, const std::string& name);
} // namespace Veloran::JuceVeloranLib
