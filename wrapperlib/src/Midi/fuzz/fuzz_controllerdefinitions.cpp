/*
 * Joins parsing and sending on one manager: the definitions read from the input are made current
 * in turn, then each of their parameter actions is triggered. What the manager sends through
 * OnePortBackend ends in CheckingPort, which traps.
 */
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Loads arbitrary bytes as a controller definition document, then sends every
// action it produced; every message that reaches the device must be valid.
namespace
{
using namespace Veloran::WrapperLib;

class CheckingPort : public IMidiOutputPort
{
public:
    void Send(const std::vector<std::uint8_t>& message) override
    {
        if (!OutputMidiManager::IsValidMessage(message))
            __builtin_trap();
    }
};

class OnePortBackend : public IMidiOutputBackend
{
public:
    std::vector<std::string> ListDevices() override { return {"p", "Pad Out", "x"}; }
    std::shared_ptr<IMidiOutputPort> Open(std::size_t) override { return std::make_shared<CheckingPort>(); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // rapidxml parses in place, so it needs a writable, zero-terminated copy that outlives the
    // document.
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    OutputMidiManager manager(nullptr, std::make_shared<OnePortBackend>());
    const ParamNameResolver resolver = [](const std::string& name) {
        // The id is the first byte of the name, so "A" gives 65 and an empty name is unknown.
        return name.empty() ? -1 : static_cast<int>(static_cast<unsigned char>(name[0]));
    };
    try
    {
        rapidxml::xml_document<char> document;
        document.parse<0>(text.data());
        const rapidxml::xml_node<char>* root = document.first_node("rootnode");
        manager.LoadMIDIControllers(root, "fuzz.xml", resolver);
    }
    catch (...)
    {
        // Malformed XML makes the parser throw, which is an ordinary end of a run.
        return 0;
    }
    for (const auto& definition : manager.GetControllers())
    {
        manager.SetCurrentController(definition, {"p", "Pad Out", "x"}, {}, {});
        // Source 3 is neither 0 nor 6, which IsIgnoredChangeSource drops, nor
        // kChangeSourceFromController.
        for (const float x : {0.0f, 0.5f, 1.0f})
            for (const auto& [id, action] : definition.mParamActions)
                manager.ParamChangedNotification(static_cast<ParamId>(id), ParamValue(x), 3);
    }
    return 0;
}
