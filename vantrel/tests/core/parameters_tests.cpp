// The parameters object over a fake host of the tests' own: which plug-ins it
// takes, the AAX parameters it publishes, how host and plug-in edits pass,
// the two chunks, and what the process procedure writes.

#include "vantrel/src/Vantrel_Parameters.h"
#include "vantrel/tests/core/FakeHost.h"
#include "vantrel/tests/core/Rig.h"
#include "vantrel/tests/core/TestController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

namespace
{
// The tests use this number in two roles: as the id of the chunk with the plug-in's state, and as
// the unique id that a plug-in may report and still be taken.
constexpr AAX_CTypeID kPluginChunk = 0x546B726E;

// One wrapper instance with a fake host and a fake controller, ready for use once constructed. The
// wrapper owns the host; the raw pointer here only lets a test look into it and change it.
struct Instance
{
    explicit Instance(std::function<void(FakeHost&)> configure = {}, bool withHost = true)
    {
        // The wrapper gets its host through this factory. The factory captures the constructor's
        // arguments by reference, so it may run only while the constructor does.
        parameters = std::make_unique<Vantrel_Parameters>([&](Vantrel_Parameters* owner) -> std::unique_ptr<IFakeHost> {
            if (!withHost)
                return nullptr;
            auto made = std::make_unique<FakeHost>(owner);
            host = made.get();
            // The test's settings go in before the wrapper receives the host, so they already hold
            // when the plug-in is examined and set up.
            if (configure)
                configure(*made);
            return made;
        });
        // When the wrapper refuses the plug-in, the pointer stored by the factory may refer to a
        // host that is gone, so it is cleared.
        if (parameters->GetFakeHost() == nullptr)
            host = nullptr;
        parameters->Initialize(&controller);
    }

    double Value(const char* id) const
    {
        // Normalized values lie between 0 and 1, so a result of -1 shows that the id was not
        // known.
        double value = -1.0;
        parameters->GetParameterNormalizedValue(id, &value);
        return value;
    }
    std::vector<std::string> Ids() const
    {
        std::int32_t count = 0;
        parameters->GetNumberOfParameters(&count);
        std::vector<std::string> ids(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i)
            parameters->GetParameterIDFromIndex(i, &ids[static_cast<std::size_t>(i)]);
        return ids;
    }
    // Plays the host's part in saving: ask for the size, provide a record, let it be filled. If
    // the size request fails, GetChunk is not called and its error is the result.
    std::vector<char> Chunk(AAX_CTypeID id, AAX_Result* result = nullptr)
    {
        std::uint32_t size = 0;
        AAX_Result r = parameters->GetChunkSize(id, &size);
        std::vector<char> record(sizeof(AAX_SPlugInChunkHeader) + size + 16, 0);
        auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
        // The size field tells GetChunk how much room the record has. It is set beforehand because
        // a state larger than this is refused.
        chunk->fSize = static_cast<std::int32_t>(size);
        if (r == AAX_SUCCESS)
            r = parameters->GetChunk(id, chunk);
        if (result != nullptr)
            *result = r;
        // The record is cut to the size that the wrapper left in the header, which removes the 16
        // spare bytes. A negative size counts as 0, since converted to size_t it would ask for an
        // enormous vector.
        record.resize(sizeof(AAX_SPlugInChunkHeader) + static_cast<std::size_t>(std::max(chunk->fSize, 0)));
        return record;
    }
    AAX_Result Restore(AAX_CTypeID id, std::vector<char> record)
    {
        // A record shorter than a header is filled up with zeros, so the header can be read whole.
        // The size field keeps what the test put there, and the record is a copy, so the caller's
        // vector doesn't change.
        record.resize(std::max(record.size(), sizeof(AAX_SPlugInChunkHeader)) + 1);
        return parameters->SetChunk(id, reinterpret_cast<const AAX_SPlugInChunk*>(record.data()));
    }

    // The controller is declared before the parameters and is therefore destroyed after them, so
    // the wrapper can still reach it while it closes.
    TestController controller;
    FakeHost* host = nullptr;
    std::unique_ptr<Vantrel_Parameters> parameters;
};

TEST(Parameters, MasterBypassThenThePublishedPluginParameters)
{
    Instance instance;
    // The ids are the plug-in's parameter ids as text. Parameter 2 exists in the fake host but is
    // not published, which leaves a gap between "1" and "3".
    EXPECT_EQ(instance.Ids(), (std::vector<std::string>{"MasterBypassID", "0", "1", "3"}));
    std::string name;
    instance.parameters->GetParameterName("MasterBypassID", &name);
    EXPECT_EQ(name, "Master Bypass");
    std::int32_t steps = 0;
    AAX_EParameterType type = AAX_eParameterType_Continuous;
    instance.parameters->GetParameterNumberOfSteps("MasterBypassID", &steps);
    instance.parameters->GetParameterType("MasterBypassID", &type);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(type, AAX_eParameterType_Discrete);
    std::string text;
    instance.parameters->GetParameterValueString("MasterBypassID", &text);
    EXPECT_EQ(text, "bypass");
    instance.parameters->GetParameterName("1", &name);
    EXPECT_EQ(name, "Cutoff");
    instance.parameters->GetParameterNumberOfSteps("1", &steps);
    EXPECT_EQ(steps, 50);
    instance.parameters->GetParameterValueString("0", &text);
    EXPECT_EQ(text, "0.80");
    EXPECT_DOUBLE_EQ(instance.Value("1"), 0.7);
    EXPECT_EQ(instance.host->inits, 1);
    EXPECT_EQ(instance.host->setups, 1);
}

TEST(Parameters, OnlyTheMakersPluginWithTheProductIdIsTaken)
{
    struct Case
    {
        const char* vendor;
        std::int32_t uniqueID;
        bool taken;
    };
    // The vendor must match as a whole, in upper or lower case, so the longer name in the fourth
    // case fails. The unique id may be 0 or the product's own number; 5 is refused even with the
    // right vendor.
    const Case cases[] = {{"Veloran", 0, true},        {"VELORAN", 0, true}, {"veloran", 0x546B726E, true},
                          {"Veloran Inc.", 0, false},  {"", 0, false},       {"Veloran", 5, false},
                          {"Other", 0x546B726E, false}};
    for (const Case& c : cases)
    {
        Instance instance([&](FakeHost& host) {
            host.vendor = c.vendor;
            host.uniqueID = c.uniqueID;
        });
        EXPECT_EQ(instance.parameters->GetFakeHost() != nullptr, c.taken) << c.vendor << " " << c.uniqueID;
        // A refused plug-in still leaves a working instance with the master bypass as its only
        // parameter: 1 id instead of 4.
        EXPECT_EQ(instance.Ids().size(), c.taken ? 4u : 1u) << c.vendor;
    }
}

TEST(Parameters, AHostEditReachesTheEditSideThenTheAudioSideOnce)
{
    Instance instance;
    EXPECT_EQ(instance.parameters->UpdateParameterNormalizedValue("1", 0.3), AAX_SUCCESS);
    EXPECT_EQ(instance.host->setParameters, (std::vector<std::pair<std::int32_t, double>>{{1, 0.3}}));
    // The audio side must see the edit exactly once. A second entry here would mean that the
    // change was passed on by two routes.
    EXPECT_EQ(instance.host->inputChanges, (std::vector<std::pair<std::int32_t, double>>{{1, 0.3}}));
    EXPECT_DOUBLE_EQ(instance.Value("1"), 0.3);
    // The plug-in's own value coming back is not sent to it again.
    instance.parameters->UpdateParameterNormalizedValue("1", 0.3 + 5e-7);
    EXPECT_EQ(instance.host->setParameters.size(), 1u);
}

TEST(Parameters, ThePluginsOwnReportsAreNotSentBackWhenTheHostAnswersLate)
{
    Instance instance;
    // The plug-in moves a parameter twice before the host answers.
    EXPECT_EQ(instance.parameters->SetParameterFromPlugin(1, 0.4), AAX_SUCCESS);
    // The fake host's value is moved by hand, as the plug-in would have done itself. By the time
    // the host answers, the plug-in is at 0.6 and both requests are still open.
    instance.host->params[1].value = 0.4;
    EXPECT_EQ(instance.parameters->SetParameterFromPlugin(1, 0.6), AAX_SUCCESS);
    instance.host->params[1].value = 0.6;
    ASSERT_EQ(instance.controller.requests.size(), 2u);
    // The answer for 0.4 comes while the plug-in holds 0.6, so a comparison with the current value
    // would send it back and undo the newer move. The wrapper has to recognise its own reports.
    instance.controller.Answer(*instance.parameters);
    // The stale 0.4 did not go back to the plug-in.
    EXPECT_TRUE(instance.host->setParameters.empty());
    EXPECT_DOUBLE_EQ(instance.Value("1"), 0.6);
    EXPECT_DOUBLE_EQ(instance.host->params[1].value, 0.6);
    // The host's own edit afterwards does.
    instance.parameters->UpdateParameterNormalizedValue("1", 0.4);
    EXPECT_EQ(instance.host->setParameters, (std::vector<std::pair<std::int32_t, double>>{{1, 0.4}}));
    // A report for a parameter the host does not see is refused and forgotten.
    EXPECT_EQ(instance.parameters->SetParameterFromPlugin(2, 0.9), AAX_ERROR_INVALID_PARAMETER_ID);
}

// The last value the host was asked to set for a parameter; -1 when none.
double LastRequest(const TestController& controller, const std::string& id)
{
    double last = -1.0;
    // There is no early exit: requests are kept in order and a later one replaces an earlier one,
    // so 0.4 followed by 0.6 gives 0.6.
    for (const auto& [requested, value] : controller.requests)
        if (requested == id)
            last = value;
    return last;
}

TEST(Parameters, WhatThePluginReportsWhileItsParametersAreMadeReachesTheHost)
{
    // The report comes from the plug-in's own thread while the host's thread
    // is inside the parameters' set-up: it is taken once they are all made.
    Instance instance([](FakeHost& host) {
        host.duringSetup = [&host](Vantrel_Parameters& owner) {
            host.movingValue = 0.25;
            // The host's thread waits here, in the middle of the set-up, until the report has
            // returned. A report that waited for the set-up to end would block both threads for
            // good, so it has to be put aside and taken later.
            std::thread([&owner] { owner.SetParametersFromPlugin(); }).join();
        };
    });
    EXPECT_DOUBLE_EQ(LastRequest(instance.controller, "1"), 0.25);
    instance.controller.Answer(*instance.parameters);
    EXPECT_DOUBLE_EQ(instance.Value("1"), 0.25);
}

TEST(Parameters, ThePluginsLastReportDuringTheSetUpIsNeverLost)
{
    // The plug-in's thread reports over and over from the moment it is made,
    // while the host's thread adds the parameters and publishes them. Whatever
    // the interleaving, the value it reported last reaches the host.
    for (int round = 0; round < 50; ++round)
    {
        // The flag and the thread are declared before the instance because the plug-in's thread
        // uses the flag, and both must outlive the callbacks that refer to them.
        std::atomic<bool> stop{false};
        std::thread plugin;
        Instance instance([&](FakeHost& host) {
            host.duringInit = [&](Vantrel_Parameters& owner) {
                plugin = std::thread([&host, &owner, &stop] {
                    for (int i = 1; !stop.load(); ++i)
                    {
                        // The value is stored before the report that carries it, and the flag is
                        // read only at the top of the loop. The last value stored has therefore
                        // been reported by the time the thread ends.
                        host.movingValue = (i % 1000) / 1000.0;
                        owner.SetParametersFromPlugin();
                    }
                });
            };
        });
        stop = true;
        // The thread is joined before the requests are read, so nothing adds to them meanwhile. It
        // also has to come before the assertion: a failed ASSERT leaves the function, and
        // destroying a thread that is still joinable ends the program.
        plugin.join();
        const double last = instance.host->movingValue.load();
        ASSERT_DOUBLE_EQ(LastRequest(instance.controller, "1"), last) << "round " << round;
    }
}

TEST(Parameters, AReportTheWrapperIsReadingEndsBeforeThePluginGoes)
{
    // The plug-in's thread reports over and over while the host closes the
    // instance; the plug-in lets its parameters go when it is told to quit,
    // and its thread stops then.
    for (int round = 0; round < 50; ++round)
    {
        std::atomic<bool> stop{false};
        std::thread plugin;
        auto instance = std::make_unique<Instance>([&](FakeHost& host) {
            host.duringInit = [&](Vantrel_Parameters& owner) {
                plugin = std::thread([&owner, &stop] {
                    while (!stop.load())
                        owner.SetParametersFromPlugin();
                });
            };
            host.duringQuit = [&host, &stop, &plugin] {
                // Swapping with an empty vector frees the storage, which clear() need not do. A
                // report still reading the parameters would then touch freed memory, so the
                // wrapper must have finished with them before it tells the plug-in to quit.
                std::vector<FakeParam>().swap(host.params);
                stop = true;
                // The thread may be inside a report when this join begins. That report has to
                // return without waiting for the quit to finish, or the two would wait for each
                // other.
                plugin.join();
            };
        });
        instance.reset();
        // The join in duringQuit is the only one, so a thread that is no longer joinable proves
        // that the plug-in was told to quit.
        ASSERT_FALSE(plugin.joinable()) << "round " << round;
    }
}

TEST(Parameters, IdsThatNameNoPublishedParameterChangeNothing)
{
    Instance instance;
    // The whole text must be a number that fits and names a published parameter. "1x" must not be
    // read as 1, and "99999999999" is too large for 32 bits.
    for (const char* id : {"", "abc", "-1", "99999999999", "2", "4", "1x"})
    {
        // Clearing the list for each id makes the comparison below mean exactly one assertion per
        // refused call.
        instance.controller.asserts.clear();
        EXPECT_EQ(instance.parameters->UpdateParameterNormalizedValue(id, 0.9), AAX_ERROR_INVALID_PARAMETER_ID) << id;
        EXPECT_EQ(instance.controller.asserts, std::vector<std::string>{"result == 0"}) << id;
    }
    // "2" is the unpublished parameter: the plug-in has it, the host does not.
    EXPECT_TRUE(instance.host->setParameters.empty());
}

TEST(Parameters, WhileThePluginsEditorEditsHostUpdatesAreNotSentBack)
{
    Instance instance;
    // With forwarding off, the wrapper's own parameter still takes the new value; only the call
    // into the plug-in is left out. This keeps a host update from working against an edit in
    // progress.
    instance.parameters->SetForwardHostChanges(false);
    instance.parameters->UpdateParameterNormalizedValue("3", 0.1);
    EXPECT_TRUE(instance.host->setParameters.empty());
    EXPECT_DOUBLE_EQ(instance.Value("3"), 0.1);
    instance.parameters->SetForwardHostChanges(true);
    instance.parameters->UpdateParameterNormalizedValue("3", 0.2);
    EXPECT_EQ(instance.host->setParameters.size(), 1u);
}

TEST(Parameters, MasterBypassAndThePluginsBypassFollowEachOther)
{
    // Naming parameter 3 as the plug-in's bypass ties it to the master bypass. An edit of the
    // master goes to parameter 3 on both the edit side and the audio side.
    Instance instance([](FakeHost& host) { host.bypassIndex = 3; });
    instance.parameters->UpdateParameterNormalizedValue("MasterBypassID", 1.0);
    EXPECT_EQ(instance.host->setParameters, (std::vector<std::pair<std::int32_t, double>>{{3, 1.0}}));
    EXPECT_EQ(instance.host->inputChanges, (std::vector<std::pair<std::int32_t, double>>{{3, 1.0}}));
    // The plug-in's bypass set from its side: the host is asked for the master bypass.
    instance.parameters->SetForwardHostChanges(false);
    instance.parameters->UpdateParameterNormalizedValue("3", 0.0);
    ASSERT_EQ(instance.controller.requests.size(), 1u);
    EXPECT_EQ(instance.controller.requests[0], (std::pair<std::string, double>{"MasterBypassID", 0.0}));
    instance.controller.Answer(*instance.parameters);
    EXPECT_DOUBLE_EQ(instance.Value("MasterBypassID"), 0.0);
}

TEST(Parameters, TitlesFollowThePluginButTheAutomatableFlagStays)
{
    Instance instance;
    instance.host->params[1].name = "Brightness";
    // The flag changes in the plug-in but not in the published parameter, which keeps what it had
    // when it was made. Only the name is taken over by the update.
    instance.host->params[3].automatable = false;
    EXPECT_EQ(instance.parameters->UpdateParameterStatus(), 0);
    std::string name;
    instance.parameters->GetParameterName("1", &name);
    EXPECT_EQ(name, "Brightness");
    bool automatable = false;
    instance.parameters->GetParameterIsAutomatable("3", &automatable);
    EXPECT_TRUE(automatable);
}

TEST(Chunks, TwoChunksByIndexAndUnknownOnesRefused)
{
    Instance instance;
    std::int32_t count = 0;
    instance.parameters->GetNumberOfChunks(&count);
    EXPECT_EQ(count, 2);
    // The outputs start at 99 so that the zeros expected after a refused index or id can only have
    // been written by the call.
    AAX_CTypeID id = 99;
    EXPECT_EQ(instance.parameters->GetChunkIDFromIndex(0, &id), AAX_SUCCESS);
    EXPECT_EQ(id, AAX_ControlsStateChunkID);
    EXPECT_EQ(instance.parameters->GetChunkIDFromIndex(1, &id), AAX_SUCCESS);
    EXPECT_EQ(id, kPluginChunk);
    EXPECT_EQ(instance.parameters->GetChunkIDFromIndex(2, &id), AAX_ERROR_INVALID_CHUNK_INDEX);
    EXPECT_EQ(id, 0u);
    std::uint32_t size = 99;
    EXPECT_EQ(instance.parameters->GetChunkSize(AAX_FourCC('n', 'o', 'n', 'e'), &size), AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_EQ(size, 0u);
}

TEST(Chunks, ControlsStateRestoresEveryParameterInAFreshInstance)
{
    Instance first;
    first.parameters->UpdateParameterNormalizedValue("1", 0.25);
    first.parameters->UpdateParameterNormalizedValue("MasterBypassID", 1.0);
    AAX_Result result = -1;
    const std::vector<char> chunk = first.Chunk(AAX_ControlsStateChunkID, &result);
    ASSERT_EQ(result, AAX_SUCCESS);
    const auto* header = reinterpret_cast<const AAX_SPlugInChunkHeader*>(chunk.data());
    EXPECT_STREQ(header->fName, "Complete Controls State");
    EXPECT_EQ(header->fVersion, 1);

    Instance second;
    EXPECT_EQ(second.Restore(AAX_ControlsStateChunkID, chunk), AAX_SUCCESS);
    EXPECT_FALSE(second.parameters->IsLoadingChunk());
    // Restoring asks the host to set the values, and they are checked after the host has answered.
    // Loading is already over before that, as the check above shows, so it doesn't wait for the
    // answers.
    second.controller.Answer(*second.parameters);
    EXPECT_DOUBLE_EQ(second.Value("1"), 0.25);
    EXPECT_DOUBLE_EQ(second.Value("MasterBypassID"), 1.0);
    // ... and the plug-in got its value.
    EXPECT_DOUBLE_EQ(second.host->params[1].value, 0.25);
}

TEST(Chunks, DamagedControlsStatesChangeNothing)
{
    Instance first;
    first.parameters->UpdateParameterNormalizedValue("1", 0.25);
    const std::vector<char> good = first.Chunk(AAX_ControlsStateChunkID);
    const std::size_t header = sizeof(AAX_SPlugInChunkHeader);
    std::vector<std::vector<char>> damaged;
    // Four cuts: no data, two short beginnings, and everything but the last byte.
    for (std::size_t keep : {std::size_t{0}, std::size_t{3}, std::size_t{8}, good.size() - header - 1})
    {
        std::vector<char> chunk(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(header + keep));
        // The size field is set to the shortened length, so header and data agree. The state must
        // be found damaged from its content, not from a size that doesn't fit.
        reinterpret_cast<AAX_SPlugInChunkHeader*>(chunk.data())->fSize = static_cast<std::int32_t>(keep);
        damaged.push_back(chunk);
    }
    std::vector<char> badMagic = good;
    badMagic[header] = 'X';
    damaged.push_back(badMagic);
    std::vector<char> longer = good;
    longer.push_back('!');
    // The size grows along with the data, so the extra byte lies inside the announced state and
    // has to be refused as a remainder.
    reinterpret_cast<AAX_SPlugInChunkHeader*>(longer.data())->fSize += 1;
    damaged.push_back(longer);
    std::vector<char> negative = good;
    reinterpret_cast<AAX_SPlugInChunkHeader*>(negative.data())->fSize = -4;
    damaged.push_back(negative);

    for (std::size_t i = 0; i < damaged.size(); ++i)
    {
        Instance second;
        EXPECT_NE(second.Restore(AAX_ControlsStateChunkID, damaged[i]), AAX_SUCCESS) << "case " << i;
        // No request at all may have gone out. A state that is damaged only at its end must be
        // checked as a whole before its first value is applied, or a part of it would reach the
        // host.
        EXPECT_TRUE(second.controller.requests.empty()) << "case " << i;
        EXPECT_FALSE(second.parameters->IsLoadingChunk()) << "case " << i;
        EXPECT_DOUBLE_EQ(second.Value("1"), 0.7) << "case " << i;
    }
}

TEST(Chunks, PluginChunkRoundTripsThroughTheFakeHost)
{
    Instance first([](FakeHost& host) { host.state = {'a', 'b', 'c', 'd', 'e', 'f'}; });
    AAX_Result result = -1;
    const std::vector<char> chunk = first.Chunk(kPluginChunk, &result);
    ASSERT_EQ(result, AAX_SUCCESS);
    // Six bytes of state give a size of 6: the wrapper adds nothing of its own to the plug-in's
    // chunk.
    EXPECT_EQ(reinterpret_cast<const AAX_SPlugInChunkHeader*>(chunk.data())->fSize, 6);
    Instance second;
    EXPECT_EQ(second.Restore(kPluginChunk, chunk), AAX_SUCCESS);
    EXPECT_EQ(second.host->state, (std::vector<char>{'a', 'b', 'c', 'd', 'e', 'f'}));
}

TEST(Chunks, APluginStateLargerThanTheHostsRecordIsNotWritten)
{
    Instance instance([](FakeHost& host) { host.state = std::vector<char>(100, 'x'); });
    std::vector<char> record(sizeof(AAX_SPlugInChunkHeader) + 100, 0);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    // The record announces room for 40 bytes although the vector holds 100. A write past the
    // announced size would thus stay inside the vector and show up in the last check.
    chunk->fSize = 40;
    EXPECT_EQ(instance.parameters->GetChunk(kPluginChunk, chunk), AAX_ERROR_INCORRECT_CHUNK_SIZE);
    EXPECT_EQ(chunk->fSize, 40);
    EXPECT_EQ(record[sizeof(AAX_SPlugInChunkHeader)], 0);
}

TEST(Chunks, TheInstanceIsSilentWhileAChunkIsApplied)
{
    Instance instance;
    Rig rig(instance.parameters.get());
    bool checked = false;
    // This runs while SetChunk is inside the plug-in, the moment at which the audio thread could
    // meet a half-applied state. Processing a block here must give zeros on all 32 channels.
    instance.host->duringSetState = [&] {
        rig.Run();
        for (int c = 0; c < 32; ++c)
            EXPECT_TRUE(rig.All(c, 0.0f)) << "channel " << c;
        checked = true;
    };
    const std::vector<char> chunk = instance.Chunk(kPluginChunk);
    EXPECT_EQ(instance.Restore(kPluginChunk, chunk), AAX_SUCCESS);
    // Without this flag the test would also pass if the callback had not run and no channel had
    // been looked at.
    EXPECT_TRUE(checked);
    rig.Run();
    EXPECT_TRUE(rig.All(0, 0.5f));
}

TEST(Chunks, WithoutAPluginTheChunkIsEmptyAndOnlyTheBypassIsPublished)
{
    Instance instance({}, false);
    EXPECT_EQ(instance.parameters->GetFakeHost(), nullptr);
    EXPECT_EQ(instance.Ids(), std::vector<std::string>{"MasterBypassID"});
    // Without a plug-in the call succeeds and leaves the size as it was. The odd starting value
    // makes that visible, as the 0x11 bytes do for the record further down.
    std::uint32_t size = 1234;
    EXPECT_EQ(instance.parameters->GetChunkSize(kPluginChunk, &size), AAX_SUCCESS);
    EXPECT_EQ(size, 1234u);
    std::vector<char> record(sizeof(AAX_SPlugInChunkHeader) + 8, 0x11);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    chunk->fSize = 8;
    EXPECT_EQ(instance.parameters->GetChunk(kPluginChunk, chunk), AAX_SUCCESS);
    EXPECT_EQ(record.back(), 0x11);
    EXPECT_EQ(instance.parameters->SetChunk(kPluginChunk, chunk), AAX_SUCCESS);
    EXPECT_FALSE(instance.parameters->IsLoadingChunk());
}

TEST(Chunks, WhatThePluginThrowsEndsInAFailureAndTheInstancePlaysOn)
{
    Instance instance([](FakeHost& host) { host.throwsOutOfCalls = true; });
    std::uint32_t size = 0;
    EXPECT_EQ(instance.parameters->GetChunkSize(kPluginChunk, &size), AAX_ERROR_INCORRECT_CHUNK_SIZE);
    std::vector<char> record(sizeof(AAX_SPlugInChunkHeader) + 16, 0);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    chunk->fSize = 16;
    EXPECT_EQ(instance.parameters->GetChunk(kPluginChunk, chunk), AAX_ERROR_INCORRECT_CHUNK_SIZE);
    EXPECT_EQ(instance.parameters->SetChunk(kPluginChunk, chunk), AAX_ERROR_INCORRECT_CHUNK_SIZE);
    // The plug-in threw while its state was being set, and the loading flag must be cleared on
    // that path too. Left set, it would keep the instance silent, and the 0.5 expected at the end
    // would not come.
    EXPECT_FALSE(instance.parameters->IsLoadingChunk());
    EXPECT_NE(instance.parameters->UpdateParameterNormalizedValue("1", 0.3), AAX_SUCCESS);
    Rig rig(instance.parameters.get());
    rig.Run();
    EXPECT_TRUE(rig.All(0, 0.5f));
}

TEST(FieldReset, ThePrivateDataLeadsToTheParametersObject)
{
    Instance instance;
    // The pointer starts as a value that is no object's address, so the check below passes only if
    // the reset has written the real one.
    Vantrel_PrivateData data{reinterpret_cast<Vantrel_Parameters*>(0x1)};
    instance.parameters->ResetFieldData(10, &data, sizeof data);
    EXPECT_EQ(data.mParameters, instance.parameters.get());
    EXPECT_TRUE(instance.controller.asserts.empty());
    unsigned char other[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    instance.parameters->ResetFieldData(7, other, sizeof other);
    EXPECT_TRUE(std::all_of(std::begin(other), std::end(other), [](unsigned char b) { return b == 0; }));
    // Four bytes don't match the size of the private data. The reset must report this and only
    // clear the block, because writing a Vantrel_PrivateData there would run past the end of a
    // smaller one.
    unsigned char small[4] = {9, 9, 9, 9};
    instance.parameters->ResetFieldData(10, small, sizeof small);
    EXPECT_EQ(instance.controller.asserts, std::vector<std::string>{"iDataSize == sizeof(Vantrel_PrivateData)"});
    EXPECT_TRUE(std::all_of(std::begin(small), std::end(small), [](unsigned char b) { return b == 0; }));
}
} // namespace
