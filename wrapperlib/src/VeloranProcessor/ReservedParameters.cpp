/*
 * Builds a parameter name and a log warning by plain concatenation, without checking the
 * arguments.
 */
#include "wrapperlib/src/VeloranProcessor/ReservedParameters.h"

namespace Veloran::WrapperLib::ReservedParameters
{
std::string MakeMidiCCHelperName(int controller, int channel)
{
    // Controller 74 on channel 1 gives "MIDI CC helper 74 [1]".
    return "MIDI CC helper " + std::to_string(controller) + " [" + std::to_string(channel) + "]";
}

std::string MakeAutomaticallyAddedWarning(std::string_view name)
{
    return "Internal parameter " + std::string(name) +
           " is automatically added on the ContentLoader - please remove it from the param xml file";
}
} // namespace Veloran::WrapperLib::ReservedParameters
