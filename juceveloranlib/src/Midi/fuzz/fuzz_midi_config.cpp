/*
 * Fuzz target for the configuration reader and writer. Input is parsed into configurations,
 * written to a new document, printed, parsed again and compared with the first result. Input
 * refused with an exception ends the run quietly, while a difference after the round trip traps so
 * that the fuzzer records a failure.
 */
#include "juceveloranlib/src/Midi/MidiConfigFiles.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

using namespace Veloran::JuceVeloranLib;

namespace
{
// Compares with exact float equality, so the printed text must restore each bound to the same
// value; a NaN bound would count as a difference.
bool Same(const MidiAssignmentConfig& a, const MidiAssignmentConfig& b)
{
    if (a.GetName() != b.GetName() || a.IsReadOnly() != b.IsReadOnly())
        return false;
    for (std::int32_t key = 0; key < static_cast<std::int32_t>(MidiAssignmentConfig::kNbAssignableControllers); ++key)
    {
        // The flat key splits into controller and channel: key 261 is controller 261 % 130 = 1 on
        // channel 261 / 130 = 2.
        const MidiAssignment x = a.GetAssignment(key % 130, key / 130);
        const MidiAssignment y = b.GetAssignment(key % 130, key / 130);
        if (x.mParamId != y.mParamId || x.mMin != y.mMin || x.mMax != y.mMax || x.mRelative != y.mRelative ||
            x.mTakeoverMode != y.mTakeoverMode || x.mDisabled != y.mDisabled)
            return false;
    }
    for (bool nrpn : {false, true})
    {
        const auto& x = a.GetRPNAssignments(nrpn);
        const auto& y = b.GetRPNAssignments(nrpn);
        // Equal sizes let the loop below test only the first iterator for the end.
        if (x.size() != y.size())
            return false;
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
        {
            if (i->first != j->first || i->second.mParamId != j->second.mParamId || i->second.mMin != j->second.mMin ||
                i->second.mMax != j->second.mMax || i->second.mSendRPNByAction != j->second.mSendRPNByAction)
                return false;
        }
    }
    return true;
}

std::vector<std::unique_ptr<MidiAssignmentConfig>> Read(const std::string& text)
{
    std::vector<std::unique_ptr<MidiAssignmentConfig>> configs;
    XmlTools::XmlFileDocument document(text, "fuzz.xml");
    // Another root name isn't an error: the result is simply empty.
    if (document.Root == nullptr || XmlTools::NameOf(document.Root) != "rootnode")
        return configs;
    // Fixed answers keep both passes comparable: the same name resolves to the same identifier
    // each time, and unknown names give -1.
    const auto resolver = [](const std::string& name) { return name == "Level" ? 0 : (name == "Pan" ? 1 : -1); };
    const auto learnable = [](std::int32_t id) { return id != 13; };
    GetMidiConfigsFromXmlDocument(configs, document.Root, resolver, learnable);
    return configs;
}
} // namespace

// Reads arbitrary bytes as a configuration file; whatever is read must write
// out and read back as the same configurations.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::unique_ptr<MidiAssignmentConfig>> configs;
    try
    {
        configs = Read(std::string(reinterpret_cast<const char*>(data), size));
    }
    catch (const std::exception&)
    {
        return 0;
    }
    if (configs.size() > kMaxMidiConfigsPerFile)
        __builtin_trap();

    auto document = std::make_unique<XmlTools::Document>();
    XmlTools::Node* root = XmlTools::CreateDocument(document);
    for (const auto& config : configs)
        WriteMidiConfigsToXmlDocument(*document, root, *config);
    std::ostringstream printed;
    try
    {
        XmlTools::PrintNode(printed, *document);
    }
    catch (const std::exception&)
    {
        __builtin_trap(); // the reader keeps only names the printer can write
    }
    // Outside any try block on purpose of the check: text the writer produced has to parse, so an
    // exception here ends the run as a failure.
    const auto again = Read(printed.str());
    if (again.size() != configs.size())
        __builtin_trap();
    // Pairs by position, so the order of the configurations must survive too.
    for (std::size_t i = 0; i < configs.size(); ++i)
    {
        if (!Same(*configs[i], *again[i]))
            __builtin_trap();
    }
    return 0;
}
