/*
 * Sets up the process-wide TLS client: constructing an SSLContextInitializer builds a strict
 * client context and hands it to Poco's SSLManager together with two handlers. HTTPS sessions made
 * without a context of their own then use it, so construction has to come before the first of
 * them. One handler answers passphrase requests with nothing, the other logs a failed server
 * certificate and lets the handshake fail.
 */
#include "updatemanager/src/SSLContextInitializer.h"

#include "basictools/Log.h"

#include <Poco/Net/Context.h>
#include <Poco/Net/PrivateKeyFactory.h>
#include <Poco/Net/SSLManager.h>
#include <Poco/Net/VerificationErrorArgs.h>

#include <mutex>

namespace Poco::Veloran
{
namespace
{
constexpr const char* kChannel = "web";

#ifdef VELORAN_UPDATER_TEST_AUTHORITY
std::mutex gTestAuthorityMutex;
std::string gTestAuthority;

// Returns a copy made under the lock, so no caller reads the string while
// SetTestCertificateAuthority changes it.
std::string TestAuthority()
{
    std::lock_guard<std::mutex> lock(gTestAuthorityMutex);
    return gTestAuthority;
}
#endif
} // namespace

#ifdef VELORAN_UPDATER_TEST_AUTHORITY
void SetTestCertificateAuthority(const std::string& caFile)
{
    std::lock_guard<std::mutex> lock(gTestAuthorityMutex);
    gTestAuthority = caFile;
}
#endif

MyEmptyPassphraseHandler::MyEmptyPassphraseHandler(bool onServerSide)
    : Poco::Net::PrivateKeyPassphraseHandler(onServerSide)
{}

MyEmptyPassphraseHandler::~MyEmptyPassphraseHandler() = default;

void MyEmptyPassphraseHandler::onPrivateKeyRequested(const void*, std::string& privateKey)
{
    privateKey.clear();
}

MyRejectCertificateHandler::MyRejectCertificateHandler(bool onServerSide)
    : Poco::Net::InvalidCertificateHandler(onServerSide)
{}

MyRejectCertificateHandler::~MyRejectCertificateHandler() = default;

void MyRejectCertificateHandler::onInvalidCertificate(const void*, Poco::Net::VerificationErrorArgs& errorCert)
{
    VLOG(kChannel, kLogError, "Refused server certificate: ", errorCert.errorMessage());
    errorCert.setIgnoreError(false);
}

SSLContextInitializer::SSLContextInitializer()
{
    Poco::Net::SSLManager& manager = Poco::Net::SSLManager::instance();
    // The manager is a singleton, so a second initializer finds the name registered and skips
    // this; the factory manager owns the raw pointer.
    if (!manager.privateKeyFactoryMgr().hasFactory("MyEmptyPassphraseHandler"))
        manager.privateKeyFactoryMgr().setFactory("MyEmptyPassphraseHandler",
                                                  new Poco::Net::PrivateKeyFactoryImpl<MyEmptyPassphraseHandler>());

    Poco::Net::Context::Params params;
    params.verificationMode = Poco::Net::Context::VERIFY_STRICT;
    params.verificationDepth = 9;
    params.loadDefaultCAs = true;
    params.cipherList = "HIGH:!aNULL:!MD5";
#ifdef VELORAN_UPDATER_TEST_AUTHORITY
    params.caLocation = TestAuthority();
#endif
    Poco::Net::Context::Ptr context = new Poco::Net::Context(Poco::Net::Context::TLS_CLIENT_USE, params);
    // TLS_CLIENT_USE leaves the version to negotiation; this sets its lower bound.
    context->requireMinimumProtocol(Poco::Net::Context::PROTO_TLSV1_2);
    // A valid chain may belong to another host; this adds the check of the certificate against the
    // host name.
    context->enableExtendedCertificateVerification(true);

    Poco::SharedPtr<Poco::Net::PrivateKeyPassphraseHandler> passphrase = new MyEmptyPassphraseHandler(false);
    Poco::SharedPtr<Poco::Net::InvalidCertificateHandler> reject = new MyRejectCertificateHandler(false);
    // The manager keeps the shared pointers, so handlers and context outlive this constructor.
    manager.initializeClient(passphrase, reject, context);
}

SSLContextInitializer::~SSLContextInitializer() = default;
} // namespace Poco::Veloran
