// A command-line host that loads the plug-in like a DAW does: through its
// VST 3 factory and then through its VST 2 entry. It plays a short phrase with
// automation, writes it to a WAV file, and checks that a state saved after the
// phrase and restored into a fresh instance renders the phrase again sample
// for sample.
//
//   veloran_host [--bundle PATH] [--out FILE.wav] [--vst2-out FILE.wav] [--list-params] [--notes-only]
//   veloran_host --editor [--bundle PATH] [--screenshot FILE.png] [--golden FILE.png] [--no-run-loop]
//                [--sizing-window] [--opengl yes|no] [--timing N]
//   veloran_host [--bundle PATH] [--no-run-loop] --idle-cpu SECONDS | --view-cycles N
//
// With --notes-only the phrase is the notes alone, at velocities that MIDI
// can carry (n/127), without the parameter edits and automation: what any
// host that sends only MIDI can play, for comparing renders across hosts.
//
// With --editor it opens the instrument's editor in an X11 window of its own
// instead (under xvfb-run without a display) while audio plays, automates
// "Cutoff", walks the editor through its sizes with its zoom keys (down to
// the smallest, up to the largest and back), writes the window's picture at
// each ("_small", "_100", "_125", "_150"), compares them with golden pictures
// and closes it; --no-run-loop offers the plug-in no run loop
// (it runs a message thread of its own); --sizing-window embeds it as a
// DAW's embedding widget does (the window sizes the editor's window to its
// own and refuses the editor's own requests); --opengl yes or no checks at
// each size that the editor draws through an OpenGL context of that size, or
// through none; --timing N also times N fresh instances from createView to
// their first painted frame.
//
// --idle-cpu S measures, audio running without notes, the host's and the X
// server's CPU over S seconds with the editor closed and then open and idle;
// --view-cycles N destroys and makes the view again N times with audio
// playing and prints the resident memory's growth per cycle.
//
// Exit status: 0 when both round trips render identically, 1 when a render
// differs, 2 when the plug-in cannot be loaded or driven.

#include "tools/hostkit/Vst3Host.h"
#include "tools/hostkit/WavFile.h"
#include "tools/veloran_host_editor.h"
#include "wrapperlib/src/VST2/Vst2Types.h"
#include "wrapperlib/src/VST3/testing/HostProcessData.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifndef VELORAN_DEFAULT_BUNDLE
#define VELORAN_DEFAULT_BUNDLE "corvanedorer_vst3.vst3"
#endif

namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using Veloran::HostKit::HostApplication;
using Veloran::HostKit::HostRunLoop;
using Veloran::HostKit::MemoryStream;
using Veloran::HostKit::RecordingComponentHandler;
namespace Vst2 = Veloran::WrapperLib::Vst2;

constexpr double kSampleRate = 48000.0;
constexpr int32 kBlockSize = 512;
constexpr int kChannels = 2;

struct Options
{
    std::string bundle = VELORAN_DEFAULT_BUNDLE;
    std::string out;
    std::string vst2Out;
    bool listParams = false;
    // A saved component state whose values the plug-in is asked for.
    std::string readState;
    bool notesOnly = false;
    bool editor = false;
    Veloran::HostTool::EditorOptions editorOptions;
};

// --- the phrase: notes in samples, one automated parameter ramp

struct Note
{
    int pitch;
    float velocity;
    int64 start;
    int64 length;
};

struct Phrase
{
    std::vector<Note> notes;
    int blocks = 0;
    bool notesOnly = false;
    double rampFrom = 0.2;
    double rampTo = 0.9;

    // The automation value at a sample of the phrase.
    double ValueAt(int64 sample) const
    {
        const double total = static_cast<double>(blocks) * kBlockSize;
        return rampFrom + (rampTo - rampFrom) * std::clamp(static_cast<double>(sample) / total, 0.0, 1.0);
    }
};

// A velocity as a MIDI note-on carries it: n/127 for the nearest n.
float MidiVelocity(float velocity)
{
    return static_cast<float>(std::clamp(static_cast<int>(velocity * 127.0f + 0.5f), 1, 127)) * (1.0f / 127.0f);
}

Phrase MakePhrase(bool notesOnly)
{
    Phrase phrase;
    phrase.notesOnly = notesOnly;
    const auto ms = [](double milliseconds) { return static_cast<int64>(milliseconds * kSampleRate / 1000.0); };
    // A rising arpeggio, then a held chord; the last note-off leaves room for
    // the release.
    const int arpeggio[] = {60, 64, 67, 72, 67, 64};
    for (int i = 0; i < 6; ++i)
        phrase.notes.push_back({arpeggio[i], 0.8f - 0.05f * static_cast<float>(i), ms(20 + 250 * i), ms(230)});
    for (int pitch : {55, 60, 64, 67})
        phrase.notes.push_back({pitch, 0.7f, ms(1550), ms(700)});
    phrase.blocks = static_cast<int>((ms(1550 + 700 + 500) + kBlockSize - 1) / kBlockSize);
    if (notesOnly)
        for (Note& note : phrase.notes)
            note.velocity = MidiVelocity(note.velocity);
    return phrase;
}

struct NoteEvent
{
    bool on;
    int pitch;
    float velocity;
    int32 offset;
};

std::vector<NoteEvent> EventsOfBlock(const Phrase& phrase, int block)
{
    const int64 begin = static_cast<int64>(block) * kBlockSize;
    const int64 end = begin + kBlockSize;
    std::vector<NoteEvent> events;
    for (const Note& note : phrase.notes)
    {
        const int64 off = note.start + note.length;
        if (off >= begin && off < end)
            events.push_back({false, note.pitch, 0.0f, static_cast<int32>(off - begin)});
        if (note.start >= begin && note.start < end)
            events.push_back({true, note.pitch, note.velocity, static_cast<int32>(note.start - begin)});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const NoteEvent& a, const NoteEvent& b) { return a.offset < b.offset; });
    return events;
}

// --- renders

struct Render
{
    std::vector<std::vector<float>> channels = std::vector<std::vector<float>>(kChannels);
    int blocks = 0;

    float Peak() const
    {
        float peak = 0.0f;
        for (const auto& channel : channels)
            for (float s : channel)
                peak = std::max(peak, std::fabs(s));
        return peak;
    }
    double Rms() const
    {
        double sum = 0.0;
        std::size_t count = 0;
        for (const auto& channel : channels)
        {
            for (float s : channel)
                sum += static_cast<double>(s) * s;
            count += channel.size();
        }
        return count > 0 ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
    }
};

void PrintRender(const char* what, const Render& render)
{
    std::printf("%s: %d blocks of %d frames at %.0f Hz, peak %.4f, RMS %.5f\n", what, render.blocks, kBlockSize,
                kSampleRate, static_cast<double>(render.Peak()), render.Rms());
}

// True when both renders hold the same samples; otherwise says where they part.
bool SameRender(const char* what, const Render& a, const Render& b)
{
    for (int c = 0; c < kChannels; ++c)
    {
        const auto& x = a.channels[static_cast<std::size_t>(c)];
        const auto& y = b.channels[static_cast<std::size_t>(c)];
        if (x.size() != y.size())
        {
            std::printf("%s: renders differ in length (%zu, %zu)\n", what, x.size(), y.size());
            return false;
        }
        for (std::size_t i = 0; i < x.size(); ++i)
            if (std::memcmp(&x[i], &y[i], sizeof(float)) != 0)
            {
                float largest = 0.0f;
                for (std::size_t j = i; j < x.size(); ++j)
                    largest = std::max(largest, std::fabs(x[j] - y[j]));
                std::printf("%s: renders differ from frame %zu of channel %d (%.6f against %.6f, largest "
                            "difference %.6f)\n",
                            what, i, c, static_cast<double>(x[i]), static_cast<double>(y[i]),
                            static_cast<double>(largest));
                return false;
            }
    }
    std::printf("%s: the two renders are identical (%zu frames)\n", what, a.channels[0].size());
    return true;
}

bool WriteRender(const std::string& path, const Render& render)
{
    if (path.empty())
        return true;
    std::string error;
    if (!Veloran::HostKit::WriteWavFloat(path, render.channels, static_cast<int>(kSampleRate), error))
    {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}

// A host edit made before the phrase, carried by the saved state.
struct SetupEdit
{
    std::string name;
    double value;
};
// "Level" at -36.5 dB: a reload that plays it at its default is that much louder.
const SetupEdit kSetupEdits[] = {{"Pan", 0.35},          {"Filter Resonance", 0.45}, {"Resonance", 0.45},
                                 {"Vibrato Depth", 0.6}, {"Level", 0.212963},        {"Vibrato Style", 0.0}};
// The automated parameter: the first of these names the plug-in has.
const char* const kAutomationNames[] = {"Filter Cutoff", "Cutoff", "Brightness", "Volume", "Level"};

// --- VST 3

struct Vst3Instance
{
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;

    bool Create(IPluginFactory& factory, const TUID cid)
    {
        if (factory.createInstance(cid, IComponent::iid, reinterpret_cast<void**>(&component)) != kResultOk ||
            component == nullptr)
            return false;
        if (component->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processor)) != kResultOk)
            processor = nullptr;
        // A single-component effect answers the controller itself; otherwise
        // the host would create the controller class the component names.
        if (component->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controller)) != kResultOk)
            controller = nullptr;
        return processor != nullptr && controller != nullptr;
    }
    void Release()
    {
        if (controller != nullptr)
            controller->release();
        if (processor != nullptr)
            processor->release();
        if (component != nullptr)
            component->release();
        *this = Vst3Instance{};
    }
};

struct ParamEntry
{
    ParamID id;
    std::string title;
    double defaultValue;
    int32 flags;
    int32 steps;
};

std::vector<ParamEntry> ListParameters(IEditController& controller)
{
    std::vector<ParamEntry> list;
    const int32 count = controller.getParameterCount();
    for (int32 i = 0; i < count; ++i)
    {
        ParameterInfo info{};
        if (controller.getParameterInfo(i, info) != kResultOk)
            continue;
        list.push_back({info.id, Veloran::HostKit::ToUtf8(info.title, 128), info.defaultNormalizedValue, info.flags,
                        info.stepCount});
    }
    return list;
}

std::optional<ParamEntry> FindWritable(const std::vector<ParamEntry>& list, const std::string& title)
{
    for (const ParamEntry& entry : list)
        if (entry.title == title && (entry.flags & ParameterInfo::kIsReadOnly) == 0 &&
            (entry.flags & ParameterInfo::kIsProgramChange) == 0)
            return entry;
    return std::nullopt;
}

bool Prepare(Vst3Instance& instance)
{
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    instance.component->activateBus(kAudio, kOutput, 0, true);
    instance.component->activateBus(kEvent, kInput, 0, true);
    if (instance.processor->setBusArrangements(nullptr, 0, &stereo, 1) != kResultTrue)
        std::printf("note: the plug-in keeps its own bus arrangement\n");
    if (instance.processor->canProcessSampleSize(kSample32) != kResultTrue)
        return false;
    ProcessSetup setup{kRealtime, kSample32, kBlockSize, kSampleRate};
    if (instance.processor->setupProcessing(setup) != kResultOk)
        return false;
    if (instance.component->setActive(true) != kResultOk)
        return false;
    instance.processor->setProcessing(true);
    return true;
}

void Unprepare(Vst3Instance& instance)
{
    instance.processor->setProcessing(false);
    instance.component->setActive(false);
}

// Plays the phrase; the run loop's clock moves with the rendered audio, so
// the plug-in's timers run at the same points of every render.
Render RenderVst3(Vst3Instance& instance, const Phrase& phrase, ParamID automated,
                  const std::vector<std::pair<ParamID, double>>& firstBlockChanges, HostRunLoop& runLoop)
{
    Render render;
    std::vector<float> left(kBlockSize), right(kBlockSize);
    float* buffers[kChannels] = {left.data(), right.data()};
    AudioBusBuffers output{};
    output.numChannels = kChannels;
    output.channelBuffers32 = buffers;
    ProcessContext transport{};
    transport.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid;
    transport.sampleRate = kSampleRate;
    transport.tempo = 120.0;
    for (int block = 0; block < phrase.blocks; ++block)
    {
        Veloran::WrapperLib::HostEventList events;
        for (const NoteEvent& e : EventsOfBlock(phrase, block))
            events.AddNote(e.on, e.pitch, e.velocity, e.offset);
        Veloran::WrapperLib::HostParameterChanges changes;
        const int64 start = static_cast<int64>(block) * kBlockSize;
        if (!phrase.notesOnly)
            changes.Add(automated,
                        {{0, phrase.ValueAt(start)}, {kBlockSize / 2, phrase.ValueAt(start + kBlockSize / 2)}});
        // The notes alone carry no edits, whatever the host gathered for the first block.
        if (block == 0 && !phrase.notesOnly)
            for (const auto& [id, value] : firstBlockChanges)
                changes.Add(id, {{0, value}});
        ProcessData data{};
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = kBlockSize;
        data.numOutputs = 1;
        data.outputs = &output;
        data.inputEvents = &events;
        data.inputParameterChanges = &changes;
        data.processContext = &transport;
        transport.projectTimeSamples = start;
        transport.projectTimeMusic = static_cast<double>(start) / kSampleRate * transport.tempo / 60.0;
        if (instance.processor->process(data) != kResultOk)
            std::printf("process refused block %d\n", block);
        render.channels[0].insert(render.channels[0].end(), left.begin(), left.end());
        render.channels[1].insert(render.channels[1].end(), right.begin(), right.end());
        ++render.blocks;
        runLoop.Advance(1000.0 * kBlockSize / kSampleRate);
    }
    return render;
}

// The values a DAW shows and saves of an instance: it starts from the
// defaults the parameters declare (as some DAWs do, the values read right
// after creation as others do) and follows only what the plug-in reports:
// its edits, and a full read again when it says its values changed.
class ShowingHandler final : public IComponentHandler
{
public:
    virtual ~ShowingHandler() = default;
    void Start(IEditController& controller, const std::vector<ParamEntry>& parameters, bool fromDefaults)
    {
        std::lock_guard lock(mMutex);
        mValues.clear();
        for (const ParamEntry& entry : parameters)
            mValues[entry.id] = fromDefaults ? entry.defaultValue : controller.getParamNormalized(entry.id);
    }
    // A host like Ardour: its controls, made from the declared defaults
    // some time after the instance, follow the plug-in's edits only; a
    // restart request refreshes nothing it shows or saves.
    void FollowEditsOnly() { mEditsOnly = true; }
    // The full read a restartComponent asked for, on the host's main thread.
    void Follow(IEditController& controller)
    {
        if (!mReread.exchange(false) || mEditsOnly)
            return;
        std::lock_guard lock(mMutex);
        for (auto& [id, value] : mValues)
            value = controller.getParamNormalized(id);
    }
    std::map<ParamID, double> Values() const
    {
        std::lock_guard lock(mMutex);
        return mValues;
    }
    tresult PLUGIN_API beginEdit(ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit(ParamID id, ParamValue value) override
    {
        std::lock_guard lock(mMutex);
        if (const auto found = mValues.find(id); found != mValues.end())
            found->second = value;
        return kResultOk;
    }
    tresult PLUGIN_API endEdit(ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent(int32 flags) override
    {
        if ((flags & kParamValuesChanged) != 0)
            mReread = true;
        return kResultOk;
    }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, IComponentHandler::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        {
            *obj = static_cast<IComponentHandler*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    mutable std::mutex mMutex;
    std::map<ParamID, double> mValues;
    std::atomic<bool> mReread{false};
    bool mEditsOnly = false;
};

// The parameters whose shown values differ from what the controller holds
// (at most a few named), or "".
std::string ShownDifferences(const std::map<ParamID, double>& shown, IEditController& controller,
                             const std::vector<ParamEntry>& parameters)
{
    std::string text;
    int count = 0;
    for (const ParamEntry& entry : parameters)
    {
        if ((entry.flags & ParameterInfo::kIsReadOnly) != 0)
            continue;
        const double held = controller.getParamNormalized(entry.id);
        const auto found = shown.find(entry.id);
        if (found == shown.end() || std::fabs(found->second - held) <= 1e-6)
            continue;
        if (count++ < 8)
            text += "\"" + entry.title + "\" shown " + std::to_string(found->second) + " holds " +
                    std::to_string(held) + "; ";
    }
    return count == 0 ? std::string() : std::to_string(count) + " differ: " + text;
}

// A session made with nothing edited, saved and opened again, as a DAW
// does it: the instance is created, the host reads its parameters (from
// the declared defaults and from the controller), lets it run and saves its
// state and the values it shows. What the host shows must be what the
// instance holds and plays; the reopened session (the saved values sent
// again, then the state restored) must hold and play the same.
int CheckUneditedSession(IPluginFactory& factory, const TUID cid, HostApplication& host, HostRunLoop& runLoop)
{
    const Phrase phrase = MakePhrase(true);
    int status = 0;
    std::map<ParamID, double> saved;
    MemoryStream state;
    Render firstRender;
    enum class Showing
    {
        FromDefaults,
        ReadAfterCreation,
        EditsOnly,
    };
    for (const Showing showing : {Showing::FromDefaults, Showing::ReadAfterCreation, Showing::EditsOnly})
    {
        const bool fromDefaults = showing != Showing::ReadAfterCreation;
        const char* what = showing == Showing::FromDefaults ? "unedited session, host starting from the defaults"
                           : showing == Showing::EditsOnly
                               ? "unedited session, host following edits only, its controls made late"
                               : "unedited session, host reading after creation";
        Vst3Instance first;
        ShowingHandler handler;
        if (!first.Create(factory, cid) || first.component->initialize(&host) != kResultOk)
        {
            first.Release();
            return 2;
        }
        first.controller->setComponentHandler(&handler);
        const std::vector<ParamEntry> parameters = ListParameters(*first.controller);
        if (showing == Showing::EditsOnly)
        {
            // What the plug-in says before the host has its controls is lost;
            // they are made from the defaults, then the instance is activated.
            for (int turn = 0; turn < 10; ++turn)
                runLoop.Advance(10.0);
            handler.FollowEditsOnly();
        }
        handler.Start(*first.controller, parameters, fromDefaults);
        const bool prepared = showing == Showing::EditsOnly && Prepare(first);
        if (showing == Showing::EditsOnly && !prepared)
            status = 2;
        // The DAW's main loop turns a while before the user saves.
        for (int turn = 0; turn < 50; ++turn)
        {
            runLoop.Advance(10.0);
            handler.Follow(*first.controller);
        }
        const std::string differing = ShownDifferences(handler.Values(), *first.controller, parameters);
        if (!differing.empty())
        {
            std::printf("%s: the host shows other values than the plug-in holds: %s\n", what, differing.c_str());
            status = 1;
        }
        if (prepared)
            Unprepare(first);
        if (showing == Showing::FromDefaults)
        {
            saved = handler.Values();
            if (first.component->getState(&state) != kResultOk || !Prepare(first))
                status = 2;
            else
            {
                firstRender = RenderVst3(first, phrase, kNoParamId, {}, runLoop);
                Unprepare(first);
            }
        }
        first.controller->setComponentHandler(nullptr);
        first.component->terminate();
        first.Release();
    }
    if (status != 0)
        return status;

    // Reopened: the host sends the values it saved, then restores the state.
    Vst3Instance second;
    ShowingHandler handler;
    if (!second.Create(factory, cid) || second.component->initialize(&host) != kResultOk)
    {
        second.Release();
        return 2;
    }
    second.controller->setComponentHandler(&handler);
    const std::vector<ParamEntry> parameters = ListParameters(*second.controller);
    for (const ParamEntry& entry : parameters)
        if (const auto found = saved.find(entry.id);
            found != saved.end() && (entry.flags & (ParameterInfo::kIsReadOnly | ParameterInfo::kIsProgramChange)) == 0)
            second.controller->setParamNormalized(entry.id, found->second);
    state.Rewind();
    if (second.component->setState(&state) != kResultOk)
        status = 2;
    handler.Start(*second.controller, parameters, false);
    for (int turn = 0; turn < 50; ++turn)
    {
        runLoop.Advance(10.0);
        handler.Follow(*second.controller);
    }
    std::string differing;
    for (const ParamEntry& entry : parameters)
    {
        if ((entry.flags & ParameterInfo::kIsReadOnly) != 0)
            continue;
        const double held = second.controller->getParamNormalized(entry.id);
        const auto found = saved.find(entry.id);
        if (found != saved.end() && std::fabs(found->second - held) > 1e-6 && differing.size() < 400)
            differing +=
                "\"" + entry.title + "\" " + std::to_string(held) + " (saved " + std::to_string(found->second) + "); ";
    }
    if (!differing.empty())
    {
        std::printf("unedited session reopened: parameters differ from the saved values: %s\n", differing.c_str());
        status = 1;
    }
    if (status == 0 && Prepare(second))
    {
        const Render secondRender = RenderVst3(second, phrase, kNoParamId, {}, runLoop);
        Unprepare(second);
        PrintRender("unedited session reopened", secondRender);
        if (firstRender.Peak() <= 0.0f || !SameRender("unedited session reopened", firstRender, secondRender))
            status = 1;
    }
    second.controller->setComponentHandler(nullptr);
    second.component->terminate();
    second.Release();
    if (status == 0)
        std::printf("unedited session: the host shows and saves what the plug-in plays, and it comes back\n");
    return status;
}

// The values the plug-in plays once the state is set, one line each:
// id, normalised value, plain value, title.
int ReadState(Veloran::HostKit::PluginModule& module, const std::string& path)
{
    IPluginFactory* factory = module.Factory();
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (factory == nullptr || bytes.empty())
    {
        std::fprintf(stderr, "cannot read the state %s\n", path.c_str());
        return 2;
    }
    TUID cid{};
    const bool found = Veloran::HostKit::FindInstrumentClass(*factory, cid);
    HostRunLoop runLoop;
    HostApplication host("Veloran Host", &runLoop);
    RecordingComponentHandler handler;
    Vst3Instance instance;
    if (!found || !instance.Create(*factory, cid) || instance.component->initialize(&host) != kResultOk)
    {
        std::fprintf(stderr, "cannot create and initialise the instrument\n");
        instance.Release();
        return 2;
    }
    instance.controller->setComponentHandler(&handler);
    MemoryStream state(bytes);
    int status = 0;
    if (instance.component->setState(&state) != kResultOk)
    {
        std::fprintf(stderr, "the plug-in refused the state\n");
        status = 2;
    }
    for (int turn = 0; turn < 10; ++turn)
        runLoop.Advance(10.0);
    for (const ParamEntry& entry : ListParameters(*instance.controller))
    {
        const double value = instance.controller->getParamNormalized(entry.id);
        std::printf("%u\t%.9g\t%.9g\t%s\n", entry.id, value,
                    instance.controller->normalizedParamToPlain(entry.id, value), entry.title.c_str());
    }
    instance.controller->setComponentHandler(nullptr);
    instance.component->terminate();
    instance.Release();
    return status;
}

int RunVst3(Veloran::HostKit::PluginModule& module, const Options& options)
{
    IPluginFactory* factory = module.Factory();
    if (factory == nullptr)
    {
        std::fprintf(stderr, "the module has no plug-in factory\n");
        return 2;
    }
    PFactoryInfo factoryInfo{};
    factory->getFactoryInfo(&factoryInfo);
    std::printf("factory: vendor \"%s\", url \"%s\", %d classes\n", factoryInfo.vendor, factoryInfo.url,
                factory->countClasses());
    IPluginFactory2* factory2 = nullptr;
    factory->queryInterface(IPluginFactory2::iid, reinterpret_cast<void**>(&factory2));
    TUID instrumentCid{};
    bool found = false;
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        PClassInfo2 info2{};
        PClassInfo info{};
        if (factory2 != nullptr && factory2->getClassInfo2(i, &info2) == kResultOk)
        {
            std::printf("  class %d: \"%s\" category \"%s\" subcategories \"%s\" version %s sdk %s\n", i, info2.name,
                        info2.category, info2.subCategories, info2.version, info2.sdkVersion);
            std::memcpy(info.cid, info2.cid, sizeof(TUID));
            std::memcpy(info.category, info2.category, sizeof(info.category));
        }
        else if (factory->getClassInfo(i, &info) == kResultOk)
            std::printf("  class %d: \"%s\" category \"%s\"\n", i, info.name, info.category);
        else
            continue;
        if (!found && std::strcmp(info.category, kVstAudioEffectClass) == 0)
        {
            std::memcpy(instrumentCid, info.cid, sizeof(TUID));
            found = true;
        }
    }
    if (factory2 != nullptr)
        factory2->release();
    if (!found)
    {
        std::fprintf(stderr, "no \"%s\" among the factory's classes\n", kVstAudioEffectClass);
        factory->release();
        return 2;
    }

    HostRunLoop runLoop;
    HostApplication host("Veloran Host", &runLoop);
    RecordingComponentHandler handler;
    const Phrase phrase = MakePhrase(options.notesOnly);
    int status = CheckUneditedSession(*factory, instrumentCid, host, runLoop);
    if (status != 0)
    {
        factory->release();
        return status;
    }

    Vst3Instance first;
    if (!first.Create(*factory, instrumentCid) || first.component->initialize(&host) != kResultOk)
    {
        std::fprintf(stderr, "cannot create and initialise the instrument\n");
        first.Release();
        factory->release();
        return 2;
    }
    first.controller->setComponentHandler(&handler);
    std::printf("run loop: %zu timers, %zu event handlers registered\n", runLoop.TimerCount(), runLoop.HandlerCount());

    const std::vector<ParamEntry> parameters = ListParameters(*first.controller);
    std::printf("%zu parameters\n", parameters.size());
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (options.listParams || i < 24)
            std::printf("  %5u  %-32s default %.4f%s%s\n", parameters[i].id, parameters[i].title.c_str(),
                        parameters[i].defaultValue, parameters[i].steps > 0 ? " (stepped)" : "",
                        (parameters[i].flags & ParameterInfo::kIsReadOnly) ? " (read-only)" : "");
    if (!options.listParams && parameters.size() > 24)
        std::printf("  ... (--list-params lists them all)\n");

    std::optional<ParamEntry> automated;
    for (const char* name : kAutomationNames)
        if ((automated = FindWritable(parameters, name)))
            break;
    if (!automated)
    {
        std::fprintf(stderr, "none of the parameters to automate is there\n");
        first.component->terminate();
        first.Release();
        factory->release();
        return 2;
    }
    std::printf("automating \"%s\" (id %u) from %.2f to %.2f\n", automated->title.c_str(), automated->id,
                phrase.rampFrom, phrase.rampTo);
    std::vector<std::pair<ParamID, double>> setupChanges;
    for (const SetupEdit& edit : kSetupEdits)
    {
        if (options.notesOnly)
            break;
        const std::optional<ParamEntry> entry = FindWritable(parameters, edit.name);
        if (!entry || entry->id == automated->id ||
            std::any_of(setupChanges.begin(), setupChanges.end(), [&](const auto& c) { return c.first == entry->id; }))
            continue;
        // The host's knob: the controller's value, then the processor's in
        // the next block.
        first.controller->setParamNormalized(entry->id, edit.value);
        setupChanges.emplace_back(entry->id, edit.value);
        std::printf("host sets \"%s\" (id %u) to %.2f before the phrase\n", edit.name.c_str(), entry->id, edit.value);
    }

    if (!Prepare(first))
    {
        std::fprintf(stderr, "the instrument refuses 48 kHz, %d-frame stereo float processing\n", kBlockSize);
        first.component->terminate();
        first.Release();
        factory->release();
        return 2;
    }
    // The host hands its edits to the processor with the first block, and
    // what the plug-in reported it changed because of them as well.
    std::map<ParamID, double> firstBlock(setupChanges.begin(), setupChanges.end());
    for (const auto& [id, value] : handler.LastValues())
        if (id != automated->id)
            firstBlock[id] = value;
    const Render firstRender =
        RenderVst3(first, phrase, automated->id, {firstBlock.begin(), firstBlock.end()}, runLoop);
    Unprepare(first);
    PrintRender("VST 3 render", firstRender);
    std::printf("edits seen: %s\n", handler.Summary().c_str());
    std::printf("run loop: %llu timer calls, %llu event calls\n", static_cast<unsigned long long>(runLoop.TimerCalls()),
                static_cast<unsigned long long>(runLoop.EventCalls()));
    if (firstRender.Peak() <= 0.0f)
    {
        std::printf("the phrase rendered silence\n");
        status = 1;
    }
    if (!WriteRender(options.out, firstRender))
        status = 2;

    MemoryStream state;
    if (first.component->getState(&state) != kResultOk || state.Data().empty())
    {
        std::fprintf(stderr, "getState wrote nothing\n");
        status = 2;
    }
    std::printf("state: %zu bytes\n", state.Data().size());
    // What the host reads back of every parameter it can set.
    std::vector<std::pair<ParamID, double>> expected;
    for (const ParamEntry& entry : parameters)
        if ((entry.flags & ParameterInfo::kIsReadOnly) == 0)
            expected.emplace_back(entry.id, first.controller->getParamNormalized(entry.id));
    first.controller->setComponentHandler(nullptr);
    first.component->terminate();
    first.Release();

    // The state restored on the host's main thread, then as a DAW reopening
    // its session does it: the instance is created and its state restored at
    // once from the session's loading thread while the main thread runs the
    // loop, and the host sends its values again; the region plays right
    // after. Each time the values are back when setState returns and the
    // region plays as it did before the save.
    for (const bool fromLoadingThread : {false, true})
    {
        if (status != 0)
            break;
        const char* what = fromLoadingThread ? "VST 3 session reload" : "VST 3 state round trip";
        Vst3Instance second;
        RecordingComponentHandler secondHandler;
        if (!second.Create(*factory, instrumentCid) || second.component->initialize(&host) != kResultOk)
        {
            std::fprintf(stderr, "cannot create a second instance\n");
            status = 2;
            second.Release();
            break;
        }
        second.controller->setComponentHandler(&secondHandler);
        state.Rewind();
        tresult restoredResult = kResultFalse;
        std::string differing;
        const auto readBack = [&] {
            differing.clear();
            for (const auto& [id, value] : expected)
                if (std::fabs(second.controller->getParamNormalized(id) - value) > 1e-6 && differing.size() < 200)
                    differing += std::to_string(id) + " ";
        };
        if (!fromLoadingThread)
        {
            restoredResult = second.component->setState(&state);
            readBack();
        }
        else
        {
            std::atomic<bool> loaded{false};
            std::thread loading([&] {
                restoredResult = second.component->setState(&state);
                readBack();
                for (const auto& [id, value] : setupChanges)
                    second.controller->setParamNormalized(id, second.controller->getParamNormalized(id));
                loaded = true;
            });
            runLoop.RunUntil([&] { return loaded.load(); }, 60000);
            loading.join();
            // What the host sent again is applied on the main thread.
            runLoop.Advance(1.0);
        }
        if (restoredResult != kResultOk)
        {
            std::fprintf(stderr, "%s: setState refused the saved state\n", what);
            status = 2;
        }
        else if (!differing.empty())
        {
            std::printf("%s: right after setState, parameters %sdiffer from the saved values\n", what,
                        differing.c_str());
            status = 1;
        }
        if (status == 0 && !Prepare(second))
            status = 2;
        if (status == 0)
        {
            // A DAW hands its values to the processor again with the first
            // block of the reopened session.
            std::vector<std::pair<ParamID, double>> again;
            if (fromLoadingThread)
                again.assign(firstBlock.begin(), firstBlock.end());
            const Render secondRender = RenderVst3(second, phrase, automated->id, again, runLoop);
            Unprepare(second);
            PrintRender(what, secondRender);
            if (!SameRender(what, firstRender, secondRender))
                status = 1;
        }
        second.controller->setComponentHandler(nullptr);
        second.component->terminate();
        second.Release();
    }
    factory->release();
    std::printf("run loop after the instances: %zu timers, %zu event handlers\n", runLoop.TimerCount(),
                runLoop.HandlerCount());
    return status;
}

// --- VST 2

// What the host callback answers and counts. The plug-in calls back from its
// own message thread too, so the counts are atomic; the transport is read on
// the rendering thread only.
struct Vst2Host
{
    Vst2::VstTimeInfo time{};
    std::atomic<std::uint64_t> automations{0};
    std::atomic<std::uint64_t> begins{0};
    std::atomic<std::uint64_t> ends{0};
    std::atomic<std::uint64_t> other{0};

    void ResetCounts()
    {
        automations = 0;
        begins = 0;
        ends = 0;
        other = 0;
    }
};
Vst2Host gVst2Host;

Vst2::VstIntPtr Vst2HostCallback(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void* ptr,
                                 float)
{
    switch (opcode)
    {
    case Vst2::audioMasterVersion:
        return Vst2::kVstVersion;
    case Vst2::audioMasterAutomate:
        ++gVst2Host.automations;
        return 0;
    case Vst2::audioMasterBeginEdit:
        ++gVst2Host.begins;
        return 1;
    case Vst2::audioMasterEndEdit:
        ++gVst2Host.ends;
        return 1;
    case Vst2::audioMasterGetTime:
        return reinterpret_cast<Vst2::VstIntPtr>(&gVst2Host.time);
    case Vst2::audioMasterGetSampleRate:
        return static_cast<Vst2::VstIntPtr>(kSampleRate);
    case Vst2::audioMasterGetBlockSize:
        return kBlockSize;
    case Vst2::audioMasterGetCurrentProcessLevel:
        return 0;
    case Vst2::audioMasterGetVendorString:
        if (ptr != nullptr)
            std::snprintf(static_cast<char*>(ptr), Vst2::kVstMaxVendorStrLen, "%s", "Veloran");
        return 1;
    case Vst2::audioMasterGetProductString:
        if (ptr != nullptr)
            std::snprintf(static_cast<char*>(ptr), Vst2::kVstMaxProductStrLen, "%s", "Veloran Host");
        return 1;
    case Vst2::audioMasterGetVendorVersion:
        return 1;
    case Vst2::audioMasterCanDo:
    {
        const char* text = static_cast<const char*>(ptr);
        if (text == nullptr)
            return 0;
        for (const char* yes : {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo", "sizeWindow"})
            if (std::strcmp(text, yes) == 0)
                return 1;
        return 0;
    }
    default:
        ++gVst2Host.other;
        return 0;
    }
}

using Vst2Main = Vst2::AEffect* (*)(Vst2::HostCallback);

Vst2::VstIntPtr Dispatch(Vst2::AEffect* effect, Vst2::VstInt32 opcode, Vst2::VstInt32 index = 0,
                         Vst2::VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

Vst2::AEffect* OpenVst2(Vst2Main main)
{
    Vst2::AEffect* effect = main(&Vst2HostCallback);
    if (effect == nullptr || effect->magic != Vst2::kEffectMagic)
        return nullptr;
    Dispatch(effect, Vst2::effOpen);
    Dispatch(effect, Vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
    Dispatch(effect, Vst2::effSetBlockSize, 0, kBlockSize);
    Dispatch(effect, Vst2::effSetProcessPrecision, 0, Vst2::kVstProcessPrecision32);
    return effect;
}

std::string Vst2Text(Vst2::AEffect* effect, Vst2::VstInt32 opcode, Vst2::VstInt32 index = 0)
{
    // Hosts give more room than the format's limits; plug-ins overrun them.
    char text[256] = {};
    Dispatch(effect, opcode, index, 0, text);
    text[sizeof text - 1] = 0;
    return text;
}

// The events of one block, in the layout effProcessEvents reads.
struct Vst2Events
{
    Vst2::VstInt32 numEvents = 0;
    Vst2::VstIntPtr reserved = 0;
    Vst2::VstEvent* events[32] = {};
};
static_assert(offsetof(Vst2Events, events) == offsetof(Vst2::VstEvents, events));

Render RenderVst2(Vst2::AEffect* effect, const Phrase& phrase, Vst2::VstInt32 automated)
{
    Render render;
    std::vector<float> left(kBlockSize), right(kBlockSize);
    std::vector<float*> outputs(static_cast<std::size_t>(std::max(effect->numOutputs, kChannels)), nullptr);
    std::vector<std::vector<float>> extra;
    outputs[0] = left.data();
    outputs[1] = right.data();
    for (std::size_t c = kChannels; c < outputs.size(); ++c)
    {
        extra.emplace_back(kBlockSize);
        outputs[c] = extra.back().data();
    }
    std::vector<float> silence(kBlockSize, 0.0f);
    std::vector<float*> inputs(static_cast<std::size_t>(std::max(effect->numInputs, 1)), silence.data());
    gVst2Host.time = {};
    gVst2Host.time.sampleRate = kSampleRate;
    gVst2Host.time.tempo = 120.0;
    gVst2Host.time.timeSigNumerator = 4;
    gVst2Host.time.timeSigDenominator = 4;
    gVst2Host.time.flags =
        Vst2::kVstTransportPlaying | Vst2::kVstTempoValid | Vst2::kVstPpqPosValid | Vst2::kVstTimeSigValid;
    for (int block = 0; block < phrase.blocks; ++block)
    {
        const int64 start = static_cast<int64>(block) * kBlockSize;
        gVst2Host.time.samplePos = static_cast<double>(start);
        gVst2Host.time.ppqPos = static_cast<double>(start) / kSampleRate * 2.0;
        // VST 2 automation: the host sets the value before the block.
        if (!phrase.notesOnly)
            effect->setParameter(effect, automated, static_cast<float>(phrase.ValueAt(start)));

        std::vector<Vst2::VstMidiEvent> midi;
        for (const NoteEvent& e : EventsOfBlock(phrase, block))
        {
            Vst2::VstMidiEvent m{};
            m.type = Vst2::kVstMidiType;
            m.byteSize = sizeof(Vst2::VstMidiEvent);
            m.deltaFrames = e.offset;
            m.midiData[0] = static_cast<char>(e.on ? 0x90 : 0x80);
            m.midiData[1] = static_cast<char>(e.pitch);
            m.midiData[2] =
                static_cast<char>(e.on ? std::clamp(static_cast<int>(e.velocity * 127.0f + 0.5f), 1, 127) : 0);
            midi.push_back(m);
        }
        Vst2Events events;
        events.numEvents = static_cast<Vst2::VstInt32>(std::min<std::size_t>(midi.size(), 32));
        for (Vst2::VstInt32 i = 0; i < events.numEvents; ++i)
            events.events[i] = reinterpret_cast<Vst2::VstEvent*>(&midi[static_cast<std::size_t>(i)]);
        if (events.numEvents > 0)
            Dispatch(effect, Vst2::effProcessEvents, 0, 0, &events);
        effect->processReplacing(effect, inputs.data(), outputs.data(), kBlockSize);
        render.channels[0].insert(render.channels[0].end(), left.begin(), left.end());
        render.channels[1].insert(render.channels[1].end(), right.begin(), right.end());
        ++render.blocks;
    }
    return render;
}

int RunVst2(Veloran::HostKit::PluginModule& module, const Options& options)
{
    auto main = reinterpret_cast<Vst2Main>(module.Symbol("VSTPluginMain"));
    if (main == nullptr)
        main = reinterpret_cast<Vst2Main>(module.Symbol("main"));
    if (main == nullptr)
    {
        std::fprintf(stderr, "the module has no VST 2 entry\n");
        return 2;
    }
    const Phrase phrase = MakePhrase(options.notesOnly);
    Vst2::AEffect* first = OpenVst2(main);
    if (first == nullptr)
    {
        std::fprintf(stderr, "the VST 2 entry gave no effect\n");
        return 2;
    }
    std::printf("VST 2 effect \"%s\" by \"%s\", unique id 0x%08X, version %d, %d parameters, %d programs, %d "
                "outputs%s%s\n",
                Vst2Text(first, Vst2::effGetEffectName).c_str(), Vst2Text(first, Vst2::effGetVendorString).c_str(),
                static_cast<unsigned>(first->uniqueID), first->version, first->numParams, first->numPrograms,
                first->numOutputs, (first->flags & Vst2::effFlagsIsSynth) ? ", synth" : "",
                (first->flags & Vst2::effFlagsProgramChunks) ? ", chunks" : "");
    if ((first->flags & Vst2::effFlagsCanReplacing) == 0 || first->processReplacing == nullptr ||
        first->numOutputs < kChannels)
    {
        std::fprintf(stderr, "the effect cannot render stereo in place\n");
        Dispatch(first, Vst2::effClose);
        return 2;
    }

    std::vector<std::string> names;
    for (Vst2::VstInt32 i = 0; i < first->numParams; ++i)
        names.push_back(Vst2Text(first, Vst2::effGetParamName, i));
    const auto indexOf = [&](const std::string& name) -> Vst2::VstInt32 {
        const auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? -1 : static_cast<Vst2::VstInt32>(it - names.begin());
    };
    Vst2::VstInt32 automated = -1;
    for (const char* name : kAutomationNames)
        if ((automated = indexOf(name)) >= 0)
            break;
    if (automated < 0)
    {
        std::fprintf(stderr, "none of the parameters to automate is there\n");
        Dispatch(first, Vst2::effClose);
        return 2;
    }
    std::printf("VST 2 automating \"%s\" (index %d)\n", names[static_cast<std::size_t>(automated)].c_str(), automated);
    std::vector<Vst2::VstInt32> edited;
    for (const SetupEdit& edit : kSetupEdits)
    {
        if (options.notesOnly)
            break;
        const Vst2::VstInt32 index = indexOf(edit.name);
        if (index < 0 || index == automated || std::find(edited.begin(), edited.end(), index) != edited.end())
            continue;
        first->setParameter(first, index, static_cast<float>(edit.value));
        edited.push_back(index);
    }

    gVst2Host.ResetCounts();
    Dispatch(first, Vst2::effMainsChanged, 0, 1);
    Dispatch(first, Vst2::effStartProcess);
    const Render firstRender = RenderVst2(first, phrase, automated);
    Dispatch(first, Vst2::effStopProcess);
    Dispatch(first, Vst2::effMainsChanged, 0, 0);
    PrintRender("VST 2 render", firstRender);
    std::printf("VST 2 host calls: automate %llu, begin edit %llu, end edit %llu\n",
                static_cast<unsigned long long>(gVst2Host.automations.load()),
                static_cast<unsigned long long>(gVst2Host.begins.load()),
                static_cast<unsigned long long>(gVst2Host.ends.load()));
    int status = firstRender.Peak() > 0.0f ? 0 : 1;
    if (status != 0)
        std::printf("the VST 2 phrase rendered silence\n");
    if (!WriteRender(options.vst2Out, firstRender))
        status = 2;

    void* chunkData = nullptr;
    const Vst2::VstIntPtr chunkSize = Dispatch(first, Vst2::effGetChunk, 0, 0, &chunkData);
    std::vector<char> chunk;
    if (chunkSize > 0 && chunkData != nullptr)
        chunk.assign(static_cast<char*>(chunkData), static_cast<char*>(chunkData) + chunkSize);
    std::printf("VST 2 chunk: %zu bytes\n", chunk.size());
    std::vector<std::pair<Vst2::VstInt32, float>> expected;
    for (Vst2::VstInt32 index : edited)
        expected.emplace_back(index, first->getParameter(first, index));
    expected.emplace_back(automated, first->getParameter(first, automated));
    Dispatch(first, Vst2::effClose);
    if (chunk.empty())
    {
        std::fprintf(stderr, "effGetChunk gave nothing\n");
        return 2;
    }
    if (status != 0)
        return status;

    Vst2::AEffect* second = OpenVst2(main);
    if (second == nullptr)
        return 2;
    if (Dispatch(second, Vst2::effSetChunk, 0, static_cast<Vst2::VstIntPtr>(chunk.size()), chunk.data()) != 1)
    {
        std::fprintf(stderr, "effSetChunk refused the chunk\n");
        Dispatch(second, Vst2::effClose);
        return 2;
    }
    // The chunk is applied before effSetChunk returns.
    const bool restored = std::all_of(expected.begin(), expected.end(), [&](const auto& e) {
        return std::fabs(second->getParameter(second, e.first) - e.second) < 1e-6f;
    });
    if (!restored)
    {
        std::printf("the VST 2 chunk did not bring the saved values back\n");
        Dispatch(second, Vst2::effClose);
        return 1;
    }
    Dispatch(second, Vst2::effMainsChanged, 0, 1);
    Dispatch(second, Vst2::effStartProcess);
    const Render secondRender = RenderVst2(second, phrase, automated);
    Dispatch(second, Vst2::effStopProcess);
    Dispatch(second, Vst2::effMainsChanged, 0, 0);
    PrintRender("VST 2 render after the chunk round trip", secondRender);
    if (!SameRender("VST 2 chunk round trip", firstRender, secondRender))
        status = 1;
    Dispatch(second, Vst2::effClose);
    return status;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const auto value = [&](std::string& target) {
            if (i + 1 >= argc)
                return false;
            target = argv[++i];
            return true;
        };
        if (arg == "--bundle" && value(options.bundle))
            continue;
        if (arg == "--out" && value(options.out))
            continue;
        if (arg == "--vst2-out" && value(options.vst2Out))
            continue;
        if (arg == "--read-state" && value(options.readState))
            continue;
        if (arg == "--list-params")
        {
            options.listParams = true;
            continue;
        }
        if (arg == "--notes-only")
        {
            options.notesOnly = true;
            continue;
        }
        if (arg == "--editor")
        {
            options.editor = true;
            continue;
        }
        if (arg == "--no-run-loop")
        {
            options.editorOptions.mRunLoop = false;
            continue;
        }
        if (arg == "--sizing-window")
        {
            options.editorOptions.mSizingWindow = true;
            continue;
        }
        if (std::string drawn; arg == "--opengl" && value(drawn) && (drawn == "yes" || drawn == "no"))
        {
            options.editorOptions.mOpenGL = drawn == "yes" ? 1 : 0;
            continue;
        }
        if (arg == "--screenshot" && value(options.editorOptions.mScreenshot))
            continue;
        if (arg == "--golden" && value(options.editorOptions.mGolden))
            continue;
        std::string count;
        if (arg == "--timing" && value(count))
        {
            options.editorOptions.mTimingRuns = std::clamp(std::atoi(count.c_str()), 0, 1000);
            continue;
        }
        if (arg == "--idle-cpu" && value(count))
        {
            options.editor = true;
            options.editorOptions.mIdleCpuSeconds = std::clamp(std::atoi(count.c_str()), 1, 3600);
            continue;
        }
        if (arg == "--view-cycles" && value(count))
        {
            options.editor = true;
            options.editorOptions.mViewCycles = std::clamp(std::atoi(count.c_str()), 1, 100000);
            continue;
        }
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    // Lines reach a log at once, also from a run that a test's timeout ends.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options options;
    if (!ParseOptions(argc, argv, options))
    {
        std::fprintf(stderr,
                     "usage: %s [--bundle PATH] [--out FILE.wav] [--vst2-out FILE.wav] [--list-params] [--notes-only]\n"
                     "       %s --editor [--bundle PATH] [--screenshot FILE.png] [--golden FILE.png] [--no-run-loop] "
                     "[--sizing-window] [--opengl yes|no] [--timing N]\n"
                     "       %s [--bundle PATH] [--no-run-loop] --idle-cpu SECONDS | --view-cycles N\n"
                     "       %s [--bundle PATH] --read-state FILE\n",
                     argv[0], argv[0], argv[0], argv[0]);
        return 2;
    }
    const std::string library = Veloran::HostKit::ModuleFileOfBundle(options.bundle);
    std::printf("loading %s\n", library.c_str());
    int status = 0;
    {
        Veloran::HostKit::PluginModule module(library);
        if (!module.IsLoaded())
        {
            std::fprintf(stderr, "cannot load the plug-in: %s\n", module.Error().c_str());
            return 2;
        }
        if (!module.Enter())
        {
            std::fprintf(stderr, "ModuleEntry is missing or refused\n");
            return 2;
        }
        if (!options.readState.empty())
        {
            status = ReadState(module, options.readState);
            module.Exit();
            return status;
        }
        if (options.editor)
            status = Veloran::HostTool::RunEditor(module, options.editorOptions);
        else
            status = RunVst3(module, options);
        if (status != 2 && !options.editor)
        {
            const int vst2 = RunVst2(module, options);
            status = std::max(status, vst2);
        }
        module.Exit();
    }
    if (status == 0)
        std::printf("done\n");
    else
        std::printf("FAILED (%d)\n", status);
    return status;
}
