// Feeds arbitrary bytes to the ZIP reader: it must end, never read or allocate
// past the input, and keep its data and directory consistent.
#include "basictools/CException.h"
#include "ziptool/src/ZipFile.h"
#include "ziptool/src/tests/Inside.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Veloran::zip::ZipFile zip;
    bool complete = false;
    {
        std::istringstream in(bytes);
        try
        {
            zip.Read(in);
            complete = true;
        }
        catch (const Veloran::CException&)
        {}
    }
    std::size_t total = 0;
    for (const auto& [name, content] : zip.GetData())
    {
        total += content.size();
        bool listed = false;
        for (const Veloran::zip::ZipDirectoryEntry& entry : Veloran::Inside(zip).GetDirectory())
            listed = listed || entry.fileName == name;
        if (!listed || name.size() > size)
            __builtin_trap();
    }
    if (total > size)
        __builtin_trap();
    // A complete read has content for every record, so it also writes.
    if (complete)
    {
        for (const Veloran::zip::ZipDirectoryEntry& entry : Veloran::Inside(zip).GetDirectory())
            if (Veloran::Inside(zip).Find(entry.fileName) == nullptr)
                __builtin_trap();
        std::ostringstream out;
        zip.Write(out);
    }

    // The record reader on its own, at the start of the input.
    std::istringstream in(bytes);
    try
    {
        const Veloran::zip::ZipDirectoryEntry entry = zip.ReadCentralDirectoryEntry(in);
        if (entry.fileName.size() + entry.extraField.size() + entry.fileComment.size() > size)
            __builtin_trap();
    }
    catch (const Veloran::CException&)
    {}
    return 0;
}
