#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Poco
{
class ThreadPool;
namespace Net
{
class HTTPServer;
}
} // namespace Poco

namespace Veloran::UpdateManager::Testing
{
// What the resources address answers.
struct ResourcesRoute
{
    ResourcesRoute() = default;
    ResourcesRoute(int answerStatus, std::string answerBody) : status(answerStatus), body(std::move(answerBody)) {}

    int status = 200;
    std::string body = "{}";
    std::string location;   // for a redirect
    std::size_t filler = 0; // bytes of blanks sent after the body (oversized answers)
};

// How one file under /files/ is served. Range requests "bytes=N-" get 206
// with the rest, or 416 past the end, unless told otherwise.
struct FileRoute
{
    FileRoute() = default;
    explicit FileRoute(std::string data) : content(std::move(data)) {}

    std::string content;
    std::string diskPath;        // served from disk instead of content
    std::int64_t dropAfter = -1; // close the connection after this many body bytes...
    int drops = 0;               // ...for this many requests
    bool ignoreRange = false;    // 200 with the whole file for ranged requests
    int stalls = 0;              // for this many requests, send half of the body and hold until released
    int status = 0;              // answer this status (404, 302...) instead of the file
    std::string location;        // for a redirect
    // Further header fields and the body of a status answer (an HTML page by default).
    std::vector<std::pair<std::string, std::string>> statusHeaders;
    std::string statusBody;
    bool noContentLength = false; // end the body by closing the connection
    std::int64_t announcedLength = -1;
    std::int64_t extraBytes = 0; // bytes sent after the file (with an announced length to match)
    std::string contentDisposition;
};

struct RecordedRequest
{
    std::string uri;
    std::string range;
    std::map<std::string, std::string> headers;
};

// A resources server on 127.0.0.1 with a port of the system's choice, over
// TLS with a certificate of the test authority (or another one), or plain
// HTTP. It answers the resources request and serves files, and misbehaves as
// told.
class StandInServer
{
public:
    enum class Certificate
    {
        Good,
        WrongHost,
        SelfSigned,
        PlainHttp,
    };

    explicit StandInServer(Certificate certificate = Certificate::Good);
    ~StandInServer();
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    std::uint16_t Port() const { return mPort; }
    // "https://127.0.0.1:<port>" ("http://" for plain HTTP).
    std::string BaseUrl() const;
    std::string FileUrl(const std::string& name) const { return BaseUrl() + "/files/" + name; }

    void SetResources(const ResourcesRoute& route);
    void SetFile(const std::string& name, const FileRoute& route);
    std::vector<RecordedRequest> Requests() const;
    std::size_t RequestCount(const std::string& uriPrefix) const;
    // Lets every stalled answer end.
    void ReleaseHolds();

    struct State;

private:
    std::shared_ptr<State> mState;
    std::unique_ptr<Poco::ThreadPool> mPool;
    std::unique_ptr<Poco::Net::HTTPServer> mServer;
    std::uint16_t mPort = 0;
    bool mSecure = true;
};

// The MD5 text of data, as the updater writes it.
std::string Md5Of(const std::string& data);

// A resources answer describing one product.
std::string ResourcesAnswer(const std::string& sku, const std::string& version, const std::string& permalink,
                            std::uint64_t size, const std::string& checksum);
} // namespace Veloran::UpdateManager::Testing
