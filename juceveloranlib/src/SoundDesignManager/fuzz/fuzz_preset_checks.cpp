// The validation reads preset files of a pack: whatever a file holds, the
// archive header check, the metadata and name checks and every instrument
// rule set run to their end without crashing or hanging.
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetArchive.h"
#include "juceveloranlib/src/Preset/PresetTaxonomy.h"
#include "juceveloranlib/src/Preset/PresetTypeTaxonomy.h"
#include "juceveloranlib/src/SoundDesignManager/InstrumentRules.h"
#include "juceveloranlib/src/SoundDesignManager/PresetChecks.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
using namespace Veloran::JuceVeloranLib;
using namespace Veloran::JuceVeloranLib::SoundDesignManager;

// One file for every input of the run, removed at its end.
struct Scratch
{
    Scratch()
    {
        std::string pattern = "/tmp/fuzz_preset_checks_XXXXXX";
        // mkstemp creates the file and writes its name over the X characters in place, so it needs
        // a writable buffer. The descriptor is closed at once because later steps open the file by
        // its path.
        const int descriptor = ::mkstemp(pattern.data());
        if (descriptor >= 0)
            ::close(descriptor);
        mPath = pattern;
    }
    ~Scratch() { ::unlink(mPath.c_str()); }
    std::string mPath;
};

const std::string& ScratchFile()
{
    static const Scratch scratch;
    return scratch.mPath;
}

bool Read(const std::string& input, PresetData& preset)
{
    // An exception is the normal answer to malformed input and only ends this input. Anything not
    // derived from std::exception passes through and counts as a finding.
    try
    {
        std::istringstream in(input);
        ReadPresetDataFromArchive(preset, in);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

void CheckAs(PresetData preset, std::int32_t instrument)
{
    // The preset is a copy, so neither the replaced index nor changes made by the checks reach the
    // next call.
    preset.mId.mInstrumentIndex = instrument;
    PresetCheckReport errors;
    PresetCheckReport warnings;
    bool modified = false;
    // The index comes from the input and may be negative. Without the clamp, -1 would become
    // 4294967295 in the unsigned cast.
    const bool effect = IsEffectInstrument(static_cast<std::uint32_t>(std::max(instrument, 0)));
    CheckPresetMetadata(errors, warnings, preset, effect ? kEffectTypesSubtypes : kInstrumentTypesSubtypes,
                        effect ? EffectCharacteristics : InstrumentCharacteristics, {preset.mId.mPackName}, 0,
                        modified);
    CheckPresetNameAgainstDisk(preset, errors, 0, preset.mId.mName);
    RunInstrumentRules(errors, warnings, preset, 0, modified);
    std::string name = preset.mId.mName;
    ApplyTitleCase(name);
    PassesTitleCaseTest(name);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    {
        // The block closes the stream, so the bytes are in the file before the version check opens
        // it.
        std::ofstream out(ScratchFile(), std::ios::binary | std::ios::trunc);
        out << input;
    }
    PresetCheckReport report;
    const std::int32_t version = ReadPresetArchiveVersion(report, ScratchFile(), 0);
    if (version < -1 || version > 9)
        __builtin_trap();

    std::istringstream words(input);
    std::string word;
    while (words >> word)
        SplitSpellWord(word);

    PresetData preset;
    if (!Read(input, preset))
        return 0;
    CheckAs(preset, preset.mId.mInstrumentIndex);
    // An input seldom holds a wanted index, so each preset that can be read also runs as these
    // instruments.
    for (const std::int32_t instrument : {3, 4, 5, 6, 7, 8, 12, 13, 14, 22, 25, 26, 28, 48, 51, 59, 60, 66})
        CheckAs(preset, instrument);
    return 0;
}
