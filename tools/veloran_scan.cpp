// A plug-in scanner as DAWs run one, in a process of its own: it loads the
// bundle, reads the description of its VST 3 class (name, buses, parameter
// count, controller) and of its VST 2 effect (name, buses, parameter count,
// editor flag), closes both, unloads the library and exits at once.
//
//   veloran_scan [--bundle PATH] [--vst3-only | --vst2-only] [--no-close]
//                [--hold-until FILE [--hold-seconds N]]
//
// --no-close exits right after reading, with the instances open and the
// library loaded, as some scanners do. --hold-until keeps the instances open
// until FILE exists (at most N seconds, 120 by default), for a test that
// waits for the plug-in's background work before the scanner closes.
//
// Exit status: 0 when every entry was read (and closed), 2 when the plug-in
// cannot be loaded or read, 3 when the hold ran out of time.

#include "tools/hostkit/Vst3Host.h"
#include "wrapperlib/src/VST2/Vst2Types.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#ifndef VELORAN_DEFAULT_BUNDLE
#define VELORAN_DEFAULT_BUNDLE "corvanedorer_vst3.vst3"
#endif

namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;
namespace Vst2 = Veloran::WrapperLib::Vst2;
using Veloran::HostKit::PluginModule;

struct Options
{
    std::string bundle = VELORAN_DEFAULT_BUNDLE;
    bool vst3 = true;
    bool vst2 = true;
    bool close = true;
    std::string holdUntil;
    int holdSeconds = 120;
};

// What is left open when the scanner exits without closing: reachable from
// here, so a leak checker sees it held, not lost.
struct Open
{
    PluginModule* module = nullptr;
    IPluginFactory* factory = nullptr;
    IComponent* component = nullptr;
    IEditController* controller = nullptr;
    Vst2::AEffect* effect = nullptr;
};
Open gOpen;

Vst2::VstIntPtr Vst2HostCallback(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*, float)
{
    return opcode == Vst2::audioMasterVersion ? 2400 : 0;
}

Vst2::VstIntPtr Dispatch(Vst2::AEffect* effect, Vst2::VstInt32 opcode, void* ptr = nullptr)
{
    return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f);
}

int BusChannels(IComponent& component, MediaType type, BusDirection direction)
{
    int channels = 0;
    const int32 count = component.getBusCount(type, direction);
    for (int32 i = 0; i < count; ++i)
    {
        BusInfo info{};
        if (component.getBusInfo(type, direction, i, info) == kResultOk)
            channels += info.channelCount;
    }
    return channels;
}

// Creates and initialises the instrument's component and reads it.
bool OpenVst3(PluginModule& module, IHostApplication& host)
{
    gOpen.factory = module.Factory();
    TUID cid{};
    if (gOpen.factory == nullptr || !Veloran::HostKit::FindInstrumentClass(*gOpen.factory, cid))
    {
        std::fprintf(stderr, "no instrument class in the factory\n");
        return false;
    }
    PClassInfo info{};
    for (int32 i = 0; i < gOpen.factory->countClasses(); ++i)
        if (gOpen.factory->getClassInfo(i, &info) == kResultOk && std::memcmp(info.cid, cid, sizeof(TUID)) == 0)
            break;
    if (gOpen.factory->createInstance(cid, IComponent::iid, reinterpret_cast<void**>(&gOpen.component)) != kResultOk ||
        gOpen.component == nullptr)
    {
        std::fprintf(stderr, "the factory made no component\n");
        return false;
    }
    if (gOpen.component->initialize(&host) != kResultOk)
    {
        std::fprintf(stderr, "the component refused to initialise\n");
        return false;
    }
    if (gOpen.component->queryInterface(IEditController::iid, reinterpret_cast<void**>(&gOpen.controller)) != kResultOk)
        gOpen.controller = nullptr;
    std::printf("VST 3 \"%s\": %d audio in, %d audio out (%d channels), %d event in, %d parameters, %s\n", info.name,
                gOpen.component->getBusCount(kAudio, kInput), gOpen.component->getBusCount(kAudio, kOutput),
                BusChannels(*gOpen.component, kAudio, kOutput), gOpen.component->getBusCount(kEvent, kInput),
                gOpen.controller != nullptr ? gOpen.controller->getParameterCount() : 0,
                gOpen.controller != nullptr ? "controller" : "no controller");
    return gOpen.controller != nullptr;
}

void CloseVst3()
{
    if (gOpen.controller != nullptr)
        gOpen.controller->release();
    if (gOpen.component != nullptr)
    {
        gOpen.component->terminate();
        gOpen.component->release();
    }
    if (gOpen.factory != nullptr)
        gOpen.factory->release();
    gOpen.controller = nullptr;
    gOpen.component = nullptr;
    gOpen.factory = nullptr;
}

bool OpenVst2(PluginModule& module)
{
    using Main = Vst2::AEffect* (*)(Vst2::HostCallback);
    auto main = reinterpret_cast<Main>(module.Symbol("VSTPluginMain"));
    if (main == nullptr)
        main = reinterpret_cast<Main>(module.Symbol("main"));
    gOpen.effect = main != nullptr ? main(&Vst2HostCallback) : nullptr;
    if (gOpen.effect == nullptr || gOpen.effect->magic != Vst2::kEffectMagic)
    {
        gOpen.effect = nullptr;
        std::fprintf(stderr, "the VST 2 entry gave no effect\n");
        return false;
    }
    Dispatch(gOpen.effect, Vst2::effOpen);
    // Hosts give more room than the format's limits; plug-ins overrun them.
    char name[256] = {};
    Dispatch(gOpen.effect, Vst2::effGetEffectName, name);
    name[sizeof name - 1] = 0;
    std::printf("VST 2 \"%s\": %d inputs, %d outputs, %d parameters, %s, %s\n", name, gOpen.effect->numInputs,
                gOpen.effect->numOutputs, gOpen.effect->numParams,
                (gOpen.effect->flags & Vst2::effFlagsIsSynth) != 0 ? "synth" : "effect",
                (gOpen.effect->flags & Vst2::effFlagsHasEditor) != 0 ? "editor" : "no editor");
    return true;
}

void CloseVst2()
{
    if (gOpen.effect != nullptr)
        Dispatch(gOpen.effect, Vst2::effClose);
    gOpen.effect = nullptr;
}

// True when the file appeared in time.
bool Hold(const Options& options)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(options.holdSeconds);
    while (::access(options.holdUntil.c_str(), F_OK) != 0)
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--bundle" && hasValue)
            options.bundle = argv[++i];
        else if (arg == "--vst3-only")
            options.vst2 = false;
        else if (arg == "--vst2-only")
            options.vst3 = false;
        else if (arg == "--no-close")
            options.close = false;
        else if (arg == "--hold-until" && hasValue)
            options.holdUntil = argv[++i];
        else if (arg == "--hold-seconds" && hasValue)
            options.holdSeconds = std::atoi(argv[++i]);
        else
            return false;
    }
    return options.vst2 || options.vst3;
}
} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options options;
    if (!ParseOptions(argc, argv, options))
    {
        std::fprintf(stderr,
                     "usage: %s [--bundle PATH] [--vst3-only | --vst2-only] [--no-close] "
                     "[--hold-until FILE [--hold-seconds N]]\n",
                     argv[0]);
        return 2;
    }
    // Never unloaded by a destructor: without closing, the library stays.
    gOpen.module = new PluginModule(Veloran::HostKit::ModuleFileOfBundle(options.bundle));
    if (!gOpen.module->IsLoaded() || !gOpen.module->Enter())
    {
        std::fprintf(stderr, "cannot load the plug-in: %s\n",
                     gOpen.module->IsLoaded() ? "ModuleEntry is missing or refused" : gOpen.module->Error().c_str());
        delete gOpen.module;
        return 2;
    }
    Veloran::HostKit::HostApplication host("Veloran Scan");
    bool read = true;
    if (options.vst3)
        read = OpenVst3(*gOpen.module, host) && read;
    if (options.vst2)
        read = OpenVst2(*gOpen.module) && read;
    const bool held = options.holdUntil.empty() || Hold(options);
    const int status = !read ? 2 : !held ? 3 : 0;
    if (!options.close)
    {
        std::printf("exiting without closing\n");
        std::exit(status);
    }
    CloseVst2();
    CloseVst3();
    delete gOpen.module;
    gOpen.module = nullptr;
    std::printf("closed and unloaded\n");
    std::exit(status);
}
