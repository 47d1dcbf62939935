// The driver plays an AAX host for the wrapper with the instrument's real
// bundle, once through the VST 3 fake host (vantrel.so) and once through the
// VST 2 fake host (vantrel_vst2.so): the description, the parameters, the
// sound of the phrase against the command-line host's, bypass, silence where
// nothing plays, the chunks and what damaged chunks do, and odd inputs.

#include "vantrel/tests/driver/Support.h"

#include <memory>

namespace
{
using namespace VantrelDriverTests;

// One run of the suite: the wrapper to load, the render it must match, and vst3 for the cases in
// which the two fake hosts behave differently.
struct Wrapper
{
    const char* name;
    const char* library;
    const char* reference;
    bool vst3;
};

// gtest finds this by argument-dependent lookup and prints the name in its messages instead of the
// struct's bytes.
void PrintTo(const Wrapper& wrapper, std::ostream* os)
{
    *os << wrapper.name;
}

// Every test runs once for each Wrapper. The loaded libraries are kept for the whole suite, while
// instances are made anew, so no test hears notes or settings left by another.
class Bundle : public ::testing::TestWithParam<Wrapper>
{
protected:
    static void SetUpTestSuite() {}
    // Unloads the wrappers after the suite's last test, rather than during the destruction of
    // static objects at exit.
    static void TearDownTestSuite() { sLibraries.clear(); }

    AaxLibrary& Library()
    {
        // The key is the path as a std::string, and a first use leaves a null entry that is filled
        // here. Both parameters can thus keep their library loaded side by side.
        std::unique_ptr<AaxLibrary>& library = sLibraries[GetParam().library];
        if (!library)
            library = std::make_unique<AaxLibrary>(GetParam().library);
        return *library;
    }
    // The caller owns the instance and must let it go before the suite unloads its library, which
    // a local in the test does.
    std::unique_ptr<AaxInstance> NewInstance(AAX_EStemFormat input = AAX_eStemFormat_Stereo,
                                             AAX_EStemFormat output = AAX_eStemFormat_Stereo)
    {
        EXPECT_TRUE(Library().IsLoaded()) << Library().Error();
        auto instance = std::make_unique<AaxInstance>(Library(), 48000.0f, input, output);
        EXPECT_TRUE(instance->IsReady());
        // The master bypass belongs to the wrapper and is published even without a plug-in, so a
        // single id means that none was loaded.
        EXPECT_GT(instance->ParameterIDs().size(), 1u) << "no plug-in behind the wrapper";
        return instance;
    }
    const Render& Reference()
    {
        // Each file is read once for the process. The returned reference stays valid because a
        // std::map does not move its elements, and a read that failed leaves an empty entry that
        // is tried again next time.
        static std::map<std::string, Render> references;
        Render& render = references[GetParam().reference];
        if (render.empty())
            render = ReadReference(GetParam().reference);
        return render;
    }

    static inline std::map<std::string, std::unique_ptr<AaxLibrary>> sLibraries;
};

TEST_P(Bundle, DescribesOneInstrumentAndCountsItsInstances)
{
    AaxLibrary& library = Library();
    ASSERT_TRUE(library.IsLoaded()) << library.Error();
    EXPECT_EQ(library.DescriptionResult(), AAX_SUCCESS);
    EXPECT_EQ(library.EffectID(), "example.veloran.aax.Corvane-DORER");
    EXPECT_EQ(library.Effect().mNames.front(), "Corvane DORER");
    EXPECT_EQ(library.Component().mStems.size(), 16u);
    EXPECT_NE(library.ProcessProc(), nullptr);
    EXPECT_EQ(library.CanUnloadNow(), AAX_SUCCESS);
    {
        // The inner scope ends the instance's life before the last question: the library may be
        // unloaded before it and after it, but not during it.
        auto instance = NewInstance();
        EXPECT_NE(library.CanUnloadNow(), AAX_SUCCESS);
    }
    EXPECT_EQ(library.CanUnloadNow(), AAX_SUCCESS);
    // Assertions the wrapper raised during its description or the instance's life are collected by
    // the host's services. The list is printed when it is not empty.
    EXPECT_TRUE(library.Services().Asserts().empty()) << testing::PrintToString(library.Services().Asserts());
}

TEST_P(Bundle, ParametersAppearWithTheirNames)
{
    auto instance = NewInstance();
    const std::vector<std::string> ids = instance->ParameterIDs();
    // The plug-in keeps its internal parameters from the host.
    ASSERT_GT(ids.size(), 50u);
    EXPECT_EQ(ids[0], "MasterBypassID");
    EXPECT_EQ(instance->ParameterName("MasterBypassID"), "Master Bypass");
    EXPECT_EQ(instance->ParameterName("0"), "Level");
    EXPECT_EQ(instance->ParameterName("8"), "Cutoff");
    // Looks up the other way, from the title to the id that SetValue and Value take.
    EXPECT_EQ(instance->FindParameter("Resonance"), "9");
    // Starts as the wrong answer, so a call that writes nothing fails the test.
    bool automatable = false;
    instance->Parameters().GetParameterIsAutomatable("8", &automatable);
    EXPECT_TRUE(automatable);
}

TEST_P(Bundle, NoteOnsSoundLikeTheSamePhraseThroughTheCommandLineHost)
{
    // The sound must not depend on how the host cuts time. 1000 is no multiple of 256, so notes
    // land at different offsets than in the first round.
    for (int block : {256, 1000})
    {
        // A fresh instance for each block size, since the notes and the plug-in's state would
        // otherwise carry over into the next render.
        auto instance = NewInstance();
        const Render render = PlayPhrase(*instance, block);
        EXPECT_GT(Peak(render), 0.1f);
        EXPECT_TRUE(Identical(render, Reference())) << "blocks of " << block;
    }
}

TEST_P(Bundle, TwoInstancesInOneProcessCallSoundAlike)
{
    auto first = NewInstance();
    auto second = NewInstance();
    const DemoPhrase phrase;
    Render a(2), b(2);
    // Whole blocks are gathered and the last is not cut, so the lengths can match the reference
    // only while the phrase is a multiple of 512 frames long.
    for (std::int64_t at = 0; at < phrase.Frames(); at += 512)
    {
        for (const auto& p : phrase.PacketsOf(at, 512))
        {
            // Each instance has its own MIDI queue, so the packet is queued twice.
            first->QueueMidi(p.offset, p.status, p.pitch, p.velocity);
            second->QueueMidi(p.offset, p.status, p.pitch, p.velocity);
        }
        AaxInstance::ProcessTogether({first.get(), second.get()}, 512);
        for (std::size_t c = 0; c < 2; ++c)
        {
            a[c].insert(a[c].end(), first->Output(static_cast<int>(c)).begin(),
                        first->Output(static_cast<int>(c)).begin() + 512);
            b[c].insert(b[c].end(), second->Output(static_cast<int>(c)).begin(),
                        second->Output(static_cast<int>(c)).begin() + 512);
        }
    }
    // Both are held against the reference rather than against each other, so an error common to
    // the two would show as well.
    EXPECT_TRUE(Identical(a, Reference()));
    EXPECT_TRUE(Identical(b, Reference()));
}

TEST_P(Bundle, EveryOutputThePluginDoesNotWriteIsSilent)
{
    auto instance = NewInstance();
    // The outputs hold 0.5 beforehand, so a channel that is merely left alone fails as clearly as
    // one with sound.
    instance->SetOutputFill(0.5f);
    // A sounding note, so the silence on the other channels is not just that of an idle plug-in.
    instance->QueueMidi(0, 0x90, 60, 100);
    for (int block = 0; block < 8; ++block)
    {
        instance->Process(512);
        for (int c = 2; c < kVantrelNumOutputChannels; ++c)
        {
            const auto& channel = instance->Output(c);
            ASSERT_TRUE(std::all_of(channel.begin(), channel.begin() + 512, [](float s) { return s == 0.0f; }))
                << "channel " << c << " block " << block;
        }
    }
    // The counterpart: the last frame of the main output was overwritten, so the fill does not
    // survive where the plug-in writes.
    EXPECT_NE(instance->Output(0)[511], 0.5f);
}

TEST_P(Bundle, BypassPassesTheInputAndEndsWhenSwitchedOff)
{
    auto instance = NewInstance();
    // The channels differ: frame 10 holds 0.01 on the left and 0.02 on the right, so an exchange
    // would be seen.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            instance->Input(c)[static_cast<std::size_t>(i)] = 0.001f * static_cast<float>((c + 1) * (i % 97));
    // The note is sounding when the bypass is switched on, so any of it leaking through would
    // break the exact comparison below.
    instance->QueueMidi(0, 0x90, 60, 100);
    instance->Process(512);
    ASSERT_EQ(instance->SetValue("MasterBypassID", 1.0), AAX_SUCCESS);
    instance->Process(512);
    EXPECT_EQ(instance->BypassPacket(), 1);
    for (int c = 0; c < 2; ++c)
        EXPECT_TRUE(
            std::equal(instance->Input(c).begin(), instance->Input(c).begin() + 512, instance->Output(c).begin()))
            << "channel " << c;
    ASSERT_EQ(instance->SetValue("MasterBypassID", 0.0), AAX_SUCCESS);
    instance->Process(512);
    EXPECT_EQ(instance->BypassPacket(), 0);
    // The plug-in is heard again, so the output can no longer equal the input.
    EXPECT_FALSE(std::equal(instance->Input(0).begin(), instance->Input(0).begin() + 512, instance->Output(0).begin()));
}

TEST_P(Bundle, BypassOfAMonoInputFillsBothOutputs)
{
    if (!GetParam().vst3)
        GTEST_SKIP() << "the VST 2 fake host keeps the stereo layout";
    auto instance = NewInstance(AAX_eStemFormat_Mono, AAX_eStemFormat_Stereo);
    for (int i = 0; i < 256; ++i)
        instance->Input(0)[static_cast<std::size_t>(i)] = 0.002f * static_cast<float>(i % 61);
    instance->SetValue("MasterBypassID", 1.0);
    instance->Process(256);
    EXPECT_TRUE(std::equal(instance->Input(0).begin(), instance->Input(0).begin() + 256, instance->Output(0).begin()));
    // The one input channel goes to both sides, not to the left alone.
    EXPECT_TRUE(std::equal(instance->Input(0).begin(), instance->Input(0).begin() + 256, instance->Output(1).begin()));

    auto mono = NewInstance(AAX_eStemFormat_Mono, AAX_eStemFormat_Mono);
    for (int i = 0; i < 256; ++i)
        mono->Input(0)[static_cast<std::size_t>(i)] = 0.25f;
    mono->SetOutputFill(0.5f);
    mono->SetValue("MasterBypassID", 1.0);
    mono->Process(256);
    EXPECT_EQ(mono->Output(0)[100], 0.25f);
    // With a mono main output, channel 1 lies past it and must be cleared. Without that it would
    // still hold the fill of 0.5.
    EXPECT_EQ(mono->Output(1)[100], 0.0f);
}

TEST_P(Bundle, ChunksRestoreAChangedParameterInAFreshInstance)
{
    auto first = NewInstance();
    const std::string cutoff = first->FindParameter("Cutoff");
    const std::string resonance = first->FindParameter("Resonance");
    ASSERT_FALSE(cutoff.empty());
    first->SetValue(cutoff, 0.25);
    // Values that a float holds exactly: the state keeps floats.
    first->SetValue(resonance, 0.375);
    // Starts as a failure, so a GetChunk that reports nothing does not pass for success.
    AAX_Result result = -1;
    const std::vector<char> controls = first->GetChunk(AAX_ControlsStateChunkID, &result);
    EXPECT_EQ(result, AAX_SUCCESS);
    const std::vector<char> plugin = first->GetChunk(kPluginChunk, &result);
    EXPECT_EQ(result, AAX_SUCCESS);
    const std::vector<char> data = AaxInstance::ChunkData(plugin);
    // The check on the last 56 bytes below needs at least that many, so a shorter chunk has to end
    // the test here.
    ASSERT_GT(data.size(), 64u);
    // Nothing of the process's memory in the bytes that follow the state.
    EXPECT_TRUE(std::all_of(data.end() - 56, data.end(), [](char b) { return b == 0; }));

    // Both chunks, as a host restores a session.
    auto second = NewInstance();
    EXPECT_EQ(second->SetChunk(AAX_ControlsStateChunkID, controls), AAX_SUCCESS);
    EXPECT_EQ(second->SetChunk(kPluginChunk, plugin), AAX_SUCCESS);
    // SetChunk returning success does not mean the values are there yet, hence the wait instead of
    // a direct comparison.
    EXPECT_TRUE(WaitUntil(*second, [&] {
        return std::fabs(second->Value(cutoff) - 0.25) < 1e-6 && std::fabs(second->Value(resonance) - 0.375) < 1e-6;
    }));

    // The plug-in's chunk alone: the host hears the values from the plug-in,
    // and the plug-in's own state is the one it was given. (It applies a
    // state on its own thread and says nothing when it is done, so only what
    // it reports is compared, not renders made while it may still apply it.)
    auto fresh = NewInstance();
    EXPECT_EQ(fresh->SetChunk(kPluginChunk, plugin), AAX_SUCCESS);
    // An ASSERT, because the comparison of all parameters below means nothing until the state has
    // arrived.
    ASSERT_TRUE(WaitUntil(*fresh, [&] {
        return AaxInstance::ChunkData(fresh->GetChunk(kPluginChunk)) == data &&
               std::fabs(fresh->Value(cutoff) - 0.25) < 1e-6 && std::fabs(fresh->Value(resonance) - 0.375) < 1e-6;
    }));
    for (const std::string& id : first->ParameterIDs())
        EXPECT_EQ(fresh->Value(id), first->Value(id)) << id << " " << first->ParameterName(id);
}

TEST_P(Bundle, DamagedChunksChangeNothing)
{
    auto source = NewInstance();
    // The chunks come from an instance with a changed cutoff, so a damaged one that was applied
    // after all would differ from the untouched instance below.
    source->SetValue(source->FindParameter("Cutoff"), 0.25);
    const std::vector<char> good = AaxInstance::ChunkData(source->GetChunk(kPluginChunk));
    const std::vector<char> goodControls = AaxInstance::ChunkData(source->GetChunk(AAX_ControlsStateChunkID));
    // Makes the cuts below valid: begin plus 59 and the writes to byte 3 stay inside the data.
    ASSERT_GT(good.size(), 64u);

    std::vector<std::pair<const char*, std::vector<char>>> damaged;
    // None of these sizes holds the four bytes of a length field; zero is an empty chunk.
    for (std::size_t size : {0, 1, 3})
        damaged.emplace_back("shorter than its length field", std::vector<char>(good.begin(), good.begin() + size));
    // The length field at the front is intact and still promises the whole state, of which only
    // half follows.
    std::vector<char> truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    if (GetParam().vst3)
        damaged.emplace_back("length beyond the data", truncated);
    else
        damaged.emplace_back("shorter than its trailer", std::vector<char>(good.begin(), good.begin() + 59));
    if (GetParam().vst3)
    {
        std::vector<char> huge = good;
        // The highest byte of a little-endian length: at least 0x7F000000, which is 2,130,706,432
        // bytes. It is still positive as a signed 32-bit number, so a test for negative lengths
        // does not catch it.
        huge[3] = '\x7F';
        damaged.emplace_back("length field of gigabytes", huge);
    }

    auto instance = NewInstance();
    // The state before any damage, against which the instance is compared once all the chunks have
    // been refused.
    const std::vector<char> before = AaxInstance::ChunkData(instance->GetChunk(kPluginChunk));
    for (const auto& [what, data] : damaged)
    {
        // MakeChunk wraps the bytes in a well-formed chunk, so the refusal concerns the plug-in's
        // data and not the chunk around it.
        EXPECT_EQ(instance->SetChunk(kPluginChunk, AaxInstance::MakeChunk(kPluginChunk, data)),
                  AAX_ERROR_INCORRECT_CHUNK_SIZE)
            << what;
    }
    std::vector<char> badControls = goodControls;
    // Ends the controls' data three bytes early. Only the refusal is checked, not which error it
    // gives.
    badControls.resize(badControls.size() - 3);
    EXPECT_NE(
        instance->SetChunk(AAX_ControlsStateChunkID, AaxInstance::MakeChunk(AAX_ControlsStateChunkID, badControls)),
        AAX_SUCCESS);
    // Nothing reached the plug-in: no state is being applied behind the render.
    instance->Idle();
    EXPECT_EQ(AaxInstance::ChunkData(instance->GetChunk(kPluginChunk)), before);
    // The reference was rendered with the default cutoff, so any trace of the changed one would be
    // heard here.
    EXPECT_TRUE(Identical(PlayPhrase(*instance, 512), Reference()));
}

TEST_P(Bundle, OddMidiOddBlocksAndAbsentChannelsAreTakenInStride)
{
    auto instance = NewInstance();
    instance->QueueMidi(0, 0x3C, 0x40, 0);        // running status data
    instance->QueueMidi(0, 0xF0, 0x7E, 0x7F);     // system exclusive
    instance->QueueMidi(0, 0x90, 60, 100, 0);     // no bytes
    instance->QueueMidi(0, 0x90, 60, 100, 1);     // status only
    instance->QueueMidi(5000, 0x90, 64, 100);     // beyond the block
    instance->QueueMidi(0xFFFFFFFF, 0x80, 64, 0); // far beyond
    instance->QueueMidi(10, 0xB0, 1, 127, 3, true);
    instance->Process(64);
    // A block without frames between two real ones must not upset what follows.
    instance->Process(0);
    instance->SetInputPresent(0, false);
    instance->SetInputPresent(1, false);
    instance->SetOutputPresent(1, false);
    instance->QueueMidi(0, 0x90, 67, 90);
    // The largest block the driver can give, now with no inputs and no second output.
    instance->Process(AaxInstance::kMaxFrames);
    instance->Process(333);
    // Only the left channel is examined, because the right one was taken away above.
    const auto& left = instance->Output(0);
    EXPECT_TRUE(std::all_of(left.begin(), left.begin() + 333, [](float s) { return std::isfinite(s); }));
    // The comparison is by magnitude, so the element found may be negative and needs fabs once
    // more. A value above zero shows that the note played in spite of everything before it.
    EXPECT_GT(std::fabs(*std::max_element(left.begin(), left.begin() + 333,
                                          [](float a, float b) { return std::fabs(a) < std::fabs(b); })),
              0.0f);
}

TEST_P(Bundle, AWindowTheXServerDoesNotKnowGetsTheViewsSizeAndNothingElse)
{
    auto instance = NewInstance();
    // The plug-in's view refuses a window id that is no window; the wrapper
    // still answers the view's size, and nothing ends the host.
    VantrelDriver::ViewContainer container(AAX_eViewContainer_Type_X11Window, reinterpret_cast<void*>(0x4242));
    // Several rounds, so that opening again after a refused window is covered too.
    for (int round = 0; round < 3; ++round)
    {
        AAX_IEffectGUI* gui = instance->OpenGUI(&container);
        ASSERT_NE(gui, nullptr);
        // Sizes that are not the view's, so the call has to write both fields to pass.
        AAX_Point size{123.0f, 456.0f};
        EXPECT_EQ(gui->GetViewSize(&size), AAX_SUCCESS);
        EXPECT_EQ(size.vert, 580.0f);
        EXPECT_EQ(size.horz, 900.0f);
        for (int tick = 0; tick < 5; ++tick)
            EXPECT_EQ(gui->TimerWakeup(), AAX_SUCCESS);
        instance->CloseGUI();
    }
    // The instance still plays after its window came and went.
    EXPECT_TRUE(Identical(PlayPhrase(*instance, 512), Reference()));
}

// The names become part of the test names, so gtest allows only letters, digits and underscores in
// them. The paths are macros that have to be defined when this is compiled.
INSTANTIATE_TEST_SUITE_P(Wrappers, Bundle,
                         ::testing::Values(Wrapper{"Vst3", VANTREL_WRAPPER_VST3, VANTREL_REFERENCE_VST3, true},
                                           Wrapper{"Vst2", VANTREL_WRAPPER_VST2, VANTREL_REFERENCE_VST2, false}),
                         [](const ::testing::TestParamInfo<Wrapper>& info) { return std::string(info.param.name); });
} // namespace
