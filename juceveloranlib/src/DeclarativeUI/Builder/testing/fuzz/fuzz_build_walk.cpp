#include "juceveloranlib/src/DeclarativeUI/Builder/testing/RecordingBuildWalk.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

using Veloran::JuceVeloranLib::DeclarativeUI::RecordedElement;
using Veloran::JuceVeloranLib::DeclarativeUI::RecordingBuildWalk;

// Walks arbitrary bytes as a GUI file: a failure has a message; a success
// recorded unique titles within the nesting limit and connections between
// recorded names.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    RecordingBuildWalk walk;
    const bool walked = walk.WalkText(std::string(reinterpret_cast<const char*>(data), size));
    if (!walked)
    {
        if (walk.GetLastError().empty())
            __builtin_trap();
        return 0;
    }
    std::set<std::string> titles{"View Component"};
    for (const RecordedElement& component : walk.GetComponents())
    {
        if (component.mDepth > RecordingBuildWalk::kMaxComponentDepth + 1 || titles.count(component.mParent) == 0)
            __builtin_trap();
        if (component.mElement != "xmlfile_component" && !titles.insert(component.mTitle).second)
            __builtin_trap();
    }
    for (const RecordedElement& action : walk.GetActions())
        if (!titles.insert(action.mTitle).second)
            __builtin_trap();
    return 0;
}
