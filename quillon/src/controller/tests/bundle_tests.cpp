// Loads the built bundle the way a host does and drives the component through
// its lifecycle.

#include "tools/hostkit/Vst3Host.h"
#include "wrapperlib/src/VST3/PluginCompatibility.h"
#include "wrapperlib/src/VST3/testing/HostProcessData.h"

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/ivstunits.h"
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;

// Stops at the first zero unit or after size units, whichever comes first, so a fixed-length field
// filled to its end is not read past. The cast gives one char for each UTF-16 unit, so the result
// is meaningful for plain ASCII text alone.
std::string ToAscii(const char16* text, std::size_t size)
{
    std::string out;
    for (std::size_t i = 0; i < size && text[i] != 0; ++i)
        out.push_back(static_cast<char>(text[i]));
    return out;
}

using Veloran::HostKit::HostApplication;
using Veloran::HostKit::HostRunLoop;
using Veloran::HostKit::MemoryStream;

using GetFactoryProc = IPluginFactory* (*)();
using EntryProc = bool (*)(void*);
using ExitProc = bool (*)();

// Owns the handle from dlopen for as long as the object lives. The constructor reports nothing: on
// failure the handle or an entry point stays null, and SetUpTestSuite checks each of them before
// use.
class Module
{
public:
    Module()
    {
        // RTLD_NOW resolves the symbols at load, so an undefined one fails here instead of at its
        // first call. RTLD_LOCAL keeps the bundle's symbols out of the lookup of libraries loaded
        // later.
        mHandle = ::dlopen(VELORAN_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        // Returning before any other dl call keeps the loader's message in place for the dlerror()
        // in SetUpTestSuite.
        if (mHandle == nullptr)
            return;
        // A name the bundle does not export gives a null pointer here; the suite's set-up turns
        // that into a failure.
        mGetFactory = reinterpret_cast<GetFactoryProc>(::dlsym(mHandle, "GetPluginFactory"));
        mEntry = reinterpret_cast<EntryProc>(::dlsym(mHandle, "ModuleEntry"));
        mExit = reinterpret_cast<ExitProc>(::dlsym(mHandle, "ModuleExit"));
    }
    ~Module()
    {
        if (mHandle != nullptr)
            ::dlclose(mHandle);
    }
    // A copy would close the same handle a second time.
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    void* mHandle = nullptr;
    GetFactoryProc mGetFactory = nullptr;
    EntryProc mEntry = nullptr;
    ExitProc mExit = nullptr;
};

// The plug-in writes its preferences, presets and database into the user's
// folders: a temporary home for the whole run, never the real one.
class TemporaryUserFolders : public ::testing::Environment
{
public:
    // GoogleTest sets up its environments before the first suite's SetUpTestSuite, so these
    // variables are in place before the bundle is loaded and can read them.
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char folder[] = "/tmp/veloran_bundle_tests_XXXXXX";
        if (::mkdtemp(folder) == nullptr)
            return;
        mRoot = folder;
        ::setenv("XDG_DATA_HOME", (mRoot + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (mRoot + "/config").c_str(), 1);
        ::setenv("XDG_DESKTOP_DIR", (mRoot + "/desktop").c_str(), 1);
    }
    void TearDown() override
    {
        // The overload with an error code does not throw: a folder that cannot be removed does not
        // fail the run.
        std::error_code error;
        if (!mRoot.empty())
            std::filesystem::remove_all(mRoot, error);
    }

private:
    std::string mRoot;
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment and deletes it; the variable exists only to make the call happen.
[[maybe_unused]] ::testing::Environment* const kTemporaryUserFolders =
    ::testing::AddGlobalTestEnvironment(new TemporaryUserFolders);

const TUID kComponentCid = {'n', 'r', 'l', 'V', 'V', 'A', 'S', 'I', 'T', 'k', 'r', 'n', 'P', 'r', 'o', 'c'};

// The bundle is loaded once and shared by the suite's tests, so state inside it carries over from
// one test to the next. Each test therefore gives back the factory reference it took:
// FactoryIsSharedUntilItsLastRelease counts references from zero and fails if an earlier test kept
// one.
class BundleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sModule = new Module();
        ASSERT_NE(sModule->mHandle, nullptr) << ::dlerror();
        ASSERT_NE(sModule->mGetFactory, nullptr);
        ASSERT_NE(sModule->mEntry, nullptr);
        ASSERT_NE(sModule->mExit, nullptr);
        // The entry point gets the handle from dlopen and has to succeed before a test asks for
        // the factory.
        ASSERT_TRUE(sModule->mEntry(sModule->mHandle));
    }
    static void TearDownTestSuite()
    {
        // GoogleTest calls this even when the set-up stopped at a failed assertion, so both
        // pointers are checked.
        if (sModule != nullptr && sModule->mExit != nullptr)
        {
            // ModuleExit is code inside the bundle, so it has to run before the delete below
            // unloads it.
            EXPECT_TRUE(sModule->mExit());
        }
        delete sModule;
        sModule = nullptr;
    }
    // Static because GoogleTest builds a new fixture object for each test, while the loaded bundle
    // has to outlast them.
    static Module* sModule;
};
Module* BundleTest::sModule = nullptr;

// Checks the factory's description through the old and the newer interfaces. Class 0 is the
// component and class 1 the compatibility class; they share name, version and subcategories and
// differ in category and id.
TEST_F(BundleTest, FactoryDescribesTheTwoClasses)
{
    IPluginFactory* factory = sModule->mGetFactory();
    ASSERT_NE(factory, nullptr);
    // The second call returns the same object but adds a reference of its own, hence the separate
    // release.
    IPluginFactory* again = sModule->mGetFactory();
    EXPECT_EQ(factory, again);
    again->release();

    PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Veloran");
    EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);
    ASSERT_EQ(factory->countClasses(), 2);

    // queryInterface adds a reference too, given back at the end before the factory's own.
    IPluginFactory3* factory3 = nullptr;
    ASSERT_EQ(factory->queryInterface(IPluginFactory3::iid, reinterpret_cast<void**>(&factory3)), kResultOk);
    struct Expected
    {
        const char* category;
    };
    const std::array<Expected, 2> expected{{{"Audio Module Class"}, {"Plugin Compatibility Class"}}};
    for (int32 i = 0; i < 2; ++i)
    {
        PClassInfoW classInfo{};
        ASSERT_EQ(factory3->getClassInfoUnicode(i, &classInfo), kResultOk);
        EXPECT_STREQ(classInfo.category, expected[static_cast<std::size_t>(i)].category);
        EXPECT_EQ(ToAscii(classInfo.name, PClassInfo::kNameSize), "Corvane DORER");
        EXPECT_EQ(classInfo.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ(classInfo.classFlags, 0u);
        EXPECT_STREQ(classInfo.subCategories, "Instrument|Synth");
        // The classes leave their own vendor field empty; the name stands in the factory info
        // checked above.
        EXPECT_EQ(ToAscii(classInfo.vendor, PClassInfo2::kVendorSize), "");
        EXPECT_EQ(ToAscii(classInfo.version, PClassInfo2::kVersionSize), "1.0.0.3538");
        EXPECT_EQ(ToAscii(classInfo.sdkVersion, PClassInfo2::kVersionSize), "VST 3.7.5");
        PClassInfo2 info2{};
        ASSERT_EQ(factory3->getClassInfo2(i, &info2), kResultOk);
        EXPECT_STREQ(info2.subCategories, "Instrument|Synth");
    }
    PClassInfo first{};
    ASSERT_EQ(factory->getClassInfo(0, &first), kResultOk);
    EXPECT_EQ(std::memcmp(first.cid, kComponentCid, sizeof(TUID)), 0);
    PClassInfo second{};
    ASSERT_EQ(factory->getClassInfo(1, &second), kResultOk);
    const unsigned char compat[16] = {0x6A, 0x4B, 0xFD, 0x4A, 0xD7, 0x35, 0x40, 0xC2,
                                      0xA5, 0xC3, 0x14, 0x14, 0xFB, 0x7D, 0x15, 0xE6};
    EXPECT_EQ(std::memcmp(second.cid, compat, 16), 0);
    // Two classes make 0 and 1 the valid indexes, so 2 is the first one past the end.
    EXPECT_EQ(factory->getClassInfo(2, &second), kInvalidArgument);
    factory3->release();
    factory->release();
}

// Creates the second class by the id the factory lists for it, then asks for the JSON that links
// the old class id to the new one.
TEST_F(BundleTest, CompatibilityClassWritesTheOldId)
{
    IPluginFactory* factory = sModule->mGetFactory();
    PClassInfo info{};
    ASSERT_EQ(factory->getClassInfo(1, &info), kResultOk);
    FUnknown* object = nullptr;
    ASSERT_EQ(factory->createInstance(info.cid, FUnknown::iid, reinterpret_cast<void**>(&object)), kResultOk);
    ASSERT_NE(object, nullptr);
    // The compatibility interface's id is the class id in the host's layout.
    const TUID compatibilityIid = INLINE_UID(0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6);
    IPluginCompatibility* compatibility = nullptr;
    ASSERT_EQ(object->queryInterface(compatibilityIid, reinterpret_cast<void**>(&compatibility)), kResultOk);
    MemoryStream stream;
    ASSERT_EQ(compatibility->getCompatibilityJSON(&stream), kResultOk);
    // Compared character for character, trailing commas included: a JSON writer that formats the
    // same content differently fails here.
    EXPECT_EQ(stream.Data(),
              "[{\"New\": \"566C726E41564953546B726E50726F63\",\"Old\": [\"565354546B726E636F7276616E652064\"],},]");
    // Without a stream to write to, the call answers kResultFalse instead of failing hard.
    EXPECT_EQ(compatibility->getCompatibilityJSON(nullptr), kResultFalse);
    void* other = nullptr;
    EXPECT_EQ(object->queryInterface(IComponent::iid, &other), kNoInterface);
    EXPECT_EQ(other, nullptr);
    compatibility->release();
    // The compatibility reference was released just before, so this is the last one and the count
    // has to reach zero.
    EXPECT_EQ(object->release(), 0u);
    factory->release();
}

// Three interfaces of one component, each pointer holding its own reference. Copying the struct
// copies the pointers without adding references, so exactly one copy may be passed to Release.
struct Instance
{
    IComponent* mComponent = nullptr;
    IAudioProcessor* mProcessor = nullptr;
    IEditController* mController = nullptr;
};

// Asks the factory for the component and the component for the other two interfaces. It uses
// EXPECT because ASSERT cannot be used in a function that returns a value: a failed creation comes
// back as null pointers, and the caller has to look before using them.
Instance Create(IPluginFactory* factory)
{
    Instance instance;
    EXPECT_EQ(factory->createInstance(kComponentCid, IComponent::iid, reinterpret_cast<void**>(&instance.mComponent)),
              kResultOk);
    if (instance.mComponent == nullptr)
        return instance;
    EXPECT_EQ(instance.mComponent->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&instance.mProcessor)),
              kResultOk);
    EXPECT_EQ(
        instance.mComponent->queryInterface(IEditController::iid, reinterpret_cast<void**>(&instance.mController)),
        kResultOk);
    return instance;
}

// Gives back the references from Create, the component's last. Its count has to be zero then, so
// an interface that a test queried and forgot to release shows up here. Null pointers are skipped,
// which also covers a creation that failed halfway.
void Release(Instance& instance)
{
    if (instance.mController != nullptr)
        instance.mController->release();
    if (instance.mProcessor != nullptr)
        instance.mProcessor->release();
    if (instance.mComponent != nullptr)
    {
        EXPECT_EQ(instance.mComponent->release(), 0u);
    }
    // Clears the caller's pointers, so that a second Release of the same struct does nothing.
    instance = Instance{};
}

// Initialises, sets up 48 kHz stereo, processes a few blocks with notes and
// takes the component down again.
float RunLifecycle(Instance& instance, HostApplication& host)
{
    // The largest absolute sample of both channels over all blocks. Callers compare it with 0.001
    // to tell a played note from silence.
    float peak = 0.0f;
    EXPECT_EQ(instance.mComponent->initialize(&host), kResultOk);
    EXPECT_EQ(instance.mComponent->getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(instance.mComponent->getBusCount(kAudio, kOutput), 1);
    // The instrument's engine takes no audio and sends no MIDI.
    EXPECT_EQ(instance.mComponent->getBusCount(kAudio, kInput), 0);
    EXPECT_EQ(instance.mComponent->getBusCount(kEvent, kOutput), 0);
    BusInfo bus{};
    // The same BusInfo is filled again for the audio bus below, so each check has to follow its
    // own call. The event bus reports no channels, the audio bus two.
    EXPECT_EQ(instance.mComponent->getBusInfo(kEvent, kInput, 0, bus), kResultTrue);
    EXPECT_EQ(std::u16string(bus.name), u"Midi In");
    EXPECT_EQ(bus.channelCount, 0);
    EXPECT_EQ(instance.mComponent->getBusInfo(kAudio, kOutput, 0, bus), kResultTrue);
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(instance.mComponent->activateBus(kAudio, kOutput, 0, true), kResultTrue);
    EXPECT_EQ(instance.mComponent->activateBus(kEvent, kInput, 0, true), kResultTrue);
    // There is one audio output, so index 5 does not exist and has to be refused.
    EXPECT_EQ(instance.mComponent->activateBus(kAudio, kOutput, 5, true), kInvalidArgument);

    // The order is part of the VST 3 contract: bus arrangement and processing setup while the
    // component is inactive, then setActive, then setProcessing. The end of this function undoes
    // the last two in reverse before terminate.
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    EXPECT_EQ(instance.mProcessor->setBusArrangements(nullptr, 0, &stereo, 1), kResultTrue);
    EXPECT_EQ(instance.mProcessor->canProcessSampleSize(kSample32), kResultTrue);
    // Processing is in 32-bit floats only, which is why the blocks below fill channelBuffers32.
    EXPECT_EQ(instance.mProcessor->canProcessSampleSize(kSample64), kResultFalse);
    // 512 is the longest block announced, and the loop below uses exactly that length.
    ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
    EXPECT_EQ(instance.mProcessor->setupProcessing(setup), kResultOk);
    EXPECT_EQ(instance.mComponent->setActive(true), kResultOk);
    EXPECT_EQ(instance.mProcessor->setProcessing(true), kResultOk);
    EXPECT_EQ(instance.mProcessor->getTailSamples(), 0u);

    std::vector<float> left(512, 1.0f);
    std::vector<float> right(512, 1.0f);
    float* channels[2] = {left.data(), right.data()};
    AudioBusBuffers output{};
    output.numChannels = 2;
    output.channelBuffers32 = channels;
    ProcessContext transport{};
    transport.state = ProcessContext::kPlaying | ProcessContext::kTempoValid;
    transport.sampleRate = 48000.0;
    transport.tempo = 120.0;
    // 40 blocks of 512 frames are 20480 frames, about 0.43 s at 48 kHz. The note starts at frame
    // 512 + 10 = 522 and ends at frame 30 * 512 = 15360, so several blocks after its end are
    // rendered as well.
    for (int block = 0; block < 40; ++block)
    {
        // Built anew for each block: a list kept across blocks would send the same note again.
        Veloran::WrapperLib::HostEventList events;
        if (block == 1)
            events.AddNote(true, 60, 0.8f, 10);
        if (block == 30)
            events.AddNote(false, 60, 0.0f, 0);
        Veloran::WrapperLib::HostParameterChanges changes;
        ProcessData data{};
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = 512;
        data.numOutputs = 1;
        data.outputs = &output;
        data.inputEvents = &events;
        data.inputParameterChanges = &changes;
        data.processContext = &transport;
        // The song position moves on by one block length each time, as it does under a playing
        // host.
        transport.projectTimeSamples = block * 512;
        EXPECT_EQ(instance.mProcessor->process(data), kResultOk);
        for (int i = 0; i < 512; ++i)
            peak = std::max(
                {peak, std::fabs(left[static_cast<std::size_t>(i)]), std::fabs(right[static_cast<std::size_t>(i)])});
    }
    EXPECT_EQ(instance.mProcessor->setProcessing(false), kResultOk);
    EXPECT_EQ(instance.mComponent->setActive(false), kResultOk);
    EXPECT_EQ(instance.mComponent->terminate(), kResultOk);
    return peak;
}

// Checks the interfaces a host looks for on the component, then plays a note through the whole
// lifecycle.
TEST_F(BundleTest, ComponentRunsThroughItsLifecycle)
{
    IPluginFactory* factory = sModule->mGetFactory();
    Instance instance = Create(factory);
    ASSERT_NE(instance.mComponent, nullptr);
    ASSERT_NE(instance.mProcessor, nullptr);
    ASSERT_NE(instance.mController, nullptr);

    // The interfaces of a single-component effect.
    for (const FUID* iid : {&IConnectionPoint::iid, &IEditController2::iid, &IUnitInfo::iid,
                            &IProcessContextRequirements::iid, &IPluginBase::iid})
    {
        FUnknown* part = nullptr;
        TUID raw;
        // queryInterface takes the raw sixteen bytes, so the FUID object is converted first.
        iid->toTUID(raw);
        EXPECT_EQ(instance.mComponent->queryInterface(raw, reinterpret_cast<void**>(&part)), kResultOk);
        if (part != nullptr)
            part->release();
    }
    TUID controllerCid{};
    // No separate controller class exists: a host gets the controller by querying the component,
    // as Create does. This answer tells it so.
    EXPECT_EQ(instance.mComponent->getControllerClassId(controllerCid), kNotImplemented);
    // A host that gives only the process context fields asked for gives the
    // tempo, the transport and the musical position the engines read.
    IProcessContextRequirements* requirements = nullptr;
    ASSERT_EQ(
        instance.mComponent->queryInterface(IProcessContextRequirements::iid, reinterpret_cast<void**>(&requirements)),
        kResultOk);
    const uint32 needed = IProcessContextRequirements::kNeedTempo | IProcessContextRequirements::kNeedTransportState |
                          IProcessContextRequirements::kNeedProjectTimeMusic;
    // Masked, so that further requirement flags may be set without failing the test.
    EXPECT_EQ(requirements->getProcessContextRequirements() & needed, needed);
    requirements->release();

    HostApplication host("Test Host");
    // The demo engine plays the note.
    EXPECT_GT(RunLifecycle(instance, host), 0.001f);
    Release(instance);
    factory->release();
}

// Unit 0 is the root; unit 1 lies below it and carries the only program list, with 128 entries.
// The test also goes through the extra controller calls and repeated initialising.
TEST_F(BundleTest, UnitsAndProgramList)
{
    IPluginFactory* factory = sModule->mGetFactory();
    Instance instance = Create(factory);
    HostApplication host("Test Host");
    ASSERT_EQ(instance.mComponent->initialize(&host), kResultOk);
    IUnitInfo* units = nullptr;
    ASSERT_EQ(instance.mComponent->queryInterface(IUnitInfo::iid, reinterpret_cast<void**>(&units)), kResultOk);
    ASSERT_EQ(units->getUnitCount(), 2);
    UnitInfo unit{};
    ASSERT_EQ(units->getUnitInfo(1, unit), kResultTrue);
    EXPECT_EQ(ToAscii(unit.name, 128), "Program");
    EXPECT_EQ(unit.parentUnitId, 0);
    EXPECT_EQ(unit.programListId, 0);
    ASSERT_EQ(units->getProgramListCount(), 1);
    ProgramListInfo list{};
    ASSERT_EQ(units->getProgramListInfo(0, list), kResultTrue);
    EXPECT_EQ(ToAscii(list.name, 128), "ProgramList");
    EXPECT_EQ(list.programCount, 128);
    String128 name{};
    ASSERT_EQ(units->getProgramName(0, 127, name), kResultTrue);
    // Program names count from one while the index counts from zero: index 127 is
    // "ProgramChange128".
    EXPECT_EQ(ToAscii(name, 128), "ProgramChange128");
    // Starts at a value the call should not return, so that the 1 checked below must have been
    // written by it.
    UnitID busUnit = -5;
    EXPECT_EQ(units->getUnitByBus(kAudio, kOutput, 0, 0, busUnit), kResultOk);
    EXPECT_EQ(busUnit, 1);

    IEditController2* controller2 = nullptr;
    ASSERT_EQ(instance.mComponent->queryInterface(IEditController2::iid, reinterpret_cast<void**>(&controller2)),
              kResultOk);
    // The argument means "only check": true asks whether the call is supported, false asks to
    // carry it out.
    EXPECT_EQ(controller2->openAboutBox(true), kResultOk);
    EXPECT_EQ(controller2->openAboutBox(false), kResultOk);
    EXPECT_EQ(controller2->openHelp(false), kResultFalse);
    EXPECT_EQ(controller2->setKnobMode(kLinearMode), kResultOk);
    controller2->release();
    units->release();

    // A second initialise under an ordinary host changes nothing.
    EXPECT_EQ(instance.mComponent->initialize(&host), kResultOk);
    // One terminate is enough after the two initialise calls above; they are not counted.
    EXPECT_EQ(instance.mComponent->terminate(), kResultOk);
    // After terminate the component initialises in full again.
    EXPECT_EQ(instance.mComponent->initialize(&host), kResultOk);
    EXPECT_EQ(instance.mComponent->terminate(), kResultOk);
    Release(instance);
    factory->release();
}

// Repeats the full lifecycle with one instance at a time, then keeps four initialised together.
// This exercises what instances share inside the bundle: it has to come back after the last one
// ends and survive while others still run.
TEST_F(BundleTest, ManyInstancesInARowAndSideBySide)
{
    IPluginFactory* factory = sModule->mGetFactory();
    HostApplication host("Test Host");
    for (int i = 0; i < 5; ++i)
    {
        Instance instance = Create(factory);
        ASSERT_NE(instance.mComponent, nullptr);
        EXPECT_GT(RunLifecycle(instance, host), 0.001f);
        Release(instance);
    }
    std::vector<Instance> instances;
    for (int i = 0; i < 4; ++i)
    {
        instances.push_back(Create(factory));
        ASSERT_EQ(instances.back().mComponent->initialize(&host), kResultOk);
    }
    // By reference, because Release clears the struct it is given.
    for (Instance& instance : instances)
    {
        EXPECT_EQ(instance.mComponent->terminate(), kResultOk);
        Release(instance);
    }
    factory->release();
}

// What the plug-in writes to standard error (its log, under the bundle's
// log configuration), while the object lives.
class PluginLogCapture
{
public:
    // Redirects std::cerr into mBuffer and keeps the former buffer. mBuffer has to be declared
    // before mOld, since members are initialised in that order and mOld's initialiser uses it.
    PluginLogCapture() : mOld(std::cerr.rdbuf(mBuffer.rdbuf())) {}
    // Runs before mBuffer is destroyed, so std::cerr never points at a dead buffer. Captures that
    // overlap have to end in the reverse order of their creation.
    ~PluginLogCapture() { std::cerr.rdbuf(mOld); }
    PluginLogCapture(const PluginLogCapture&) = delete;
    PluginLogCapture& operator=(const PluginLogCapture&) = delete;

    std::string Text() const { return mBuffer.str(); }
    // The log lines of a warning or a worse level.
    std::vector<std::string> Complaints() const
    {
        // The level is found by its padded column text, spaces included, so a change in the log's
        // layout would make this list stay empty. A line that holds two of the markers is listed
        // twice.
        std::vector<std::string> lines;
        std::istringstream in(mBuffer.str());
        for (std::string line; std::getline(in, line);)
            for (const char* level : {"| warning |", "| error   |", "| except  |", "| assert  |"})
                if (line.find(level) != std::string::npos)
                    lines.push_back(line);
        return lines;
    }

private:
    std::ostringstream mBuffer;
    std::streambuf* mOld;
};

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Takes components down in several orders and reads what the plug-in logs meanwhile.
TEST_F(BundleTest, TeardownIsSilent)
{
    IPluginFactory* factory = sModule->mGetFactory();
    HostApplication host("Test Host");
    // A host that terminates the component and then the controller (one
    // object here), a host that terminates once, and two instances side by
    // side taken down in the other order.
    struct Case
    {
        const char* name;
        int terminations;
    };
    for (const Case c : {Case{"terminated twice", 2}, Case{"terminated once", 1}})
    {
        SCOPED_TRACE(c.name);
        Instance instance = Create(factory);
        ASSERT_NE(instance.mComponent, nullptr);
        EXPECT_GT(RunLifecycle(instance, host), 0.001f);
        // Starts after RunLifecycle, so it covers only the extra terminate and the release, not
        // the playing before them.
        PluginLogCapture log;
        // RunLifecycle has already terminated once, so the count starts at 1: "terminated twice"
        // makes one more call here and "terminated once" makes none.
        for (int i = 1; i < c.terminations; ++i)
            EXPECT_EQ(instance.mComponent->terminate(), kResultOk);
        Release(instance);
        EXPECT_TRUE(log.Complaints().empty()) << Joined(log.Complaints());
        // Searched in the whole text, because a line below warning level would not be among the
        // complaints.
        EXPECT_EQ(log.Text().find("Param not found"), std::string::npos) << log.Text();
    }
    Instance first = Create(factory);
    Instance second = Create(factory);
    ASSERT_EQ(first.mComponent->initialize(&host), kResultOk);
    ASSERT_EQ(second.mComponent->initialize(&host), kResultOk);
    {
        // The inner scope ends the capture before the factory is released and gives std::cerr
        // back.
        PluginLogCapture log;
        EXPECT_EQ(first.mComponent->terminate(), kResultOk);
        EXPECT_EQ(second.mComponent->terminate(), kResultOk);
        // The second component is terminated twice and the first once, which joins both cases
        // above with two live instances.
        EXPECT_EQ(second.mComponent->terminate(), kResultOk);
        Release(second);
        Release(first);
        // The first one ending beside the second is the one line above a notice.
        const std::vector<std::string> complaints = log.Complaints();
        // ASSERT, because the next check reads the first element and the list may be empty.
        ASSERT_EQ(complaints.size(), 1u) << Joined(complaints);
        // The count is 1 because the second component is still initialised when the first one
        // ends.
        EXPECT_NE(complaints[0].find("| error   | JUCE shutdowned asked, still 1 running."), std::string::npos)
            << complaints[0];
    }
    factory->release();
}

// The demo editor as a host first asks for it: its build logs no warning
// (a page's slots registered once are looked up without complaining).
TEST_F(BundleTest, TheDemoEditorBuildsWithoutAWarning)
{
    IPluginFactory* factory = sModule->mGetFactory();
    Instance instance = Create(factory);
    HostApplication host("Test Host");
    ASSERT_EQ(instance.mComponent->initialize(&host), kResultOk);
    {
        PluginLogCapture log;
        // The caller owns the returned view. It is never attached to a window here: only its
        // creation, the platform query and its release are logged and checked.
        IPlugView* view = instance.mController->createView(ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
        view->release();
        EXPECT_TRUE(log.Complaints().empty()) << Joined(log.Complaints());
        EXPECT_EQ(log.Text().find("this slot has not been created"), std::string::npos) << log.Text();
    }
    EXPECT_EQ(instance.mComponent->terminate(), kResultOk);
    Release(instance);
    factory->release();
}

// Reads the parameter list, looks up a few entries by title and changes one of them.
TEST_F(BundleTest, ParametersAreListedWithNamesAndDefaults)
{
    IPluginFactory* factory = sModule->mGetFactory();
    Instance instance = Create(factory);
    HostApplication host("Test Host");
    // The list exists only between initialise and terminate; the same check is repeated after
    // terminate.
    EXPECT_EQ(instance.mController->getParameterCount(), 0);
    ASSERT_EQ(instance.mComponent->initialize(&host), kResultOk);
    const int32 count = instance.mController->getParameterCount();
    ASSERT_GT(count, 2);
    std::map<std::string, ParameterInfo> byName;
    for (int32 i = 0; i < count; ++i)
    {
        ParameterInfo info{};
        ASSERT_EQ(instance.mController->getParameterInfo(i, info), kResultOk);
        // Ids equal indexes. AudioThreadRunsWhileTheHostEdits relies on this when it uses numbers
        // below the count as ids.
        EXPECT_EQ(info.id, static_cast<ParamID>(i));
        // A macro takes its name as title: the first parameter of a title is kept.
        byName.emplace(ToAscii(info.title, 128), info);
    }
    ASSERT_EQ(byName.count("Pan"), 1u);
    EXPECT_DOUBLE_EQ(byName["Pan"].defaultNormalizedValue, 0.5);
    EXPECT_NEAR(instance.mController->getParamNormalized(byName["Pan"].id), 0.5, 1e-6);
    ASSERT_EQ(byName.count("Brightness"), 1u);
    EXPECT_NEAR(byName["Brightness"].defaultNormalizedValue, 0.6, 1e-6);
    EXPECT_EQ(byName.count("Breath Noise"), 1u);
    // Host edits of a parameter are kept.
    EXPECT_EQ(instance.mController->setParamNormalized(byName["Pan"].id, 0.25), kResultOk);
    // 0.25 differs from the default of 0.5, so this cannot pass on an untouched parameter. The
    // tolerance leaves room for storage in single precision.
    EXPECT_NEAR(instance.mController->getParamNormalized(byName["Pan"].id), 0.25, 1e-6);
    EXPECT_EQ(instance.mComponent->terminate(), kResultOk);
    EXPECT_EQ(instance.mController->getParameterCount(), 0);
    Release(instance);
    factory->release();
}

// The same calls under two kinds of host context, which differ in the answer to a second
// initialise: kResultFalse under the wrapper's name, kResultOk otherwise.
TEST_F(BundleTest, WrapperHostsAndHostsWithoutApplication)
{
    IPluginFactory* factory = sModule->mGetFactory();
    // Under the maker's wrapper a second initialise runs again and stops at
    // the host context the first one left.
    HostApplication wrapper("VST2 Wrapper");
    Instance instance = Create(factory);
    ASSERT_EQ(instance.mComponent->initialize(&wrapper), kResultOk);
    EXPECT_EQ(instance.mComponent->initialize(&wrapper), kResultFalse);
    EXPECT_EQ(instance.mComponent->terminate(), kResultOk);
    // Works again because terminate has dropped the context that stopped the second call.
    EXPECT_EQ(instance.mComponent->initialize(&wrapper), kResultOk);
    EXPECT_EQ(instance.mComponent->terminate(), kResultOk);
    Release(instance);

    // A context that offers nothing: an ordinary host without a name.
    MemoryStream nothing;
    Instance plain = Create(factory);
    ASSERT_EQ(plain.mComponent->initialize(&nothing), kResultOk);
    EXPECT_EQ(plain.mComponent->initialize(&nothing), kResultOk);
    EXPECT_GT(plain.mController->getParameterCount(), 0);
    EXPECT_EQ(plain.mComponent->terminate(), kResultOk);
    Release(plain);
    factory->release();
}

// One thread processes blocks while this one edits parameters, as a host's audio and main threads
// do.
TEST_F(BundleTest, AudioThreadRunsWhileTheHostEdits)
{
    IPluginFactory* factory = sModule->mGetFactory();
    Instance instance = Create(factory);
    HostApplication host("Test Host");
    ASSERT_EQ(instance.mComponent->initialize(&host), kResultOk);
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    instance.mProcessor->setBusArrangements(nullptr, 0, &stereo, 1);
    ProcessSetup setup{kRealtime, kSample32, 256, 48000.0};
    ASSERT_EQ(instance.mProcessor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(instance.mComponent->setActive(true), kResultOk);
    instance.mProcessor->setProcessing(true);
    const int32 count = instance.mController->getParameterCount();
    ASSERT_GT(count, 0);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    // The thread uses this function's locals by reference, so the function must not be left before
    // the join. An ASSERT that returned in between would also destroy a joinable thread, which
    // ends the program.
    std::thread audio([&] {
        std::vector<float> left(256), right(256);
        float* channels[2] = {left.data(), right.data()};
        AudioBusBuffers output{};
        output.numChannels = 2;
        output.channelBuffers32 = channels;
        int block = 0;
        // Runs until told to stop but for at least 50 blocks, so the check after the join holds
        // even when the edits finish first.
        while (!stop.load() || block < 50)
        {
            Veloran::WrapperLib::HostEventList events;
            if (block % 20 == 0)
                events.AddNote(true, 48 + block % 24, 0.7f, 0);
            // Ends the note begun ten blocks earlier, so the pitch is computed from block - 10.
            // The note from block 20 has pitch 48 + 20 = 68, and in block 30 this gives 48 + 20 =
            // 68 again.
            if (block % 20 == 10)
                events.AddNote(false, 48 + (block - 10) % 24, 0.0f, 5);
            Veloran::WrapperLib::HostParameterChanges changes;
            // Moves one parameter per block and goes round all ids, so automation and the edits of
            // the other thread meet on the same parameters. The second point lies at the middle of
            // the 256 frames.
            changes.Add(static_cast<ParamID>(block % count), {{0, 0.5}, {128, 0.25}});
            ProcessData data{};
            data.processMode = kRealtime;
            data.symbolicSampleSize = kSample32;
            data.numSamples = 256;
            data.numOutputs = 1;
            data.outputs = &output;
            data.inputEvents = &events;
            data.inputParameterChanges = &changes;
            if (instance.mProcessor->process(data) == kResultOk)
                ++blocks;
            ++block;
        }
    });
    // Some of the parameters browse the factory presets: a host edit made
    // while the preset they chose loads is refused (kResultFalse), so that it
    // cannot overwrite the loaded preset afterwards. Any other answer is a fault.
    int unexpected = 0;
    for (int i = 0; i < 300; ++i)
    {
        // 300 edits go round the ids with values from 0.0 to 0.9.
        const auto id = static_cast<ParamID>(i % count);
        const tresult result = instance.mController->setParamNormalized(id, (i % 10) / 10.0);
        if (result != kResultOk && result != kResultFalse)
            ++unexpected;
        (void)instance.mController->getParamNormalized(id);
    }
    stop = true;
    // From here on the audio thread is gone, so the component can be stopped and the counters read
    // without a race.
    audio.join();
    EXPECT_GE(blocks.load(), 50);
    EXPECT_EQ(unexpected, 0);
    instance.mProcessor->setProcessing(false);
    instance.mComponent->setActive(false);
    EXPECT_EQ(instance.mComponent->terminate(), kResultOk);
    Release(instance);
    factory->release();
}

// Sends blocks that are empty, too long, short of buffers or outside the initialised time. Each
// has to return kResultOk, and where samples are checked the output has to be zero.
TEST_F(BundleTest, BlocksTheEngineHostCannotTakeAreSilent)
{
    IPluginFactory* factory = sModule->mGetFactory();
    Instance instance = Create(factory);
    // Longer than the longest block below (4097) and filled with ones, so that a zero proves the
    // plug-in wrote it.
    std::vector<float> left(5000, 1.0f), right(5000, 1.0f);
    float* channels[2] = {left.data(), right.data()};
    float* missing[2] = {left.data(), nullptr};
    // Builds a bare block without events, parameter changes or process context. With outputs at 0
    // the bus pointer is null as well.
    auto run = [&](int32 samples, int32 outputs, float** buffers, int32 channelCount) {
        AudioBusBuffers output{};
        output.numChannels = channelCount;
        output.channelBuffers32 = buffers;
        ProcessData data{};
        data.symbolicSampleSize = kSample32;
        data.numSamples = samples;
        data.numOutputs = outputs;
        data.outputs = outputs > 0 ? &output : nullptr;
        return instance.mProcessor->process(data);
    };
    // Before initialize.
    EXPECT_EQ(run(512, 1, channels, 2), kResultOk);
    HostApplication host("Test Host");
    ASSERT_EQ(instance.mComponent->initialize(&host), kResultOk);
    ProcessSetup setup{kRealtime, kSample32, 4096, 48000.0};
    ASSERT_EQ(instance.mProcessor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(instance.mComponent->setActive(true), kResultOk);
    // The setup announced 4096 frames at most: 4096 is the longest regular block and 4097 the
    // first that is too long. No note is sent, so silence is expected for both.
    for (int32 samples : {0, 1, 4096, 4097})
    {
        // Refilled each time, or zeros from the round before would pass the check.
        std::fill(left.begin(), left.end(), 1.0f);
        EXPECT_EQ(run(samples, 1, channels, 2), kResultOk) << samples;
        if (samples > 0)
        {
            // The last frame shows that the whole length was written: for 4097 frames this is
            // index 4096. With 0 frames there is no last one, hence the condition.
            EXPECT_EQ(left[static_cast<std::size_t>(samples) - 1], 0.0f) << samples;
        }
    }
    // From here only the answer is checked: no output bus, no channel array, a null second
    // channel, and one channel where stereo was set up.
    EXPECT_EQ(run(512, 0, nullptr, 0), kResultOk);
    EXPECT_EQ(run(512, 1, nullptr, 2), kResultOk);
    EXPECT_EQ(run(512, 1, missing, 2), kResultOk);
    EXPECT_EQ(run(512, 1, channels, 1), kResultOk);
    instance.mComponent->setActive(false);
    EXPECT_EQ(instance.mComponent->terminate(), kResultOk);
    // After terminate.
    EXPECT_EQ(run(512, 1, channels, 2), kResultOk);
    Release(instance);
    factory->release();
}

// Both pointers name one object, so it does not matter through which of them a reference is
// released. The two calls make 2, addRef makes 3, and the releases count down 2, 1, 0; after that
// neither pointer may be used.
TEST_F(BundleTest, FactoryIsSharedUntilItsLastRelease)
{
    IPluginFactory* first = sModule->mGetFactory();
    IPluginFactory* second = sModule->mGetFactory();
    ASSERT_EQ(first, second);
    EXPECT_EQ(first->addRef(), 3u);
    EXPECT_EQ(first->release(), 2u);
    EXPECT_EQ(second->release(), 1u);
    EXPECT_EQ(first->release(), 0u);
    // Released by the host: the next call builds a working factory again.
    IPluginFactory* third = sModule->mGetFactory();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->countClasses(), 2);
    EXPECT_EQ(third->release(), 0u);
}

// The host offers a run loop, and the number of its timers shows whether the plug-in is attached
// to it.
TEST_F(BundleTest, HostRunLoopIsUsedWhileInitialised)
{
    IPluginFactory* factory = sModule->mGetFactory();
    HostRunLoop runLoop;
    HostApplication host("Loop Host", &runLoop);
    Instance instance = Create(factory);
    ASSERT_EQ(instance.mComponent->initialize(&host), kResultOk);
    EXPECT_EQ(runLoop.TimerCount(), 1u);
    // Moves the loop's clock on by 300 ms in three steps, so that the timer can fire while the
    // component is initialised.
    for (int i = 0; i < 3; ++i)
        runLoop.Advance(100.0);
    // A second component shares the one attachment.
    Instance other = Create(factory);
    ASSERT_EQ(other.mComponent->initialize(&host), kResultOk);
    EXPECT_EQ(runLoop.TimerCount(), 1u);
    EXPECT_EQ(other.mComponent->terminate(), kResultOk);
    // The first component is still initialised, so the timer has to stay; only the last terminate
    // below removes it.
    EXPECT_EQ(runLoop.TimerCount(), 1u);
    EXPECT_EQ(instance.mComponent->terminate(), kResultOk);
    EXPECT_TRUE(runLoop.TimerCount() == 0);
    Release(other);
    Release(instance);
    factory->release();
}

TEST_F(BundleTest, UnknownClassIsRefused)
{
    IPluginFactory* factory = sModule->mGetFactory();
    const TUID unknown = {'n', 'o', 't', 'h', 'i', 'n', 'g', 'h', 'e', 'r', 'e', '.', '.', '.', '.', '.'};
    // Starts as a non-null marker, so the null checked below proves that the refused call cleared
    // the pointer.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->createInstance(unknown, FUnknown::iid, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
    // The class is a known one here, so the refusal can only be about the missing place for the
    // result.
    EXPECT_EQ(factory->createInstance(kComponentCid, FUnknown::iid, nullptr), kInvalidArgument);
    factory->release();
}

// The module exports its entry points and nothing else.
TEST(BundleExports, OnlyTheEntryPoints)
{
    // -D reads the dynamic symbol table and --defined-only leaves out what the bundle imports. The
    // module path is a string literal joined in by the compiler, with quotes around it for the
    // shell in case it contains spaces.
    const std::string command = "nm -D --defined-only \"" VELORAN_MODULE_PATH "\"";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> names;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe) != nullptr)
    {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        // nm prints address, type and name, so the name is what follows the last space: a line
        // ending in "T main" gives "main".
        const auto space = text.rfind(' ');
        names.push_back(space == std::string::npos ? text : text.substr(space + 1));
    }
    // A non-zero status means nm could not be run or failed; the list is then not worth comparing.
    ASSERT_EQ(::pclose(pipe), 0);
    std::sort(names.begin(), names.end());
    // Has to be in the order std::sort gives, which compares bytes: capitals come before small
    // letters, so "VSTPluginMain" stands before "main". A newly exported symbol fails the test
    // until it is added here.
    const std::vector<std::string> expected{"GetPluginFactory", "ModuleEntry", "ModuleExit", "VSTPluginMain", "main"};
    EXPECT_EQ(names, expected);
}
} // namespace
