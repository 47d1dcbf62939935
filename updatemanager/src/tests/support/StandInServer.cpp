/*
 * Runs an HTTP or HTTPS server on the loopback address that answers from routes set by a test and
 * records the requests it gets. Poco asks the factory for a handler per request; the handler
 * records the request, picks a route by the start of its URI, copies that route under the mutex
 * and sends the answer with the mutex free. The test's thread and the pool's threads meet in one
 * State object, which the server, the factory and the handlers own together. A stalled answer
 * keeps its pool thread waiting on the condition variable until ReleaseHolds, so the destructor
 * has to release before it joins.
 */
#include "updatemanager/src/tests/support/StandInServer.h"

#include "updatemanager/src/tests/support/TestCertificates.h"

#include <Poco/MD5Engine.h>
#include <Poco/Net/Context.h>
#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerRequestImpl.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/SecureServerSocket.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/ThreadPool.h>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Veloran::UpdateManager::Testing
{
// The mutex guards the flag, the routes and the request list; code that touches them takes it for
// a short time and never while sending.
struct StandInServer::State
{
    mutable std::mutex mutex;
    std::condition_variable released;
    // Goes to true once and is not set back, so a stall that begins after ReleaseHolds sends its
    // half and closes without waiting.
    bool holdsReleased = false;
    ResourcesRoute resources;
    std::map<std::string, FileRoute> files;
    std::vector<RecordedRequest> requests;
};

namespace
{
using Poco::Net::HTTPResponse;
using Poco::Net::HTTPServerRequest;
using Poco::Net::HTTPServerResponse;

// Ends the connection under the answer at once, without the rest of the body.
void DropConnection(HTTPServerRequest& request)
{
    try
    {
        // The cast relies on Poco's HTTPServer handing out HTTPServerRequestImpl objects, the
        // class that gives access to the socket.
        static_cast<Poco::Net::HTTPServerRequestImpl&>(request).socket().close();
    }
    catch (const Poco::Exception&)
    {}
}

// Reads length bytes of the file's content from offset (disk is the opened
// file when the route serves one from disk).
std::string ReadPart(const FileRoute& route, std::ifstream& disk, std::int64_t offset, std::int64_t length)
{
    if (route.diskPath.empty())
        return route.content.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    disk.seekg(offset);
    std::string part(static_cast<std::size_t>(length), '\0');
    disk.read(part.data(), length);
    // A read that meets the end of the file early returns just the bytes it got, not the zeros the
    // string was filled with.
    part.resize(static_cast<std::size_t>(disk.gcount()));
    return part;
}

std::int64_t SizeOf(const FileRoute& route)
{
    if (route.diskPath.empty())
        return static_cast<std::int64_t>(route.content.size());
    // Opening at the end makes tellg the size, without reading the content.
    std::ifstream in(route.diskPath, std::ios::binary | std::ios::ate);
    return static_cast<std::int64_t>(in.tellg());
}

class Handler : public Poco::Net::HTTPRequestHandler
{
public:
    explicit Handler(std::shared_ptr<StandInServer::State> state) : mState(std::move(state)) {}

    void handleRequest(HTTPServerRequest& request, HTTPServerResponse& response) override
    {
        RecordedRequest record;
        record.uri = request.getURI();
        record.range = request.get("Range", "");
        // A field sent twice keeps its last value here, and names are looked up with the capitals
        // the client used.
        for (const auto& [name, value] : request)
            record.headers[name] = value;
        {
            // Recorded before the route is chosen, so a request answered with 404 counts too, and
            // a client that has its answer finds the request already listed.
            std::lock_guard<std::mutex> lock(mState->mutex);
            mState->requests.push_back(record);
        }
        const std::string& uri = record.uri;
        // rfind from position 0 matches only at the start of the URI. For files, 7 is the length
        // of "/files/": "/files/a.zip" looks up "a.zip", the key given to SetFile, and a query
        // would stay part of the name.
        if (uri.rfind("/api/resources/", 0) == 0)
            ServeResources(response);
        else if (uri.rfind("/files/", 0) == 0)
            ServeFile(request, response, uri.substr(7));
        else
            SendStatus(response, 404, "");
    }

private:
    // Sends redirects and errors alike. The resources route passes no extras and so gets the
    // default page, for example "<html><body>404</body></html>".
    static void SendStatus(HTTPServerResponse& response, int status, const std::string& location,
                           const FileRoute& extras = FileRoute())
    {
        response.setStatus(static_cast<HTTPResponse::HTTPStatus>(status));
        if (!location.empty())
            response.set("Location", location);
        // add, unlike set, keeps earlier fields of the same name, so a route can send one header
        // several times.
        for (const auto& [name, value] : extras.statusHeaders)
            response.add(name, value);
        // The body is put together first because its length must be in the header, which send()
        // writes out.
        const std::string body =
            !extras.statusBody.empty() ? extras.statusBody : "<html><body>" + std::to_string(status) + "</body></html>";
        response.setContentType("text/html");
        response.setContentLength(static_cast<std::streamsize>(body.size()));
        response.send() << body;
    }

    void ServeResources(HTTPServerResponse& response)
    {
        ResourcesRoute route;
        {
            std::lock_guard<std::mutex> lock(mState->mutex);
            route = mState->resources;
        }
        // With a status other than 200 the route's body and filler are not sent.
        if (route.status != 200)
        {
            SendStatus(response, route.status, route.location);
            return;
        }
        response.setContentType("application/json");
        // The filler is part of the announced length: "{}" with a filler of 1000 announces 1002
        // bytes. Blanks after a JSON text leave it valid, so the answer is oversized but still
        // parses.
        response.setContentLength64(static_cast<Poco::Int64>(route.body.size() + route.filler));
        std::ostream& out = response.send();
        out << route.body;
        // One block is written again and again, so a huge filler costs little memory: 150,000
        // blanks go out as 65,536, 65,536 and 18,928. The loop also ends when the client has gone
        // and the stream fails.
        const std::string blanks(64 * 1024, ' ');
        std::size_t left = route.filler;
        while (left > 0 && out)
        {
            const std::size_t n = std::min(left, blanks.size());
            out.write(blanks.data(), static_cast<std::streamsize>(n));
            left -= n;
        }
    }

    void ServeFile(HTTPServerRequest& request, HTTPServerResponse& response, const std::string& name)
    {
        FileRoute route;
        bool drop = false;
        bool stall = false;
        {
            std::lock_guard<std::mutex> lock(mState->mutex);
            const auto found = mState->files.find(name);
            if (found == mState->files.end())
            {
                route.status = 404;
            }
            else
            {
                route = found->second;
                // The counters go down in the stored route, not in the copy, so that they last
                // across requests. Drops come before stalls: with dropAfter 10, drops 1 and stalls
                // 1, the first request is cut, the second stalls and the third gets the whole
                // file. A request is counted even if it ends in a status answer or a 416 below.
                if (found->second.drops > 0 && found->second.dropAfter >= 0)
                {
                    drop = true;
                    --found->second.drops;
                }
                else if (found->second.stalls > 0)
                {
                    stall = true;
                    --found->second.stalls;
                }
            }
        }
        if (route.status != 0)
        {
            SendStatus(response, route.status, route.location, route);
            return;
        }

        const std::int64_t total = SizeOf(route);
        std::int64_t start = 0;
        const std::string range = request.get("Range", "");
        if (!range.empty() && !route.ignoreRange && range.rfind("bytes=", 0) == 0)
        {
            // stoll stops at the dash, so "bytes=100-" gives 100. An end after the dash is not
            // read: the answer runs to the end of the file.
            start = std::stoll(range.substr(6));
            if (start >= total)
            {
                response.setStatus(HTTPResponse::HTTP_REQUESTED_RANGE_NOT_SATISFIABLE);
                response.set("Content-Range", "bytes */" + std::to_string(total));
                response.setContentLength(0);
                response.send();
                return;
            }
            response.setStatus(HTTPResponse::HTTP_PARTIAL_CONTENT);
            // The last position is inclusive: from 100 in a file of 500 bytes this is "bytes
            // 100-499/500", and length below is 400.
            response.set("Content-Range", "bytes " + std::to_string(start) + "-" + std::to_string(total - 1) + "/" +
                                              std::to_string(total));
        }
        const std::int64_t length = total - start;
        if (!route.contentDisposition.empty())
            response.set("Content-Disposition", route.contentDisposition);
        response.setContentType("application/octet-stream");
        // Without a length the client knows the body's end only by the close, so the connection
        // cannot be kept alive. Otherwise an announcedLength of 0 or more is sent as it stands,
        // whatever the body really holds.
        if (route.noContentLength)
            response.setKeepAlive(false);
        else
            response.setContentLength64(route.announcedLength >= 0 ? route.announcedLength : length + route.extraBytes);
        std::ostream& out = response.send();

        std::int64_t limit = length;
        // dropAfter is a position in the file, not in this answer: with 300, a request resuming at
        // 100 gets 200 bytes, and one resuming at 300 or later gets none. The max keeps the limit
        // from going negative.
        if (drop)
            limit = std::min(limit, std::max<std::int64_t>(0, route.dropAfter - start));
        // Half of this answer, not of the file. The header has already announced the full length,
        // so the client goes on waiting for the rest.
        if (stall)
            limit = length / 2;
        // Sending in pieces keeps a large file on disk from being loaded whole.
        const std::int64_t piece = 256 * 1024;
        std::ifstream disk;
        if (!route.diskPath.empty())
            disk.open(route.diskPath, std::ios::binary);
        for (std::int64_t sent = 0; sent < limit && out;)
        {
            const std::int64_t n = std::min(piece, limit - sent);
            const std::string part = ReadPart(route, disk, start + sent, n);
            out.write(part.data(), static_cast<std::streamsize>(part.size()));
            sent += n;
        }
        // Bytes still in the stream's buffer would be lost if the socket were closed first.
        out.flush();
        if (drop)
        {
            DropConnection(request);
            return;
        }
        if (stall)
        {
            std::unique_lock<std::mutex> lock(mState->mutex);
            // Waiting gives up the mutex, so other requests are served meanwhile. The predicate
            // lets a release that came before the wait count.
            mState->released.wait(lock, [this] { return mState->holdsReleased; });
            lock.unlock();
            DropConnection(request);
            return;
        }
        if (route.extraBytes > 0)
        {
            const std::string extra(static_cast<std::size_t>(route.extraBytes), 'x');
            out.write(extra.data(), static_cast<std::streamsize>(extra.size()));
        }
        if (route.noContentLength)
        {
            out.flush();
            DropConnection(request);
        }
    }

    std::shared_ptr<StandInServer::State> mState;
};

// Poco's server takes ownership of the handler returned here and deletes it after the request.
class Factory : public Poco::Net::HTTPRequestHandlerFactory
{
public:
    explicit Factory(std::shared_ptr<StandInServer::State> state) : mState(std::move(state)) {}
    Poco::Net::HTTPRequestHandler* createRequestHandler(const HTTPServerRequest&) override
    {
        return new Handler(mState);
    }

private:
    std::shared_ptr<StandInServer::State> mState;
};
} // namespace

// On return the port is known and the server accepts connections. The pool may grow to 32 threads,
// since each stalled answer occupies one until it is released.
StandInServer::StandInServer(Certificate certificate)
    : mState(std::make_shared<State>()), mPool(std::make_unique<Poco::ThreadPool>(2, 32)),
      mSecure(certificate != Certificate::PlainHttp)
{
    Poco::Net::HTTPServerParams::Ptr params = new Poco::Net::HTTPServerParams;
    params->setKeepAlive(true);
    params->setMaxThreads(32);
    // Port 0 lets the system pick a free one, so several servers can run side by side; the real
    // number is read back from the bound socket.
    const Poco::Net::SocketAddress address("127.0.0.1", 0);
    if (!mSecure)
    {
        Poco::Net::ServerSocket socket(address, 64);
        mPort = socket.address().port();
        mServer = std::make_unique<Poco::Net::HTTPServer>(new Factory(mState), *mPool, socket, params);
    }
    else
    {
        const TestCertificates& certificates = TestCertificates::Get();
        Poco::Net::Context::Params contextParams;
        // On the server's side this means that no certificate is asked of the client; how the
        // client checks the server is not affected.
        contextParams.verificationMode = Poco::Net::Context::VERIFY_NONE;
        contextParams.loadDefaultCAs = false;
        contextParams.cipherList = "ALL:!aNULL";
        // Good takes the default branch; PlainHttp never gets here because it leaves mSecure
        // false.
        switch (certificate)
        {
        case Certificate::WrongHost:
            contextParams.certificateFile = certificates.wrongHostCertificate;
            contextParams.privateKeyFile = certificates.wrongHostKey;
            break;
        case Certificate::SelfSigned:
            contextParams.certificateFile = certificates.selfSignedCertificate;
            contextParams.privateKeyFile = certificates.selfSignedKey;
            break;
        default:
            contextParams.certificateFile = certificates.serverCertificate;
            contextParams.privateKeyFile = certificates.serverKey;
            break;
        }
        Poco::Net::Context::Ptr context = new Poco::Net::Context(Poco::Net::Context::TLS_SERVER_USE, contextParams);
        Poco::Net::SecureServerSocket socket(address, 64, context);
        mPort = socket.address().port();
        mServer = std::make_unique<Poco::Net::HTTPServer>(new Factory(mState), *mPool, socket, params);
    }
    mServer->start();
}

StandInServer::~StandInServer()
{
    // The order matters: a thread still waiting in a stall would make joinAll wait for ever.
    // stopAll(true) then aborts the open connections, and the server goes while its pool still
    // exists.
    ReleaseHolds();
    mServer->stopAll(true);
    mPool->joinAll();
    mServer.reset();
}

std::string StandInServer::BaseUrl() const
{
    return std::string(mSecure ? "https" : "http") + "://127.0.0.1:" + std::to_string(mPort);
}

void StandInServer::SetResources(const ResourcesRoute& route)
{
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->resources = route;
}

void StandInServer::SetFile(const std::string& name, const FileRoute& route)
{
    std::lock_guard<std::mutex> lock(mState->mutex);
    // Replaces the whole route with its drops and stalls, so setting a file again restarts the
    // counts. Answers under way keep their copy.
    mState->files[name] = route;
}

std::vector<RecordedRequest> StandInServer::Requests() const
{
    std::lock_guard<std::mutex> lock(mState->mutex);
    // Returns a copy, which the caller can walk while the server goes on recording.
    return mState->requests;
}

// Counts repeats, and by prefix: "/files/a" also counts requests for "/files/ab".
std::size_t StandInServer::RequestCount(const std::string& uriPrefix) const
{
    std::lock_guard<std::mutex> lock(mState->mutex);
    return static_cast<std::size_t>(
        std::count_if(mState->requests.begin(), mState->requests.end(),
                      [&uriPrefix](const RecordedRequest& r) { return r.uri.rfind(uriPrefix, 0) == 0; }));
}

void StandInServer::ReleaseHolds()
{
    {
        // Setting the flag under the mutex keeps a handler from missing the wake-up between its
        // check of the flag and its sleep.
        std::lock_guard<std::mutex> lock(mState->mutex);
        mState->holdsReleased = true;
    }
    mState->released.notify_all();
}

std::string Md5Of(const std::string& data)
{
    Poco::MD5Engine engine;
    engine.update(data.data(), static_cast<unsigned>(data.size()));
    return Poco::DigestEngine::digestToHex(engine.digest());
}

std::string ResourcesAnswer(const std::string& sku, const std::string& version, const std::string& permalink,
                            std::uint64_t size, const std::string& checksum)
{
    boost::property_tree::ptree element;
    element.put("product_sku", sku);
    element.put("product_id", "");
    element.put("name", "Product " + sku);
    element.put("permalink", permalink);
    element.put("version", version);
    element.put("resources_site_link", "https://example.invalid/" + sku);
    element.put("size", std::to_string(size));
    element.put("checksum", checksum);
    boost::property_tree::ptree list;
    // A child with an empty key is written as an array element, so "resources" becomes a JSON
    // array of one object. The property tree writes its values as strings: a size of 1024 comes
    // out as "1024".
    list.push_back({"", element});
    boost::property_tree::ptree root;
    root.add_child("resources", list);
    std::ostringstream text;
    boost::property_tree::write_json(text, root, false);
    return text.str();
}
} // namespace Veloran::UpdateManager::Testing
