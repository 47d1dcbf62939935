// Reads arbitrary bytes as an agent's reply or notification, through every reply
// class the link uses, and handles it as a notification.
#include "wrapperlib/src/zentra/ZentraJson.h"
#include "wrapperlib/src/zentra/ZentraMessage.h"
#include "wrapperlib/src/zentra/ZentraTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace Veloran::Zentra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ptree tree;
    if (!ParseJsonText(text, tree))
        return 0;
    const ZentraReply reply(tree);
    const GetVersionReply version(tree);
    if (version.mValid)
        ParseZentraVersion(version.mVersionText);
    const PurchasableContentReply content(tree);
    const ResourcesReply resources(tree);
    const DownloadReply download(tree);
    const DownloadInfoReply info(tree);
    const DownloadProgressReply progress(tree);
    if (!reply.mValid && (download.mValid || info.mValid || progress.mValid || content.mValid || resources.mValid))
        std::abort();

    // What was read writes back to a document that reads the same way.
    if (content.mValid)
    {
        ptree written;
        content.Write(written);
        std::string out;
        if (WriteJsonText(written, out))
        {
            ptree again;
            if (!ParseJsonText(out, again))
                std::abort();
            const PurchasableContentReply back(again);
            if (!back.mValid || back.mList.size() != content.mList.size())
                std::abort();
        }
    }
    return 0;
}
