#include "basictools/portable_binary_archive.hpp"
#include "basictools/tests/PortableArchiveTestRecord.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

using PortableArchiveTest::Record;


// Reads a header and one record from arbitrary bytes; then writes the record back
// and reads it again, which must succeed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Record record;
    try
    {
        std::istringstream is(std::string(reinterpret_cast<const char*>(data), size));
        archive::portable_binary_iarchive ia(is);
        ia >> record;
    }
    catch (const boost::archive::archive_exception&)
    {
        return 0;
    }
    catch (const std::exception&)
    {
        return 0;
    }
    std::ostringstream os;
    {
        archive::portable_binary_oarchive oa(os);
        oa << record;
    }
    std::istringstream again(os.str());
    archive::portable_binary_iarchive ia(again);
    Record back;
    ia >> back;
    if (!(back == record))
        __builtin_trap();
    return 0;
}
