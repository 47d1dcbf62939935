// Plays an AAX host for the wrapper library: loads it, reads its
// description, creates an instance, lists its parameters, plays the demo
// phrase as MIDI packets in host blocks of a given length, writes the render,
// compares it sample for sample with a render of the same phrase by the
// command-line host, and checks that the instance's chunks bring a changed
// parameter back in a fresh instance.
//
//   vantrel_driver --wrapper PATH [--block N] [--reference FILE.wav] [--out FILE.wav]
//
// Exit status: 0 when every check passes, 1 when a render or a restored value
// differs, 2 when the wrapper cannot be loaded or driven.

#include "tools/hostkit/WavFile.h"
#include "vantrel/driver/AaxHost.h"
#include "vantrel/driver/DemoPhrase.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace VantrelDriver;

// Filled by ParseOptions. Empty reference or out means that step is left out; only wrapper must be
// given.
struct Options
{
    std::string wrapper;
    std::string reference;
    std::string out;
    int block = DemoPhrase::kHostBlock;
};

// Plays the whole phrase through one instance and returns its first two output channels joined end
// to end. The result has phrase.Frames() samples per channel whatever the block length, which is
// what lets a run with another --block be compared with the same reference.
std::vector<std::vector<float>> Render(AaxInstance& instance, const DemoPhrase& phrase, int block)
{
    std::vector<std::vector<float>> render(2);
    for (std::int64_t at = 0; at < phrase.Frames(); at += block)
    {
        // The last block is cut to what is left: the phrase has 132096 frames, so blocks of 1000
        // give 132 full ones and a last one of 96.
        const int length = static_cast<int>(std::min<std::int64_t>(block, phrase.Frames() - at));
        // Offsets count from the start of this block, so packets must be queued before the Process
        // call that covers them. The first note starts at frame 960; with blocks of 512 it falls
        // in the second block at offset 448.
        for (const PhrasePacket& p : phrase.PacketsOf(at, length))
            instance.QueueMidi(p.offset, p.status, p.pitch, p.velocity);
        instance.Process(length);
        for (int c = 0; c < 2; ++c)
            render[static_cast<std::size_t>(c)].insert(render[static_cast<std::size_t>(c)].end(),
                                                       instance.Output(c).begin(), instance.Output(c).begin() + length);
        // Run once per block, so that requests the plug-in posted meanwhile are answered as the
        // render goes on.
        instance.Idle();
    }
    return render;
}

// Largest absolute sample over all channels; an empty render gives 0, which main treats as
// silence.
float Peak(const std::vector<std::vector<float>>& render)
{
    float peak = 0.0f;
    for (const auto& channel : render)
        for (float s : channel)
            peak = std::max(peak, std::fabs(s));
    return peak;
}

// Compares the first two channels and stops at the first difference, which it prints. Further
// channels are ignored.
bool Same(const char* what, const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b)
{
    if (a.size() < 2 || b.size() < 2)
    {
        std::printf("%s: a render has fewer than two channels\n", what);
        return false;
    }
    for (std::size_t c = 0; c < 2; ++c)
    {
        if (a[c].size() != b[c].size())
        {
            std::printf("%s: lengths differ (%zu, %zu)\n", what, a[c].size(), b[c].size());
            return false;
        }
        // Bits are compared, not values: 0.0 and -0.0 count as different, and a difference too
        // small for the six printed decimals still fails.
        for (std::size_t i = 0; i < a[c].size(); ++i)
            if (std::memcmp(&a[c][i], &b[c][i], sizeof(float)) != 0)
            {
                std::printf("%s: renders differ from frame %zu of channel %zu (%.6f against %.6f)\n", what, i, c,
                            static_cast<double>(a[c][i]), static_cast<double>(b[c][i]));
                return false;
            }
    }
    std::printf("%s: identical (%zu frames)\n", what, a[0].size());
    return true;
}

// The plug-in applies a state on its own thread: wait until the value is there.
bool WaitFor(AaxInstance& instance, const std::string& id, double value)
{
    // At most 5000 turns with a pause of 1 ms each, so a value that never arrives is given up
    // after roughly five seconds or more.
    for (int i = 0; i < 5000; ++i)
    {
        // Idle comes before the read in each turn, since it is what lets the host side take in the
        // plug-in's requests.
        instance.Idle();
        if (std::fabs(instance.Value(id) - value) < 1e-6)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Each option takes a value, so a last argument standing alone is refused.
        if (i + 1 >= argc)
            return false;
        // Steps over the value, so the loop's own increment lands on the next option. A repeated
        // option keeps its last value.
        const std::string value = argv[++i];
        if (arg == "--wrapper")
            options.wrapper = value;
        else if (arg == "--reference")
            options.reference = value;
        else if (arg == "--out")
            options.out = value;
        else if (arg == "--block")
            options.block = std::atoi(value.c_str());
        else
            return false;
    }
    // atoi gives 0 for text that is no number, which the lower bound refuses. The upper bound is
    // the 4096 frames an instance accepts.
    return !options.wrapper.empty() && options.block > 0 && options.block <= AaxInstance::kMaxFrames;
}
} // namespace

// A failed check sets status to 1 and the run goes on, so one run reports every later check too.
// Failures that leave nothing to check return 2 at once.
int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options))
    {
        std::fprintf(stderr, "usage: %s --wrapper PATH [--block N] [--reference FILE.wav] [--out FILE.wav]\n", argv[0]);
        return 2;
    }
    // Declared before the instances, which keep a reference to it, so that it is destroyed after
    // them.
    AaxLibrary library(options.wrapper);
    if (!library.IsLoaded())
    {
        std::fprintf(stderr, "cannot load %s: %s\n", options.wrapper.c_str(), library.Error().c_str());
        return 2;
    }
    std::printf("effect \"%s\" (%s), %zu output stems\n",
                library.Effect().mNames.empty() ? "" : library.Effect().mNames.front().c_str(),
                library.EffectID().c_str(), library.Component().mStems.size());
    const DemoPhrase phrase;
    int status = 0;
    // These outlive the block below: the first instance is destroyed at its end, and only the
    // chunk bytes and the parameter id pass to the fresh one.
    std::vector<char> controls, plugin;
    std::string cutoff;
    {
        AaxInstance instance(library, static_cast<float>(DemoPhrase::kSampleRate));
        const std::vector<std::string> ids = instance.ParameterIDs();
        std::printf("%zu parameters\n", ids.size());
        for (std::size_t i = 0; i < ids.size() && i < 12; ++i)
            std::printf("  %-16s %-28s %.4f\n", ids[i].c_str(), instance.ParameterName(ids[i]).c_str(),
                        instance.Value(ids[i]));
        if (ids.size() < 2)
        {
            std::fprintf(stderr, "the wrapper has no plug-in: only its bypass\n");
            return 2;
        }
        const std::vector<std::vector<float>> render = Render(instance, phrase, options.block);
        std::printf("render: %zu frames in blocks of %d, peak %.4f\n", render[0].size(), options.block,
                    static_cast<double>(Peak(render)));
        if (Peak(render) <= 0.0f)
        {
            std::printf("the phrase rendered silence\n");
            status = 1;
        }
        if (!options.out.empty())
        {
            std::string error;
            // A failed write is reported but leaves the exit status alone.
            if (!Veloran::HostKit::WriteWavFloat(options.out, render, static_cast<int>(DemoPhrase::kSampleRate), error))
                std::fprintf(stderr, "cannot write %s: %s\n", options.out.c_str(), error.c_str());
        }
        if (!options.reference.empty())
        {
            std::vector<std::vector<float>> reference;
            int rate = 0;
            std::string error;
            if (!ReadWavFloat(options.reference, reference, rate, error))
            {
                std::fprintf(stderr, "cannot read %s: %s\n", options.reference.c_str(), error.c_str());
                return 2;
            }
            if (!Same("wrapper against the command-line host", render, reference))
                status = 1;
        }
        // Empty when no parameter has this name; both halves of the chunk check are then skipped.
        cutoff = instance.FindParameter("Cutoff");
        if (!cutoff.empty())
        {
            // Set before the chunks are taken, so they carry 0.25. The value must differ from the
            // parameter's starting one, or a restore that did nothing would pass.
            instance.SetValue(cutoff, 0.25);
            controls = instance.GetChunk(AAX_ControlsStateChunkID);
            plugin = instance.GetChunk(0x546B726E);
            std::printf("chunks: controls %zu bytes, plug-in %zu bytes\n", controls.size(), plugin.size());
        }
    }
    if (!cutoff.empty())
    {
        AaxInstance fresh(library, static_cast<float>(DemoPhrase::kSampleRate));
        const AAX_Result a = fresh.SetChunk(AAX_ControlsStateChunkID, controls);
        const AAX_Result b = fresh.SetChunk(0x546B726E, plugin);
        // The wait runs only when both chunks were accepted; a refused chunk fails without the
        // delay.
        if (a != AAX_SUCCESS || b != AAX_SUCCESS || !WaitFor(fresh, cutoff, 0.25))
        {
            std::printf("the chunks did not bring \"Cutoff\" back (%d, %d, %.4f)\n", a, b, fresh.Value(cutoff));
            status = 1;
        }
        else
            std::printf("the chunks brought \"Cutoff\" back in a fresh instance\n");
    }
    // The first format has no place for status; printf ignores surplus arguments.
    std::printf(status == 0 ? "done\n" : "FAILED (%d)\n", status);
    return status;
}
