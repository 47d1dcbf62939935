/*
 * Sends https GET requests over a reusable Poco session and lets the caller pull the body in
 * chunks. Get checks the address, sends the request and judges the headers; if responseOk is set,
 * the caller alternates HasMoreData and ReadChunk until the former returns false and status tells
 * how the transfer ended. resumeOffset and outputPosition are inputs to be set before Get, which
 * GetResources does itself when it collects a JSON answer in memory. responseStream refers to a
 * stream owned by clientSession, so it must not be used after a new request or session.
 */
#include "updatemanager/src/HttpClient.h"

#include "basictools/Log.h"
#include "updatemanager/src/Safety.h"

#include <Poco/Exception.h>
#include <Poco/Net/HTTPBasicCredentials.h>
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/HTTPSClientSession.h>
#include <Poco/Net/SSLManager.h>
#include <Poco/URI.h>
#include <boost/property_tree/json_parser.hpp>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace Veloran::UpdateManager
{
namespace
{
constexpr const char* kChannel = "web";
constexpr std::streamsize kChunkSize = 8192;

// The extension of a file name from its last dot, dot included; empty for a
// name without a dot, for "." and "..", and for anything but a plain
// extension (it only ever tells an archive from a program).
std::string ExtensionOfName(const std::string& name)
{
    if (name == "." || name == "..")
        return {};
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos)
        return {};
    const std::string extension = name.substr(dot);
    return IsSafeExtension(extension) ? extension : std::string();
}

// Takes the last non-empty piece, so "/files/setup.exe/" still gives ".exe"; "/" has none and
// gives an empty string.
std::string ExtensionOfPath(const std::string& path)
{
    std::string last;
    std::size_t start = 0;
    while (start <= path.size())
    {
        const std::size_t slash = path.find('/', start);
        const std::string piece = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!piece.empty())
            last = piece;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return last.empty() ? std::string() : ExtensionOfName(last);
}

// The path and query of an address as they are written in it ("/" when both
// are empty): escapes already in the address stay, so "%2F" is not taken for
// a separator; blanks, controls, ";" and "," and the like are escaped.
std::string RequestTarget(const std::string& address)
{
    const std::size_t scheme = address.find("://");
    // The search starts past "://", or its slashes would be taken for the path. What follows the
    // host, such as "/a b?x=1#top", becomes "/a%20b?x=1", since a fragment is not sent to the
    // server.
    const std::size_t authority = scheme == std::string::npos ? 0 : scheme + 3;
    std::size_t begin = address.find_first_of("/?#", authority);
    std::string raw = begin == std::string::npos ? std::string() : address.substr(begin);
    const std::size_t fragment = raw.find('#');
    if (fragment != std::string::npos)
        raw.resize(fragment);
    // A query straight after the host, "?x=1", becomes "/?x=1".
    if (raw.empty() || raw[0] != '/')
        raw = "/" + raw;
    static const char kHex[] = "0123456789ABCDEF";
    std::string target;
    for (const char c : raw)
    {
        const auto byte = static_cast<unsigned char>(c);
        // "%" is not in the list, so an escape already present is not escaped again. A blank, byte
        // 0x20, has the halves 2 and 0 and gives "%20"; the unsigned cast keeps bytes from 0x80 up
        // from becoming negative indexes.
        if (byte <= 0x20 || byte >= 0x7F || std::string_view(";,\"<>\\^`{|}").find(c) != std::string_view::npos)
        {
            target += '%';
            target += kHex[byte >> 4];
            target += kHex[byte & 15];
        }
        else
            target += c;
    }
    return target;
}

} // namespace

// Header names are kept, but a value is shown only when its name is on the list; the two location
// headers pass through RedactUrl and the rest are replaced.
std::string RedactedResponseHead(const Poco::Net::HTTPResponse& response)
{
    // Only what describes the answer itself is shown: any other header may
    // carry what lets someone in (a cookie, a ticket, a signed address).
    constexpr std::string_view kShown[] = {"accept-ranges",
                                           "age",
                                           "cache-control",
                                           "connection",
                                           "content-disposition",
                                           "content-encoding",
                                           "content-length",
                                           "content-range",
                                           "content-type",
                                           "date",
                                           "etag",
                                           "expires",
                                           "last-modified",
                                           "retry-after",
                                           "server",
                                           "transfer-encoding",
                                           "vary"};
    // What the server sent, escaped.
    std::string head = EscapedForLog(response.getVersion()) + " " +
                       std::to_string(static_cast<int>(response.getStatus())) + " " +
                       EscapedForLog(response.getReason()) + "\n";
    for (const auto& [name, value] : response)
    {
        const std::string lower = ToLowerAscii(name);
        head += EscapedForLog(name) + ": ";
        if (lower == "location" || lower == "content-location")
            head += RedactUrl(value); // a signed address carries its token in the query
        else if (std::find(std::begin(kShown), std::end(kShown), lower) != std::end(kShown))
            head += EscapedForLog(value);
        else
            head += "<redacted>";
        head += "\n";
    }
    return head;
}

// Walks through at most the first 128 bytes of a body and masks what may be a token or the query
// of an address. Each turn of the loop takes a run, a query or a piece to be escaped and must move
// i forward, or the loop would not end.
std::string RedactedBodyHead(const std::string& body)
{
    constexpr std::size_t kHeadBytes = 128;
    // Tokens, keys and signatures are long runs of these.
    constexpr std::size_t kLongRun = 16;
    const auto inRun = [](unsigned char c) {
        return std::isalnum(c) != 0 ||
               std::string_view("+/=_-.~%").find(static_cast<char>(c)) != std::string_view::npos;
    };
    std::size_t cut = std::min(body.size(), kHeadBytes);
    // Not inside a UTF-8 sequence.
    while (cut > 0 && cut < body.size() && (static_cast<unsigned char>(body[cut]) & 0xC0) == 0x80)
        --cut;
    std::string head;
    for (std::size_t i = 0; i < cut;)
    {
        const auto c = static_cast<unsigned char>(body[i]);
        if (inRun(c))
        {
            // Measured in the whole body: a token the cut runs through is one too.
            std::size_t end = i;
            while (end < body.size() && inRun(static_cast<unsigned char>(body[end])))
                ++end;
            // A run of 16 bytes is masked, one of 15 is shown. A run from byte 120 to 140 has 8
            // bytes before a cut at 128 but measures 20 and is masked; one from 123 to 133 shows
            // its first 5 bytes.
            head += end - i >= kLongRun ? std::string("<redacted>") : body.substr(i, std::min(end, cut) - i);
            i = std::min(end, cut);
        }
        else if (c == '?' && i + 1 < cut && std::isspace(static_cast<unsigned char>(body[i + 1])) == 0)
        {
            // The query of an address may be what signs it.
            head += "?<redacted>";
            // Skips to the next blank, quote or angle bracket, where an address in text or markup
            // ends. A question mark followed by a blank does not come here and stays ordinary
            // text.
            while (i < cut && std::isspace(static_cast<unsigned char>(body[i])) == 0 &&
                   std::string_view("\"'<>").find(body[i]) == std::string_view::npos)
                ++i;
        }
        else
            i += AppendEscapedForLog(head, std::string_view(body.data(), cut), i);
    }
    if (cut < body.size())
        head += "...";
    return head;
}

std::int64_t ContentRangeStart(const std::string& value)
{
    std::size_t pos = value.find_first_of("0123456789");
    if (pos == std::string::npos)
        return -1;
    const std::size_t dash = value.find('-', pos);
    std::uint64_t start = 0;
    if (dash == std::string::npos || !ParseUnsigned64(std::string_view(value).substr(pos, dash - pos), start) ||
        start > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return -1;
    return static_cast<std::int64_t>(start);
}

// nullopt makes Get keep the extension from the address, while a name with a dot but no plain
// extension returns an empty string, which replaces it. A value of attachment;
// filename="setup.exe" splits into "attachment", an empty piece and the file name, and gives
// ".exe".
std::optional<std::string> ContentDispositionExtension(const std::string& value)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= value.size())
    {
        const std::size_t stop = value.find_first_of("; ", start);
        pieces.push_back(value.substr(start, stop == std::string::npos ? std::string::npos : stop - start));
        if (stop == std::string::npos)
            break;
        start = stop + 1;
    }
    for (const std::string& piece : pieces)
    {
        if (piece.rfind("filename=", 0) != 0)
            continue;
        std::string name = piece.substr(9);
        while (!name.empty() && name.front() == '"')
            name.erase(0, 1);
        while (!name.empty() && name.back() == '"')
            name.pop_back();
        if (name.find('.') != std::string::npos)
            return ExtensionOfName(name);
        break;
    }
    return std::nullopt;
}

// Starts with a plain session so that clientSession is not null; the first Get to reach the
// connection step replaces it, since it is not secure.
HttpClient::HttpClient() : clientSession(std::make_unique<Poco::Net::HTTPClientSession>()) {}

HttpClient::~HttpClient() = default;

// Kept as well as applied: the current session gets it now, and Get gives it to sessions made
// later.
void HttpClient::SetTimeout(Poco::Timespan value)
{
    timeout = value;
    clientSession->setTimeout(timeout, timeout, timeout);
}

// The caller owns the returned session; Get puts it in a unique_ptr at once.
Poco::Net::HTTPClientSession* HttpClient::CreateClientSession(bool secure, const std::string& host, std::uint16_t port)
{
    if (secure)
        return new Poco::Net::HTTPSClientSession(host, port, Poco::Net::SSLManager::instance().defaultClientContext());
    return new Poco::Net::HTTPClientSession(host, port);
}

// The session object stays and can connect again at the next request. Poco errors are dropped,
// since the connection is being given up anyway.
void HttpClient::CloseSocket()
{
    try
    {
        clientSession->reset();
    }
    catch (const Poco::Exception&)
    {}
}

// Reads as far as the headers; the body stays in the stream for ReadChunk. Network and header
// errors are not thrown to the caller: they end with responseOk false and status ConnectionFailed
// for exceptions, Failed for refused addresses or answers.
void HttpClient::Get(const std::string& url, const HeaderMap& headers)
{
    // A body left unread would be taken for the next answer on this connection.
    if (responseStream != nullptr)
    {
        CloseSocket();
        responseStream = nullptr;
    }
    status = TransferStatus::None;
    progress = 0.0;
    bytesRead = 0;
    responseOk = false;
    restartedFromZero = false;

    // Only https: what is fetched decides what is installed.
    std::string address;
    if (!MakeHttpsUrl(url, address))
    {
        VLOG(kChannel, kLogError, "Refused address ", RedactUrl(url), ": only https:// addresses are requested");
        status = TransferStatus::Failed;
        return;
    }
    Poco::URI uri;
    try
    {
        uri = Poco::URI(address);
    }
    catch (const Poco::Exception& error)
    {
        VLOG(kChannel, kLogError, "Invalid address ", RedactUrl(url), ": ", EscapedForLog(error.displayText()));
        status = TransferStatus::Failed;
        return;
    }
    if (uri.getHost().empty() || ToLowerAscii(uri.getScheme()) != "https")
    {
        VLOG(kChannel, kLogError, "Invalid address ", RedactUrl(url));
        status = TransferStatus::Failed;
        return;
    }
    extension = ExtensionOfPath(uri.getPath());

    try
    {
        const std::uint16_t port = uri.getPort();
        // A session is bound to its host and port, so it is kept only when both match. A new one
        // needs the time-outs set again.
        if (!clientSession->secure() || clientSession->getHost() != uri.getHost() || clientSession->getPort() != port)
        {
            std::unique_ptr<Poco::Net::HTTPClientSession> fresh(CreateClientSession(true, uri.getHost(), port));
            fresh->setTimeout(timeout, timeout, timeout);
            clientSession = std::move(fresh);
        }

        // Built from the address as written, because the path that uri returns is decoded.
        const std::string target = RequestTarget(address);
        VLOG(kChannel, kLogInfo, "Request URI: ", RedactUrl(target));

        Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_GET, target, Poco::Net::HTTPMessage::HTTP_1_1);
        const std::string userInfo = uri.getUserInfo();
        if (!userInfo.empty())
        {
            // Split at the first colon, so a password may contain colons: "user:a:b" gives "user"
            // and "a:b".
            const std::size_t colon = userInfo.find(':');
            const std::string user = colon == std::string::npos ? userInfo : userInfo.substr(0, colon);
            const std::string password = colon == std::string::npos ? std::string() : userInfo.substr(colon + 1);
            VLOG(kChannel, kLogDebug, "Authenticate with ", EscapedForLog(user));
            Poco::Net::HTTPBasicCredentials(user, password).authenticate(request);
        }
        for (const auto& [name, value] : headers)
            request.set(name, value);
        // Set after the caller's headers, so this Range replaces one among them. Offset 67232
        // gives "bytes=67232-", from there to the end.
        const std::int64_t offset = resumeOffset;
        if (offset > 0)
            request.set("Range", "bytes=" + std::to_string(offset) + "-");

        clientSession->sendRequest(request);
        Poco::Net::HTTPResponse response;
        std::istream& stream = clientSession->receiveResponse(response);
        responseStream = &stream;
        statusCode = static_cast<int>(response.getStatus());
        if (stream.fail() || stream.bad())
        {
            responseOk = false;
            responseStream = nullptr;
            CloseSocket();
            status = TransferStatus::ConnectionFailed;
            VLOG(kChannel, kLogError, "Connection failed.");
            return;
        }
        if (CSingleton<CLog>::GetInstance()->IsEnabled(kChannel, kLogDebug))
            VLOG(kChannel, kLogDebug, "Response Header: ", RedactedResponseHead(response));

        const std::string lengthText = response.get("Content-Length", std::string());
        if (lengthText.empty())
        {
            contentLength = -1;
            VLOG(kChannel, kLogWarning, "ContentLength not found in response of request ", RedactUrl(target));
        }
        else
        {
            std::uint64_t length = 0;
            // Half of INT64_MAX leaves room to add the resume offset without overflow. The
            // exception is caught below and ends as ConnectionFailed.
            if (!ParseUnsigned64(lengthText, length) || length > static_cast<std::uint64_t>(INT64_MAX / 2))
                throw std::invalid_argument("Bad response header: Content-Length: " + lengthText);
            contentLength = static_cast<std::int64_t>(length);
        }

        // Redirects are neither followed nor taken for the resource.
        const int code = static_cast<int>(response.getStatus());
        responseOk = code == 200 || code == 201 || code == 202 || code == 206;
        if (code == 200 && offset > 0)
        {
            // The whole resource came instead of its rest: it is written from its first byte.
            VLOG(kChannel, kLogInfo, "The server sent the whole resource for a ranged request: starting again");
            resumeOffset = 0;
            restartedFromZero = true;
        }
        else if (code == 206)
        {
            const std::string range = response.get("Content-Range", std::string());
            // A partial answer must begin at the offset asked for, or its bytes would land in the
            // wrong place of the file. An absent Content-Range is accepted; a part that was not
            // asked for is not.
            if (offset <= 0 || (!range.empty() && ContentRangeStart(range) != offset))
            {
                VLOG(kChannel, kLogError, "Bad response header: Content-Range: ", EscapedForLog(range));
                responseOk = false;
            }
        }
        else if (code == 416)
        {
            // get without a default throws when the header is absent, and the handler below then
            // reports ConnectionFailed.
            const std::string range = response.get("Content-Range");
            const std::size_t slash = range.find_last_of('/');
            if (slash != std::string::npos)
            {
                std::uint64_t total = 0;
                if (ParseUnsigned64(std::string_view(range).substr(slash + 1), total) &&
                    total <= static_cast<std::uint64_t>(INT64_MAX / 2))
                {
                    // With total 200000 and offset 200000 nothing is left and the transfer is
                    // complete. Any other difference leaves responseOk false, and the block below
                    // refuses the answer.
                    contentLength = static_cast<std::int64_t>(total) - offset;
                    responseOk = contentLength == 0;
                    if (responseOk)
                    {
                        // Nothing is left to fetch; the error page is not read.
                        responseStream = nullptr;
                        CloseSocket();
                        status = TransferStatus::Complete;
                    }
                }
                else
                {
                    VLOG(kChannel, kLogError, "Bad response header: Content-Range: ", EscapedForLog(range));
                    status = TransferStatus::Failed;
                }
            }
        }

        if (!responseOk)
        {
            // The body of a refused answer is not read: it may carry what the
            // server would hand out (a signed address, a session), and the
            // log is no place for it. The connection is not reused.
            responseStream = nullptr;
            CloseSocket();
            status = TransferStatus::Failed;
            VLOG(kChannel, kLogError, "Request ", RedactUrl(target), " failed,\n  response:\n",
                 RedactedResponseHead(response));
            return;
        }

        if (response.has("Content-Disposition"))
        {
            if (const auto named = ContentDispositionExtension(response.get("Content-Disposition")))
                extension = *named;
        }
    }
    catch (const Poco::Exception& error)
    {
        VLOG(kChannel, kLogError, "Error connecting to ", RedactUrl(url), ": ", EscapedForLog(error.displayText()));
        responseOk = false;
        responseStream = nullptr;
        CloseSocket();
        status = TransferStatus::ConnectionFailed;
        return;
    }
    catch (const std::exception& error)
    {
        VLOG(kChannel, kLogError, "Error connecting to ", RedactUrl(url), ": ", EscapedForLog(error.what()));
        responseOk = false;
        responseStream = nullptr;
        CloseSocket();
        status = TransferStatus::ConnectionFailed;
        return;
    }

    // Progress counts the part already on disk: outputPosition 67232 with 132768 bytes to come
    // gives 67232 / 200000 = 0.336. An unknown length leaves it at 0.
    const std::int64_t total = contentLength + resumeOffset;
    if (contentLength != -1 && total > 0)
        progress = static_cast<double>(outputPosition.load()) / static_cast<double>(total);
}

// Tells whether to call ReadChunk again. When it returns false it has dropped the stream and set
// status; if there was no stream to begin with, the status left by Get stands, such as Complete
// after a 416.
bool HttpClient::HasMoreData()
{
    if (responseStream == nullptr)
        return false;
    std::istream& stream = *responseStream;
    const std::int64_t length = contentLength;
    // Tested first: for an answer of unknown length, the end of the stream is the one sign that
    // the body is whole.
    if (stream.eof())
    {
        responseStream = nullptr;
        // A connection closed before the announced end is a broken body, not a whole one.
        if (length != -1 && bytesRead < length)
        {
            CloseSocket();
            status = TransferStatus::Interrupted;
            return false;
        }
        status = TransferStatus::Complete;
        return false;
    }
    // A stream neither at its end nor good has failed. With a known length and the output short of
    // the end this is Interrupted, with an unknown length it is Failed.
    if (bytesRead < length || length == -1)
    {
        if (stream.good())
            return true;
        responseStream = nullptr;
        CloseSocket();
        status = (length == -1 || outputPosition >= length + resumeOffset) ? TransferStatus::Failed
                                                                           : TransferStatus::Interrupted;
        return false;
    }
    // The announced length has arrived. The socket is not closed here, so a later Get to the same
    // host and port can go on with this session.
    status = TransferStatus::Complete;
    responseStream = nullptr;
    return false;
}

// Copies up to 8192 bytes and returns the count, 0 when nothing came. out must already stand where
// the bytes belong, because outputPosition is taken from its tellp and becomes -1 if the write
// fails.
std::int64_t HttpClient::ReadChunk(std::ostream& out)
{
    if (responseStream == nullptr)
        return 0;
    responseStream->read(buffer, kChunkSize);
    // The count, not the stream state, tells what arrived: a short last chunk sets the fail bit
    // although its bytes are good.
    const std::streamsize n = responseStream->gcount();
    if (n > 0)
    {
        out.write(buffer, n);
        outputPosition = out ? static_cast<std::int64_t>(out.tellp()) : -1;
        const std::int64_t total = contentLength + resumeOffset;
        if (contentLength != -1 && total > 0)
            progress = static_cast<double>(outputPosition.load()) / static_cast<double>(total);
        // Counts this answer's body alone, as HasMoreData compares it with contentLength;
        // outputPosition also includes the resumed part.
        bytesRead += n;
    }
    if (responseStream->bad())
        CloseSocket();
    return n;
}

bool HttpClient::GetResources(const std::string& url, JsonTree& reply, const HeaderMap& headers)
{
    // Cleared because an earlier use of this client may have left a resume offset, which would
    // send a Range header and ask for only part of the JSON.
    resumeOffset = 0;
    outputPosition = 0;
    Get(url, headers);
    if (!responseOk)
        return false;
    const auto limit = static_cast<std::int64_t>(maxResourcesBytes);
    std::ostringstream body;
    bool oversized = contentLength > limit;
    while (!oversized && HasMoreData())
    {
        ReadChunk(body);
        // Covers answers without an announced length; at most one chunk of 8192 bytes goes past
        // the limit before the loop stops.
        oversized = bytesRead > limit;
    }
    if (oversized)
    {
        VLOG(kChannel, kLogError, "Failed to get resources: the answer is larger than ", limit, " bytes.");
        responseStream = nullptr;
        CloseSocket();
        status = TransferStatus::Failed;
        return false;
    }
    // Parsing waits for Complete, so a body that was cut off is not taken for an answer.
    if (status == TransferStatus::Complete)
    {
        const std::string text = body.str();
        try
        {
            ParseJsonText(text, reply);
            return true;
        }
        catch (const boost::property_tree::ptree_error& error)
        {
            VLOG(kChannel, kLogError, "Invalid json format Response: ", EscapedForLog(error.what()));
        }
        catch (const std::exception&)
        {
            VLOG(kChannel, kLogError, "Fatal error reading json response.");
        }
        VLOG(kChannel, kLogDebug, "Received:\n", "status ", statusCode, ", ", text.size(),
             " bytes: ", RedactedBodyHead(text));
        return false;
    }
    if (status == TransferStatus::Interrupted)
        VLOG(kChannel, kLogError, "Failed to get resources, connection interrupted.");
    else
        VLOG(kChannel, kLogError, "Failed to get resources. Unknown error.");
    return false;
}
} // namespace Veloran::UpdateManager
