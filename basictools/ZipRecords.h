#pragma once

#include <istream>

namespace Veloran
{
// Poco's archive reader allocates the extensible data that a ZIP64 end record
// declares before it compares that size with the archive, so a forged record
// asks for petabytes. True when every ZIP64 end record in the stream (any
// "PK\x06\x06" signature) declares a size that fits in the bytes after it;
// callers refuse the archive otherwise. The stream's position is kept.
bool Zip64RecordsFit(std::istream& in);
} // namespace Veloran
