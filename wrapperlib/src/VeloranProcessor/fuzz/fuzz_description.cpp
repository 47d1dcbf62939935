// Loads arbitrary bytes as an instrument description. The input is the
// description text, optionally followed by "\n=====\n" and the text of the
// file "inc.xml" that it may include; without a separator "inc.xml" holds a
// small fixed parameter file.
#include "basictools/MultiThreadLoader.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/VeloranProcessor/ContentLoader.h"
#include "wrapperlib/src/VeloranProcessor/ProcessorDescriptors.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace
{
using namespace Veloran::WrapperLib;

constexpr std::string_view kSeparator = "\n=====\n";
constexpr std::string_view kDefaultInclude =
    "<parameters>\n"
    "  <constants><double name=\"INCLUDED_COUNT\" value=\"2\" ignore-if-exists=\"1\"/></constants>\n"
    "  <block name=\"Inc\" nbblock=\"INCLUDED_COUNT\"><param name=\"Level\"/></block>\n"
    "</parameters>\n";
constexpr std::int32_t kInstrument = 84;

const std::string& Folder()
{
    static const std::string folder = [] {
        std::string pattern = "/tmp/fuzz_description_XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return pattern;
    }();
    return folder;
}

void WriteFile(const std::string& path, std::string_view text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out)
        std::abort();
}

// What every successful read must leave: each name registered under the
// position of its descriptor, and the reserved parameters in place.
void CheckDescriptions(const InstrumentParamDesc& descriptions)
{
    constexpr std::uint32_t kInternalBit = 0x80000000u;
    for (std::uint32_t i = 0; i < descriptions.mVstParamDescriptors.size(); ++i)
    {
        const auto index = descriptions.GetParamIdFromName(descriptions.mVstParamDescriptors[i].mName);
        if (!index || *index != i)
            std::abort();
    }
    for (std::uint32_t i = 0; i < descriptions.mInternalParamDescriptors.size(); ++i)
    {
        const auto index = descriptions.GetParamIdFromName(descriptions.mInternalParamDescriptors[i].mName);
        if (!index || *index != (i | kInternalBit))
            std::abort();
    }
    if (descriptions.mParamIndexByName.size() !=
        descriptions.mVstParamDescriptors.size() + descriptions.mInternalParamDescriptors.size())
        std::abort();
    if (descriptions.mFirstMIDIHelper + InstrumentParamDesc::kNbMidiCCHelpers !=
        descriptions.mVstParamDescriptors.size())
        std::abort();
    if (descriptions.mInternalParamDescriptors.size() < 17)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view description = input;
    std::string_view include = kDefaultInclude;
    if (const auto separator = input.find(kSeparator); separator != std::string_view::npos)
    {
        description = input.substr(0, separator);
        include = input.substr(separator + kSeparator.size());
    }

    // A fresh path, so the once-per-path table never answers from an earlier
    // run, and fresh process-wide tables, so no earlier input changes the
    // outcome (a repeated processor name, a repeated instrument) and memory
    // stays bounded.
    static unsigned long long run = 0;
    const std::string path = Folder() + "/description_" + std::to_string(run++) + ".xml";
    WriteFile(Folder() + "/inc.xml", include);
    WriteFile(path, description);
    CSingleton<InstrumentParamDescArray>::DestroyInstance();
    CSingleton<ProcessorDescriptors>::DestroyInstance();

    auto loader = ContentLoader::CreateContentLoader(kInstrument, true, {"Fuzz Controller"});
    const std::string host = "Fuzz Host";
    const std::uint32_t result = loader->Load(path, const_cast<std::string*>(&host));
    if (result == Veloran::kLoadRead)
        CheckDescriptions(CSingleton<InstrumentParamDescArray>::GetInstance()->Get(kInstrument));
    else if (result != Veloran::kLoadFailed)
        std::abort();

    std::remove(path.c_str());
    return 0;
}
