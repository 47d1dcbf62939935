/*
 * Computes a file's MD5 by streaming it through a Poco digest in blocks of 8192 bytes, so a large
 * file is not held in memory whole.
 */
#include "updatemanager/src/FileChecksum.h"

#include <Poco/DigestStream.h>
#include <Poco/MD5Engine.h>

#include <fstream>
#include <vector>

namespace Veloran::UpdateManager
{
std::string ComputeFileMD5(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error) || error)
        return {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    Poco::MD5Engine engine;
    Poco::DigestOutputStream digest(engine);
    std::vector<char> buffer(8192);
    while (true)
    {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::streamsize n = in.gcount();
        // Written before the stream state is tested: a 10000-byte file reads 8192, then 1808 with
        // the fail bit already set.
        if (n > 0)
            digest.write(buffer.data(), n);
        if (!in || !digest)
            break;
    }
    if (in.bad())
        return {};
    // The digest stream is buffered; without the flush the last bytes could be missing from the
    // digest.
    digest.flush();
    return Poco::DigestEngine::digestToHex(engine.digest());
}
} // namespace Veloran::UpdateManager
