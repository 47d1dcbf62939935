#pragma once

#include "updatemanager/src/JsonText.h"
#include "updatemanager/src/ProductTypes.h"

#include <Poco/Timespan.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace Poco::Net
{
class HTTPClientSession;
class HTTPResponse;
} // namespace Poco::Net

namespace Veloran::UpdateManager
{
using HeaderMap = std::map<std::string, std::string>;

// A response's status line and its header lines for the log, each on a line
// of its own; only headers that describe the answer (its type, length,
// encoding, dates, caching) show their values, every other one is
// "<redacted>", and the address of a Location header loses its query.
std::string RedactedResponseHead(const Poco::Net::HTTPResponse& response);
// The start of a body for the log: at most 128 bytes (not cut inside a UTF-8
// sequence, "..." when there is more), control bytes as "\xNN", every run of
// 16 or more letters, digits and "+/=_-.~%" (tokens, keys, signatures) and
// every query of an address "<redacted>".
std::string RedactedBodyHead(const std::string& body);

// The first number of a Content-Range value "bytes A-B/N", or -1.
std::int64_t ContentRangeStart(const std::string& value);
// The extension of a Content-Disposition value's file name when that name
// has a dot: empty when it is no plain extension; nothing without such a name.
std::optional<std::string> ContentDispositionExtension(const std::string& value);

// The updater's one HTTPS client: GET requests with an optional resume
// offset, the body handed out in pieces of at most 8192 bytes. Only https://
// addresses are requested (a bare host gets "https://"); redirects are not
// followed. One thread at a time uses a client.
class HttpClient
{
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Sends the request and reads the response headers; then read responseOk,
    // status, contentLength and extension, and drain the body when responseOk.
    void Get(const std::string& url, const HeaderMap& headers);
    bool HasMoreData();
    std::int64_t ReadChunk(std::ostream& out);

    // GET of a JSON document of at most maxResourcesBytes into reply.
    bool GetResources(const std::string& url, JsonTree& reply, const HeaderMap& headers);

    static Poco::Net::HTTPClientSession* CreateClientSession(bool secure, const std::string& host, std::uint16_t port);

    // Connection, send and receive time-outs of the sessions made from now on
    // (10 s each by default).
    void SetTimeout(Poco::Timespan timeout);

    std::atomic<double> progress{0.0};
    std::atomic<std::int64_t> outputPosition{0};
    TransferStatus status = TransferStatus::None;
    bool responseOk = false;
    std::atomic<std::int64_t> contentLength{0};
    std::atomic<std::int64_t> resumeOffset{0};
    std::string extension;
    // Set by Get when a ranged request was answered with the whole resource
    // (status 200): resumeOffset is then 0 and the caller starts its file again.
    bool restartedFromZero = false;
    std::size_t maxResourcesBytes = 4 * 1024 * 1024;

private:
    void CloseSocket();

    std::unique_ptr<Poco::Net::HTTPClientSession> clientSession;
    std::istream* responseStream = nullptr;
    // The status code of the last answer, for the log.
    int statusCode = 0;
    char buffer[8192];
    std::int64_t bytesRead = 0;
    Poco::Timespan timeout{10, 0};
};
} // namespace Veloran::UpdateManager
