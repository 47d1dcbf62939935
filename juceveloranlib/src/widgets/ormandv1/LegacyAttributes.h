#pragma once

#include "basictools/xml_tools.h"

#include <string>

namespace Veloran::JuceVeloranLib::Legacy
{
// The legacy editors read numbers as the leading decimal integer of the raw
// text: no constants, no expressions; a text without one is 0.
int LeadingInteger(const XmlTools::Attribute* attribute, int fallback);
// On exactly when that integer is 1.
bool LeadingFlag(const XmlTools::Attribute* attribute, bool fallback);
} // namespace Veloran::JuceVeloranLib::Legacy
