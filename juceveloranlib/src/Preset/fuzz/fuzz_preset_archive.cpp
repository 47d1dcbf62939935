// Preset archives arrive from files, bundles and host projects: reading
// arbitrary bytes must never crash, hang or allocate without bound, and a
// preset that was read must write, read back and write again to the same bytes.
#include "juceveloranlib/src/Preset/PresetArchive.h"

#include <boost/archive/archive_exception.hpp>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

namespace
{
using namespace Veloran::JuceVeloranLib;

// Runs one reader; the exceptions of malformed input are expected, anything
// else (bad_alloc, length_error) reaches the fuzzer.
template <class Read>
bool Try(Read&& read)
{
    try
    {
        read();
        return true;
    }
    catch (const boost::archive::archive_exception&)
    {}
    catch (const std::runtime_error&)
    {}
    catch (const std::invalid_argument&)
    {}
    catch (const std::out_of_range&)
    {}
    return false;
}

std::string Write(PresetData& preset)
{
    std::ostringstream out;
    WritePresetDataToStream(out, preset);
    return out.str();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);

    PresetDataId identity;
    Try([&] {
        std::istringstream in(input);
        ReadPresetDataIdFromArchive(identity, in);
    });
    PresetDataFactoryModified record;
    Try([&] {
        std::istringstream in(input);
        ReadPresetDataFactoryModifiedFromArchive(record, in);
    });
    IPresetManager::SPresetState state;
    Try([&] {
        std::istringstream in(input);
        PresetTextIArchive archive(in);
        archive >> state;
    });

    PresetData preset;
    const bool read = Try([&] {
        std::istringstream in(input);
        ReadPresetDataFromArchive(preset, in);
    });
    if (!read)
        return 0;

    // Whatever was read is written in a form that reads back.
    const std::string first = Write(preset);
    PresetData again;
    std::istringstream in(first);
    ReadPresetDataFromArchive(again, in);
    if (again.Differs(preset))
        __builtin_trap();
    if (Write(again) != first)
        __builtin_trap();
    return 0;
}
