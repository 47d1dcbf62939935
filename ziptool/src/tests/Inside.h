#pragma once

// What the tests and the fuzz target read inside the archive.

#include "basictools/TestAccess.h"
#include "ziptool/src/ZipFile.h"

#include <string>
#include <vector>

template <>
struct Veloran::TestAccess<Veloran::zip::ZipFile>
{
    Veloran::zip::ZipFile& o;

    // The records in the order added or read (the order of a written archive).
    const std::vector<Veloran::zip::ZipDirectoryEntry>& GetDirectory() const { return o.mDirectory; }
    // The content of an entry, or nullptr.
    const std::string* Find(const std::string& name) const
    {
        const auto found = o.mData.find(name);
        return found == o.mData.end() ? nullptr : &found->second;
    }
};
