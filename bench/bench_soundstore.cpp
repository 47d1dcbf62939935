// The store over a real preset database: the sync of 500 offered packs into
// the store tables (first run, and a run with nothing changed), and the
// refresh of the pack lists that every keystroke of the pack search makes.

#include "juceveloranlib/src/SoundStore/SoundStoreController.h"
#include "juceveloranlib/src/SoundStore/tests/Inside.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using namespace Veloran::JuceVeloranLib;

// Answers only the two path questions with real content; the other calls return an empty or false
// result or do nothing.
class Manager final : public IBrowserPresetManager
{
public:
    PresetDataId GetCurrentPresetId() const override { return {}; }
    void SendStatsEvent(const std::string&, const std::string&, const nlohmann::json&, std::int32_t) override {}
    bool GetNamedPreference(const std::string&, float&, std::int32_t) override { return false; }
    bool IsSoundDesignMode() const override { return false; }
    std::string GetPresetsFolderPath() const override { return mRoot; }
    void SetPresetLoading(bool, bool) override {}
    // Must name the same file that Store passes to the controller, which it does because mRoot is
    // the Presets folder there.
    std::string GetBrowserDatabasePath() const override { return mRoot + "/db.db3"; }

    std::string mRoot;
};

// The packs depend on nothing but the count, so two calls with the same count give equal packs and
// equal hashes.
std::vector<PresetPackInfo> Offer(std::int32_t count)
{
    std::vector<PresetPackInfo> packs;
    for (std::int32_t i = 0; i < count; ++i)
    {
        PresetPackInfo pack;
        pack.mProductId = 1000 + i;
        pack.mName = "Pack " + std::to_string(i);
        pack.mBaseline = "Baseline of pack " + std::to_string(i);
        pack.mDescription = "A description of some length for pack " + std::to_string(i);
        // Every third pack is priced below its base price; for the others the two are equal.
        pack.mPrice = i % 3 == 0 ? "$9.99" : "$19.99";
        pack.mBasePrice = "$19.99";
        pack.mIsFree = i % 10 == 0;
        pack.mPresetCount = 50;
        pack.mSoundDesigner = "Designer " + std::to_string(i % 20);
        // The day stays between 1 and 28, which is valid in every month. Pack 13 gets 14 February
        // 2023.
        pack.mIssueDate = boost::gregorian::date(2020 + i % 5, 1 + i % 12, 1 + i % 28);
        pack.mParents = {{84, "Corvane DORER"}};
        for (int p = 0; p < 50; ++p)
            pack.mPresets.push_back(pack.mName + " Preset " + std::to_string(p));
        pack.mPreviews.assign(pack.mPresets.begin(), pack.mPresets.begin() + 10);
        // Spreads the packs over 8 genres with up to two sub-genres each: pack 13 has Genre 5 with
        // Sub 13 and Sub 3.
        pack.mGenres["Genre " + std::to_string(i % 8)] = {"Sub " + std::to_string(i % 24),
                                                          "Sub " + std::to_string(i % 5)};
        // Computed after all the fields above are filled; a field changed later would leave the
        // hash out of step with the pack.
        pack.mContentHash = ComputePackContentHash(pack);
        pack.mHashComputed = true;
        packs.push_back(std::move(pack));
    }
    return packs;
}

// A controller on a fresh database in a temporary folder, removed again with the object.
class Store
{
public:
    Store()
    {
        std::random_device device;
        // The random suffix keeps stores of different runs and iterations out of each other's
        // folders.
        mRoot = fs::temp_directory_path() / ("bench_store_" + std::to_string(device()));
        fs::create_directories(mRoot / "Presets");
        // The manager needs its folder before the controller is built, since the controller
        // receives a pointer to it.
        mManager.mRoot = (mRoot / "Presets").string();
        mStore = std::make_unique<SoundStoreController>((mRoot / "Presets" / "db.db3").string(), &mManager,
                                                        std::vector<std::string>{"Corvane DORER"});
        mStore->Init(false);
    }
    ~Store()
    {
        // The controller goes first, so that it no longer uses the database when the folder is
        // deleted.
        mStore.reset();
        std::error_code ignored;
        fs::remove_all(mRoot, ignored);
    }
    SoundStoreController& operator*() { return *mStore; }

private:
    fs::path mRoot;
    Manager mManager;
    std::unique_ptr<SoundStoreController> mStore;
};

void BM_StoreSyncFirstRun(benchmark::State& state)
{
    const auto offer = Offer(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state)
    {
        // Building and destroying the store stay off the clock. The inner scope makes the
        // destructor run after the second pause and before the timer is resumed, so only the sync
        // into empty tables is measured.
        state.PauseTiming();
        {
            Store store;
            state.ResumeTiming();
            benchmark::DoNotOptimize((*store).SyncPurchasablePacks(offer));
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StoreSyncFirstRun)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_StoreSyncNothingChanged(benchmark::State& state)
{
    const auto offer = Offer(static_cast<std::int32_t>(state.range(0)));
    // The untimed sync below fills the tables, so every timed call offers packs that are already
    // stored with the same hashes.
    Store store;
    (*store).SyncPurchasablePacks(offer);
    for (auto _ : state)
        benchmark::DoNotOptimize((*store).SyncPurchasablePacks(offer));
}
BENCHMARK(BM_StoreSyncNothingChanged)->Arg(500)->Unit(benchmark::kMillisecond);

// One keystroke of the pack search: every pack list and both genre filters.
void BM_StoreSearchKeystroke(benchmark::State& state)
{
    Store store;
    (*store).SyncPurchasablePacks(Offer(500));
    (*store).SetStoreOpened(true);
    // The first four texts grow like typed input; the last one occurs in designer names, not in
    // pack names. Cycling through them gives each pass a different text from the one before.
    const char* const texts[] = {"p", "pa", "pac", "pack 1", "designer 7"};
    std::size_t next = 0;
    for (auto _ : state)
    {
        (*store).SetBankFilterText(texts[next++ % std::size(texts)]);
        (*store).RefreshPackLists();
        // Reads the refreshed list through Inside, so the result of the refresh is used.
        benchmark::DoNotOptimize(
            Veloran::Inside<Veloran::JuceVeloranLib::SoundStoreController>(*store).GetAllPacks().GetNames().size());
    }
}
BENCHMARK(BM_StoreSearchKeystroke)->Unit(benchmark::kMillisecond);
} // namespace
