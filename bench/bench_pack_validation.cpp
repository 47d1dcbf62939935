// The sound-design pack validation: a pack of 100 or 1,000 presets checked
// with the spelling dictionary (presets per second), and the pieces that run
// per preset: the metadata checks, one comment's spell check, and the rule
// set with regular expressions (Lumora).

#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetDatabasePopulation.h"
#include "juceveloranlib/src/SoundDesignManager/ControllerSoundDesigner.h"
#include "juceveloranlib/src/SoundDesignManager/InstrumentRules.h"
#include "juceveloranlib/src/SoundDesignManager/PresetChecks.h"
#include "juceveloranlib/src/SoundDesignManager/SpellChecker.h"
#include "juceveloranlib/src/SoundDesignManager/tests/Inside.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace
{
using namespace Veloran::JuceVeloranLib;
using namespace Veloran::JuceVeloranLib::SoundDesignManager;
namespace fs = std::filesystem;

class NoBrowserViewsManager : public IBrowserPresetManager
{
public:
    PresetDataId GetCurrentPresetId() const override { return {}; }
    void SendStatsEvent(const std::string&, const std::string&, const nlohmann::json&, std::int32_t) override {}
    bool GetNamedPreference(const std::string&, float&, std::int32_t) override { return false; }
    bool IsSoundDesignMode() const override { return true; }
    std::string GetPresetsFolderPath() const override { return {}; }
    void SetPresetLoading(bool, bool) override {}
    std::string GetBrowserDatabasePath() const override { return {}; }
};

// Overrides the design mode answer alone; the rest is whatever IPresetManager does by default.
class DesignModeManager : public IPresetManager
{
public:
    bool IsSoundDesignMode() const override { return true; }
};

// The result depends only on the two arguments, so every run validates the same content.
PresetData MakePreset(int i, const std::string& pack)
{
    PresetData preset;
    // Values are hundredths from 0.00 to 0.99 and shift with the preset number: preset 95 gives
    // "Param 10" (95 + 10) % 100 = 5, so 0.05.
    for (int p = 0; p < 60; ++p)
        preset.mFloatValues["Param " + std::to_string(p)] = static_cast<float>((i + p) % 100) / 100.0f;
    PresetDataId& id = preset.mId;
    // The number keeps the names apart, which matters because PackFixture uses the name as the
    // file name; two equal names would leave one file.
    id.mName = "Preset " + std::to_string(i);
    id.mPackName = pack;
    id.mInstrumentIndex = OwnInstrumentIndex;
    id.mFactory = true;
    id.mSoundDesigner = "Lena Voss";
    // Every tenth preset carries the misspelling "brigth", starting with preset 0. A pack of 100
    // therefore has 10 such comments and a pack of 1,000 has 100, so the validation also goes
    // through words the dictionary does not know.
    id.mComment = i % 10 == 0 ? "A wide pad with a brigth shimmer on top." : "A wide pad with a bright shimmer on top.";
    id.mType = "Pad";
    id.mSubtype = "Evolving Pad";
    id.mCharacteristics = {{"Styles", {"Dark"}}};
    return preset;
}

std::unique_ptr<SpellChecker> MakeSpellChecker()
{
    // The dictionary folder is fixed at compile time by the macro. The general en_US pair is
    // loaded first and the product's own word list is added to it.
    auto checker = std::make_unique<SpellChecker>(std::string(VELORAN_DICTIONARY_DIR) + "/en_US.aff",
                                                  std::string(VELORAN_DICTIONARY_DIR) + "/en_US.dic");
    checker->AddDictionary(std::string(VELORAN_DICTIONARY_DIR) + "/en_US_veloran.dic");
    return checker;
}

// A presets root holding one pack, its database and a manager over them.
class PackFixture
{
public:
    // The steps build on each other: preset files, then the database filled from them, then the
    // manager that takes over the browser controller, and last the designer that works on the
    // manager.
    explicit PackFixture(int presets)
    {
        // mkdtemp writes the unique suffix over the six X characters in place, so it needs a
        // string it may change. Each fixture gets a folder of its own.
        std::string pattern = (fs::temp_directory_path() / "bench_pack_validation_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        mFolder = pattern;
        const std::string root = (mFolder / "presets").string();
        for (int i = 0; i < presets; ++i)
        {
            // The files have to be on disk before the populator runs below. The path has the
            // instrument, "Factory" and the pack as folders, matching the pack name and factory
            // flag in the preset's own data.
            PresetData preset = MakePreset(i, "Bench Pack");
            if (!PresetData::WritePresetFile(root + "/Corvane DORER/Factory/Bench Pack/" + preset.mId.mName, preset))
                throw std::runtime_error("could not write a preset");
        }
        auto controller = std::make_unique<PresetBrowserController>(root + "/db.db3", &mBrowserManager,
                                                                    std::vector<std::string>{"Corvane DORER"});
        controller->Init(false);
        PopulationFlags flags;
        PopulationOptions options;
        options.mResourcesFolder = mFolder.string();
        // Needs the controller's model, so it comes after Init and before the controller is moved
        // into the manager, which leaves the local pointer null.
        PresetDatabasePopulator(controller->GetModel(), flags, options).populateDatabase();
        mManager.SetPresetsRoot(root);
        mManager.SetPresetBrowserController(std::move(controller));
        mDesigner = std::make_unique<ControllerSoundDesigner>(&mManager, OwnInstrumentIndex);
        // Inside is the tests' way to the designer's internals. It puts in the checker with the
        // real dictionaries before any validation is asked for.
        Veloran::Inside(*mDesigner).SetSpellChecker(MakeSpellChecker());
        mDesigner->SelectPack("Bench Pack");
    }
    ~PackFixture()
    {
        // Taken down in reverse order of set-up: the designer points to the manager, and the
        // browser controller has its database in the folder that is deleted last.
        mDesigner.reset();
        mManager.SetPresetBrowserController(nullptr);
        // The overload with an error code reports a failed delete there instead of throwing, which
        // a destructor must not do.
        std::error_code ignored;
        fs::remove_all(mFolder, ignored);
    }
    ControllerSoundDesigner& Designer() { return *mDesigner; }

private:
    fs::path mFolder;
    NoBrowserViewsManager mBrowserManager;
    DesignModeManager mManager;
    // Declared after the manager it points to, so it would also be destroyed first by member
    // order.
    std::unique_ptr<ControllerSoundDesigner> mDesigner;
};

void BM_ValidatePack(benchmark::State& state)
{
    const int presets = static_cast<int>(state.range(0));
    // Writing the files and filling the database happen before the loop and are not timed, but
    // they are repeated each time the library calls this function.
    PackFixture fixture(presets);
    for (auto _ : state)
    {
        fixture.Designer().ValidatePack();
        benchmark::DoNotOptimize(fixture.Designer().GetSpellReport().mFindings.size());
    }
    // One pass handles the whole pack, so five passes over 1,000 presets count as 5,000 items.
    state.SetItemsProcessed(state.iterations() * presets);
}
BENCHMARK(BM_ValidatePack)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_CheckPresetMetadata(benchmark::State& state)
{
    const PresetData source = MakePreset(1, "Bench Pack");
    for (auto _ : state)
    {
        // A fresh copy and empty reports for each pass keep one pass from seeing what an earlier
        // one changed or found. The cost of the copy is part of the reading.
        PresetData preset = source;
        PresetCheckReport errors;
        PresetCheckReport warnings;
        bool modified = false;
        CheckPresetMetadata(errors, warnings, preset, kInstrumentTypesSubtypes, InstrumentCharacteristics,
                            {"Bench Pack"}, 0, modified);
        benchmark::DoNotOptimize(errors.mFindings.size());
    }
}
BENCHMARK(BM_CheckPresetMetadata);

void BM_SpellCheckComment(benchmark::State& state)
{
    const auto checker = MakeSpellChecker();
    // Argument 0 checks a comment without misspellings; argument 1 has two, "brigth" and "sloww",
    // which shows what unknown words add.
    const std::string comment = state.range(0) == 0 ? "A wide pad with a bright shimmer on top and a slow attack."
                                                    : "A wide pad with a brigth shimmer on top and a sloww attack.";
    for (auto _ : state)
    {
        // Reading uses a stream up, so every pass needs a new one; a shared one would be at its
        // end from the second pass on.
        std::istringstream text(comment);
        std::string message;
        benchmark::DoNotOptimize(SpellCheckText(text, *checker, message));
    }
}
BENCHMARK(BM_SpellCheckComment)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LumoraRuleSet(benchmark::State& state)
{
    PresetData source = MakePreset(1, "Bench Pack");
    // Replaces the own instrument's index from MakePreset, so that the rules run for another
    // instrument.
    source.mId.mInstrumentIndex = 22;
    source.mId.mVersion = "3.2";
    // Spreads 200 modulation amounts evenly over macros 1 to 4, 50 for each: i = 5 gives
    // "Modulations_5_Macro 2_Amount". With the 60 values from MakePreset, the rules have 260 float
    // values to go through.
    for (int i = 0; i < 200; ++i)
        source.mFloatValues["Modulations_" + std::to_string(i) + "_Macro " + std::to_string(i % 4 + 1) + "_Amount"] =
            0.5f;
    for (int i = 0; i < 4; ++i)
        source.mStringValues["Highlight_" + std::to_string(i)] = "x";
    for (auto _ : state)
    {
        PresetData preset = source;
        PresetCheckReport errors;
        PresetCheckReport warnings;
        bool modified = false;
        RunInstrumentRules(errors, warnings, preset, 0, modified);
        benchmark::DoNotOptimize(warnings.mFindings.size());
    }
    // Counts float values rather than presets, so the rate is names handled per second: 260 for
    // each pass.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(source.mFloatValues.size()));
}
BENCHMARK(BM_LumoraRuleSet)->Unit(benchmark::kMicrosecond);
} // namespace
