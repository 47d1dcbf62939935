// A confirm file's text: its "size" as the verification reads it, and what
// the writer makes of the values read back.
#include "updatemanager/src/ConfirmFile.h"
#include "updatemanager/src/JsonText.h"

#include <boost/property_tree/exceptions.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Veloran::UpdateManager;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::uint64_t recorded = ReadConfirmSize(text, error);
    JsonTree tree;
    try
    {
        ParseJsonText(text, tree);
    }
    catch (const boost::property_tree::ptree_error&)
    {
        return 0;
    }
    const std::string checksum = MemberText(tree, "checksum").value_or(std::string());
    const std::string extension = MemberText(tree, "extension").value_or(std::string());
    // Whatever was read is written so that it reads back the same.
    const std::string written = MakeConfirmText(recorded, checksum, extension);
    std::string again;
    if (ReadConfirmSize(written, again) != recorded || !again.empty())
        std::abort();
    JsonTree back;
    ParseJsonText(written, back);
    if (MemberText(back, "checksum").value_or("") != checksum ||
        MemberText(back, "extension").value_or("") != extension)
        std::abort();
    return 0;
}
