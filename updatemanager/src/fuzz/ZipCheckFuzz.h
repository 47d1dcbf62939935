#pragma once

// The archive check against the ZIP reader it guards, for the fuzz target
// and for the test that runs it on made archives.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Veloran::UpdateManager::Testing
{
// How the check and Poco's reader disagree on an archive; empty when they
// agree. When the check finds the archive Readable and laid out as its
// directory says, Poco, walking it from its first byte, must parse exactly
// the directory's local headers in the order they lie (up to a failure of
// its own) and, when it reads the archive whole, keep headers and file
// records equal to the directory's entries. Any other archive agrees.
std::string ZipCheckDisagreement(const std::string& archive);
} // namespace Veloran::UpdateManager::Testing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
