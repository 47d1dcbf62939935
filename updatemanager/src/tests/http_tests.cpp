#include "updatemanager/src/HttpClient.h"
#include "updatemanager/src/SSLContextInitializer.h"
#include "updatemanager/src/tests/TestSupport.h"

#include <Poco/Net/HTTPResponse.h>
#include <gtest/gtest.h>

#include <sstream>

using namespace updatertest;
using Testing::FileRoute;
using Testing::ResourcesRoute;
using Testing::StandInServer;

namespace
{
// The TLS set-up trusts the test authority; each test makes its own client.
class HttpTest : public testing::Test
{
protected:
    HttpTest()
    {
        Testing::TrustTestAuthority();
        mTls = std::make_unique<Poco::Veloran::SSLContextInitializer>();
    }

    // Reads the whole body of url into a text; resumeOffset as given.
    std::string Fetch(HttpClient& client, const std::string& url, std::int64_t offset = 0,
                      const HeaderMap& headers = HeaderMap())
    {
        client.resumeOffset = offset;
        client.outputPosition = 0;
        client.Get(url, headers);
        std::ostringstream body;
        if (client.responseOk)
            while (client.HasMoreData())
                client.ReadChunk(body);
        return body.str();
    }

    LogLines mLog;
    std::unique_ptr<Poco::Veloran::SSLContextInitializer> mTls;
};

std::string Pattern(std::size_t size)
{
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return data;
}
} // namespace

TEST_F(HttpTest, WholeAndRangedBodies)
{
    StandInServer server;
    const std::string data = Pattern(100000);
    server.SetFile("Setup.sh", FileRoute{data});
    HttpClient client;
    EXPECT_EQ(Fetch(client, server.FileUrl("Setup.sh")), data);
    EXPECT_EQ(client.status, TransferStatus::Complete);
    EXPECT_EQ(client.contentLength, 100000);
    EXPECT_EQ(client.extension, ".sh");
    EXPECT_DOUBLE_EQ(client.progress, 1.0);

    EXPECT_EQ(Fetch(client, server.FileUrl("Setup.sh"), 60000), data.substr(60000));
    EXPECT_EQ(client.status, TransferStatus::Complete);
    EXPECT_EQ(client.contentLength, 40000);
    const std::vector<Testing::RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].range, "");
    EXPECT_EQ(requests[1].range, "bytes=60000-");
}

TEST_F(HttpTest, RangeNotSatisfiable)
{
    StandInServer server;
    server.SetFile("f.bin", FileRoute{std::string(5000, 'x')});
    HttpClient client;
    EXPECT_EQ(Fetch(client, server.FileUrl("f.bin"), 5000), "");
    EXPECT_TRUE(client.responseOk);
    EXPECT_EQ(client.contentLength, 0);
    EXPECT_FALSE(client.HasMoreData());
    EXPECT_EQ(client.status, TransferStatus::Complete);

    // The server has less than the caller: refused.
    server.SetFile("f.bin", FileRoute{std::string(4000, 'x')});
    Fetch(client, server.FileUrl("f.bin"), 5000);
    EXPECT_FALSE(client.responseOk);
    EXPECT_EQ(client.status, TransferStatus::Failed);
}

TEST_F(HttpTest, TheWholeFileForARangedRequestStartsAgain)
{
    StandInServer server;
    const std::string data = Pattern(70000);
    FileRoute route{data};
    route.ignoreRange = true;
    server.SetFile("f.bin", route);
    HttpClient client;
    EXPECT_EQ(Fetch(client, server.FileUrl("f.bin"), 50000), data);
    EXPECT_TRUE(client.restartedFromZero);
    EXPECT_EQ(client.resumeOffset, 0);
    EXPECT_EQ(client.contentLength, 70000);
}

TEST_F(HttpTest, AnswersThatAreNotTheResource)
{
    StandInServer server;
    FileRoute missing;
    missing.status = 404;
    server.SetFile("missing.bin", missing);
    FileRoute moved;
    moved.status = 302;
    moved.location = server.FileUrl("elsewhere.bin");
    server.SetFile("moved.bin", moved);
    server.SetFile("elsewhere.bin", FileRoute{"payload"});
    HttpClient client;
    for (const char* name : {"missing.bin", "moved.bin"})
    {
        EXPECT_EQ(Fetch(client, server.FileUrl(name)), "") << name;
        EXPECT_FALSE(client.responseOk) << name;
        EXPECT_EQ(client.status, TransferStatus::Failed) << name;
    }
    // The redirect was not followed.
    EXPECT_EQ(server.RequestCount("/files/elsewhere.bin"), 0u);
    EXPECT_EQ(mLog.Count("web", "error", "Request /files/moved.bin failed,\n  response:\nHTTP/1.1 302"), 1);

    // The token of a signed link is sent, never logged.
    EXPECT_EQ(Fetch(client, server.FileUrl("missing.bin") + "?sig=t0ken#t0ken"), "");
    EXPECT_EQ(mLog.Count("web", "info", "Request URI: /files/missing.bin"), 2);
    EXPECT_EQ(mLog.Count("web", "error", "Request /files/missing.bin failed"), 2);
    EXPECT_FALSE(mLog.Contains("t0ken"));
}

// A refused answer is logged by its status line and its header lines, with
// what could let someone else in left out: the token of the signed address it
// points to, its cookies, and its body.
TEST_F(HttpTest, TheLogOfARefusedAnswerHoldsNoSecret)
{
    StandInServer server;
    FileRoute moved;
    moved.status = 302;
    moved.location = server.FileUrl("cdn/Setup.sh") + "?X-Amz-Signature=s1gnature&X-Amz-Credential=cr3dential";
    moved.statusHeaders = {{"Set-Cookie", "session=c00kie; Secure; HttpOnly"},
                           {"Set-Cookie", "other=c00kie2"},
                           {"X-Download-Token", "t0ken"},
                           {"X-Request-Ticket", "t1cket"},
                           {"Cache-Control", "no-store"}};
    moved.statusBody = "<a href=\"" + moved.location + "\">b0dy</a>";
    server.SetFile("moved.sh", moved);
    FileRoute denied;
    denied.status = 403;
    denied.statusHeaders = {{"WWW-Authenticate", "Bearer realm=\"r3alm\""}};
    denied.statusBody = "{\"error\": \"expired\", \"token\": \"t0ken2\"}";
    server.SetFile("denied.sh", denied);

    HttpClient client;
    for (const char* name : {"moved.sh", "denied.sh"})
    {
        EXPECT_EQ(Fetch(client, server.FileUrl(name)), "") << name;
        EXPECT_EQ(client.status, TransferStatus::Failed) << name;
    }
    EXPECT_EQ(mLog.Count("web", "error", "Request /files/moved.sh failed,\n  response:\nHTTP/1.1 302 "), 1);
    EXPECT_EQ(mLog.Count("web", "error", "Location: " + server.FileUrl("cdn/Setup.sh") + "\n"), 1);
    EXPECT_EQ(mLog.Count("web", "error", "Set-Cookie: <redacted>\nSet-Cookie: <redacted>\n"), 1);
    EXPECT_EQ(mLog.Count("web", "error", "Cache-Control: no-store\n"), 1);
    // A header that only describes the answer is shown; any other one is not.
    EXPECT_EQ(mLog.Count("web", "error", "X-Request-Ticket: <redacted>\n"), 1);
    EXPECT_EQ(mLog.Count("web", "error", "Request /files/denied.sh failed,\n  response:\nHTTP/1.1 403 "), 1);
    // Every header line at the debug level is redacted the same way.
    EXPECT_EQ(mLog.Count("web", "debug", "Response Header: HTTP/1.1 302 "), 1);
    EXPECT_EQ(mLog.Count("web", "debug", "Set-Cookie: <redacted>"), 1);
    for (const char* secret : {"s1gnature", "cr3dential", "c00kie", "t0ken", "t1cket", "b0dy", "expired", "r3alm"})
        EXPECT_FALSE(mLog.Contains(secret)) << secret;

    // The connection of a refused answer is not reused for the next request.
    server.SetFile("Setup.sh", FileRoute{"payload"});
    EXPECT_EQ(Fetch(client, server.FileUrl("Setup.sh")), "payload");
    EXPECT_EQ(client.status, TransferStatus::Complete);
}

// An answer that is no JSON is logged by its status, its length and a short
// head, with what looks like a credential left out.
TEST_F(HttpTest, TheLogOfAnUnreadableAnswerHoldsOnlyItsHead)
{
    StandInServer server;
    HttpClient client;
    JsonTree reply;
    const std::string url = server.BaseUrl() + "/api/resources/soft/quill/linux/latest";
    const std::string page = "<html>\r\n<a href=\"https://cdn/x.zip?sig=s1g&exp=9\">Sign in</a> "
                             "token eyJhbGciOiJIUzI1NiJ9.s3cr3tt0k3n; " +
                             std::string(200, ' ') + "<p>t4il</p></html>";
    server.SetResources(ResourcesRoute{200, page});
    EXPECT_FALSE(client.GetResources(url, reply, HeaderMap()));
    const std::vector<std::string> received = [&] {
        std::vector<std::string> lines;
        for (const std::string& message : mLog.Messages("web"))
            if (message.rfind("Received:\n", 0) == 0)
                lines.push_back(message);
        return lines;
    }();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].rfind("Received:\nstatus 200, " + std::to_string(page.size()) +
                                    " bytes: <html>\\x0D\\x0A<a href=\"https://cdn/x.zip?<redacted>\">Sign in</a> "
                                    "token <redacted>; ",
                                0),
              0u)
        << received[0];
    EXPECT_LT(received[0].size(), 200u) << received[0];
    EXPECT_EQ(received[0].substr(received[0].size() - 3), "...");
    for (const char* secret : {"s1g", "s3cr3t", "eyJhbGci", "t4il"})
        EXPECT_FALSE(mLog.Contains(secret)) << secret;
}

TEST(HttpLogTest, BodyHeads)
{
    const std::string euro = "\xE2\x82\xAC";
    const struct
    {
        const char* what;
        std::string body;
        std::string head;
    } cases[] = {
        {"empty", "", ""},
        {"short text", "Service unavailable? Try again.", "Service unavailable? Try again."},
        {"a run of 15 stays", std::string(15, 'a'), std::string(15, 'a')},
        {"a run of 16 goes", std::string(16, 'a') + " b", "<redacted> b"},
        {"a token the cut runs through", std::string(120, ' ') + "abcdefghijklmnopq",
         std::string(120, ' ') + "<redacted>..."},
        {"a query", "see /x?key=v&a=b there", "see /x?<redacted> there"},
        {"controls", std::string("a\0b\tc", 5), "a\\x00b\\x09c"},
        {"not cut inside a character", std::string(127, ' ') + euro, std::string(127, ' ') + "..."},
        {"a whole character at the end", std::string(125, ' ') + euro, std::string(125, ' ') + euro},
        {"escape sequences", "\x1B[2J\x1B]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
        {"a C1 control, whole and as one byte",
         "a\xC2\x9B"
         "31m b\x9B"
         "1m",
         "a\\xC2\\x9B31m b\\x9B1m"},
        {"bytes of no character", "\xC0\x80 \xED\xA0\x80 \xFF", "\\xC0\\x80 \\xED\\xA0\\x80 \\xFF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RedactedBodyHead(c.body), c.head) << c.what;
}

// The status line and the headers the log shows are what the server sent,
// escaped as the head of a body is.
TEST(HttpLogTest, ResponseHeadsAreEscaped)
{
    Poco::Net::HTTPResponse response(Poco::Net::HTTPResponse::HTTP_FORBIDDEN, "Forbidden\x1B[2J\x9B"
                                                                              "31m");
    response.set("Content-Type", "text/html\x1B]0;title\x07");
    response.set("Server", "caf\xC3\xA9 \xC2\x9B"
                           "1m");
    response.set("Location", "https://cdn/a\x1B[1m.zip?sig=s1g");
    response.set("X-Other\x1B[1m", "s3cret");
    EXPECT_EQ(RedactedResponseHead(response), "HTTP/1.0 403 Forbidden\\x1B[2J\\x9B31m\n"
                                              "Content-Type: text/html\\x1B]0;title\\x07\n"
                                              "Server: caf\xC3\xA9 \\xC2\\x9B1m\n"
                                              "Location: https://cdn/a\\x1B[1m.zip\n"
                                              "X-Other\\x1B[1m: <redacted>\n");
}

TEST_F(HttpTest, OnlyHttpsAddressesAreRequested)
{
    StandInServer plain(StandInServer::Certificate::PlainHttp);
    plain.SetFile("f.bin", FileRoute{"payload"});
    HttpClient client;
    for (const std::string& url :
         {plain.FileUrl("f.bin"), std::string("ftp://127.0.0.1/f.bin"), std::string("file:///etc/passwd")})
    {
        Fetch(client, url);
        EXPECT_FALSE(client.responseOk) << url;
        EXPECT_EQ(client.status, TransferStatus::Failed) << url;
    }
    EXPECT_EQ(plain.Requests().size(), 0u);
    EXPECT_EQ(mLog.Count("web", "error", "only https:// addresses are requested"), 3);

    // A bare host is asked over TLS.
    StandInServer server;
    server.SetFile("f.bin", FileRoute{"payload"});
    EXPECT_EQ(Fetch(client, "127.0.0.1:" + std::to_string(server.Port()) + "/files/f.bin"), "payload");
}

TEST_F(HttpTest, CertificatesAreVerified)
{
    const struct
    {
        StandInServer::Certificate certificate;
        const char* name;
    } cases[] = {
        {StandInServer::Certificate::SelfSigned, "self-signed"},
        {StandInServer::Certificate::WrongHost, "wrong host name"},
    };
    for (const auto& c : cases)
    {
        StandInServer server(c.certificate);
        server.SetFile("f.bin", FileRoute{"payload"});
        HttpClient client;
        EXPECT_EQ(Fetch(client, server.FileUrl("f.bin")), "") << c.name;
        EXPECT_FALSE(client.responseOk) << c.name;
        EXPECT_EQ(client.status, TransferStatus::ConnectionFailed) << c.name;
        EXPECT_EQ(server.RequestCount("/files/"), 0u) << c.name;
    }
    // "localhost" is also in the good certificate; another name for the same address is not.
    StandInServer server;
    server.SetFile("f.bin", FileRoute{"payload"});
    HttpClient client;
    EXPECT_EQ(Fetch(client, "https://localhost:" + std::to_string(server.Port()) + "/files/f.bin"), "payload");
}

TEST_F(HttpTest, WithoutTheTestAuthorityTheServerIsNotTrusted)
{
    Poco::Veloran::SetTestCertificateAuthority("");
    Poco::Veloran::SSLContextInitializer systemOnly;
    StandInServer server;
    server.SetFile("f.bin", FileRoute{"payload"});
    HttpClient client;
    Fetch(client, server.FileUrl("f.bin"));
    EXPECT_EQ(client.status, TransferStatus::ConnectionFailed);
    Testing::TrustTestAuthority();
}

TEST_F(HttpTest, BrokenBodies)
{
    StandInServer server;
    const std::string data = Pattern(200000);
    FileRoute dropped{data};
    dropped.dropAfter = 100000;
    dropped.drops = 1;
    server.SetFile("drop.bin", dropped);
    HttpClient client;
    const std::string part = Fetch(client, server.FileUrl("drop.bin"));
    EXPECT_LT(part.size(), data.size());
    EXPECT_EQ(client.status, TransferStatus::Interrupted);
    // The next request on the same client gets a clean answer.
    EXPECT_EQ(Fetch(client, server.FileUrl("drop.bin")), data);
    EXPECT_EQ(client.status, TransferStatus::Complete);

    // A stalled body ends with the client's own (short) time-out.
    FileRoute stalled{data};
    stalled.stalls = 1;
    server.SetFile("stall.bin", stalled);
    client.SetTimeout(Poco::Timespan(2, 0));
    Fetch(client, server.FileUrl("stall.bin"));
    EXPECT_EQ(client.status, TransferStatus::Interrupted);
    server.ReleaseHolds();

    // No length: read to the end of the connection.
    FileRoute unsized{data};
    unsized.noContentLength = true;
    server.SetFile("unsized.bin", unsized);
    EXPECT_EQ(Fetch(client, server.FileUrl("unsized.bin")), data);
    EXPECT_EQ(client.contentLength, -1);
    EXPECT_EQ(client.status, TransferStatus::Complete);
}

TEST_F(HttpTest, ExtensionsFromTheAddressAndTheServer)
{
    StandInServer server;
    const struct
    {
        const char* name;
        const char* disposition;
        const char* extension;
    } cases[] = {
        {"setup", "", ""},
        {"setup.exe?x=1", "", ".exe"},
        {"a.bin", "attachment; filename=setup.zip", ".zip"},
        {"a.bin", "attachment; filename=\"Pack 1.2.zip\"", ".bin"},
        {"a.bin", "attachment; filename=../../x.z/p", ""},
    };
    for (const auto& c : cases)
    {
        const std::string name = std::string(c.name).substr(0, std::string(c.name).find('?'));
        FileRoute route{"x"};
        route.contentDisposition = c.disposition;
        server.SetFile(name, route);
        HttpClient client;
        Fetch(client, server.FileUrl(c.name));
        EXPECT_EQ(client.extension, c.extension) << c.name << " " << c.disposition;
    }
}

TEST_F(HttpTest, CredentialsAndHeadersAndPasswordsNeverLogged)
{
    StandInServer server;
    server.SetFile("f.bin", FileRoute{"payload"});
    HttpClient client;
    const std::string url = "https://quill:s3cret@127.0.0.1:" + std::to_string(server.Port()) + "/files/f.bin";
    EXPECT_EQ(Fetch(client, url, 0, HeaderMap{{"X-Test-Header", "value"}}), "payload");
    const std::vector<Testing::RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].headers.at("Authorization"), "Basic cXVpbGw6czNjcmV0");
    EXPECT_EQ(requests[0].headers.at("X-Test-Header"), "value");
    EXPECT_EQ(mLog.Count("web", "debug", "Authenticate with quill"), 1);

    // A failing address with a password: the log has the user, never the password.
    Fetch(client, "https://quill:s3cret@127.0.0.1:1/files/f.bin");
    EXPECT_EQ(client.status, TransferStatus::ConnectionFailed);
    EXPECT_EQ(mLog.Count("web", "error", "Error connecting to https://quill:***@127.0.0.1:1/files/f.bin"), 1);
    EXPECT_FALSE(mLog.Contains("s3cret"));

    // The user is logged escaped.
    Fetch(client, "https://quill\xE2\x80\xAE"
                  "FORGED:pw@127.0.0.1:1/files/f.bin");
    EXPECT_EQ(mLog.Count("web", "debug", "Authenticate with quill\\xE2\\x80\\xAEFORGED"), 1);
    EXPECT_FALSE(mLog.Contains("\xE2\x80\xAE"));
}

// What the address parser says about an address it refuses quotes the
// address: it reaches the log escaped.
TEST_F(HttpTest, TheParsersReasonForARefusedAddressIsLoggedEscaped)
{
    HttpClient client;
    Fetch(client, "https://127.0.0.1:1\xE2\x80\xAE"
                  "FORGED\xE2\x80\xA8/x");
    EXPECT_EQ(client.status, TransferStatus::Failed);
    EXPECT_EQ(mLog.Count("web", "error",
                         "Invalid address https://127.0.0.1:1\\xE2\\x80\\xAEFORGED\\xE2\\x80\\xA8/x: Bad URI syntax: "
                         "bad or invalid port number: 1\\xE2\\x80\\xAEFORGED\\xE2\\x80\\xA8"),
              1);
    EXPECT_FALSE(mLog.Contains("\xE2\x80\xAE"));
    EXPECT_FALSE(mLog.Contains("\xE2\x80\xA8"));
}

TEST(HttpHeadersTest, ContentRangeStartIsANonNegativeOffsetOrMinusOne)
{
    const std::pair<const char*, std::int64_t> cases[] = {
        {"bytes 100-199/1000", 100},
        {"bytes 0-0/1", 0},
        {"bytes */1000", -1},
        {"bytes 12", -1},
        {"", -1},
        {"bytes 9223372036854775807-9223372036854775807/*", 9223372036854775807},
        // Above the largest offset: no wrap to a negative number.
        {"bytes 10090091001009009100-1/2", -1},
        {"bytes 99999999999999999999999-1/2", -1},
    };
    for (const auto& [value, start] : cases)
        EXPECT_EQ(ContentRangeStart(value), start) << value;
}

TEST(HttpHeadersTest, ContentDispositionExtension)
{
    EXPECT_EQ(ContentDispositionExtension("attachment; filename=\"Setup-2.0.zip\""), ".zip");
    EXPECT_EQ(ContentDispositionExtension("attachment; filename=setup.sh"), ".sh");
    EXPECT_EQ(ContentDispositionExtension("attachment; filename=noext"), std::nullopt);
    EXPECT_EQ(ContentDispositionExtension("inline"), std::nullopt);
    // A name with a dot but no plain extension says so.
    EXPECT_EQ(ContentDispositionExtension("attachment; filename=\"a.b/c\""), "");
}

TEST_F(HttpTest, SessionIsKeptForTheSameSchemeHostAndPort)
{
    StandInServer server;
    server.SetFile("a", FileRoute{"1"});
    server.SetFile("b", FileRoute{"2"});
    HttpClient client;
    EXPECT_EQ(Fetch(client, server.FileUrl("a")), "1");
    EXPECT_EQ(Fetch(client, server.FileUrl("b")), "2");
    EXPECT_EQ(Fetch(client, server.FileUrl("a")), "1");
}

TEST_F(HttpTest, ResourcesAnswers)
{
    StandInServer server;
    HttpClient client;
    JsonTree reply;
    const std::string url = server.BaseUrl() + "/api/resources/soft/quill;other/linux/latest";

    server.SetResources(ResourcesRoute{200, R"({"resources": [{"product_sku": "quill"}]})"});
    ASSERT_TRUE(client.GetResources(url, reply, HeaderMap{{"X-Affinity", "staging"}}));
    EXPECT_EQ(reply.get_child("resources").front().second.get<std::string>("product_sku"), "quill");
    const std::vector<Testing::RecordedRequest> requests = server.Requests();
    EXPECT_EQ(requests.back().uri, "/api/resources/soft/quill%3Bother/linux/latest");
    EXPECT_EQ(requests.back().headers.at("X-Affinity"), "staging");

    server.SetResources(ResourcesRoute{200, "<html>maintenance</html>"});
    EXPECT_FALSE(client.GetResources(url, reply, HeaderMap()));
    EXPECT_EQ(mLog.Count("web", "error", "Invalid json format Response: "), 1);
    EXPECT_EQ(mLog.Count("web", "debug", "Received:\nstatus 200, 24 bytes: <html>maintenance</html>"), 1);

    server.SetResources(ResourcesRoute{404, ""});
    EXPECT_FALSE(client.GetResources(url, reply, HeaderMap()));
    EXPECT_EQ(client.status, TransferStatus::Failed);

    ResourcesRoute huge{200, R"({"resources": []})"};
    huge.filler = 5 * 1024 * 1024;
    server.SetResources(huge);
    EXPECT_FALSE(client.GetResources(url, reply, HeaderMap()));
    EXPECT_EQ(mLog.Count("web", "error", "the answer is larger than"), 1);

    server.SetResources(ResourcesRoute{200, std::string(10000, '[') + std::string(10000, ']')});
    EXPECT_FALSE(client.GetResources(url, reply, HeaderMap()));

    server.SetResources(ResourcesRoute{200, "{}"});
    EXPECT_TRUE(client.GetResources(url, reply, HeaderMap()));
}
