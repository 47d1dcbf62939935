#pragma once

#include <Poco/Crypto/OpenSSLInitializer.h>
#include <Poco/Net/InvalidCertificateHandler.h>
#include <Poco/Net/PrivateKeyPassphraseHandler.h>

#include <string>

namespace Poco::Veloran
{
// Answers every private-key passphrase request with an empty text.
class MyEmptyPassphraseHandler : public Poco::Net::PrivateKeyPassphraseHandler
{
public:
    explicit MyEmptyPassphraseHandler(bool onServerSide);
    ~MyEmptyPassphraseHandler() override;
    void onPrivateKeyRequested(const void* sender, std::string& privateKey) override;
};

// A server certificate that failed verification is never accepted.
class MyRejectCertificateHandler : public Poco::Net::InvalidCertificateHandler
{
public:
    explicit MyRejectCertificateHandler(bool onServerSide);
    ~MyRejectCertificateHandler() override;
    void onInvalidCertificate(const void* sender, Poco::Net::VerificationErrorArgs& errorCert) override;
};

// Gives the TLS manager its client side before the first HTTPS request:
// strict verification of the server's certificate chain and host name against
// the system's certificate authorities, TLS 1.2 or newer.
class SSLContextInitializer : public Poco::Crypto::OpenSSLInitializer
{
public:
    SSLContextInitializer();
    virtual ~SSLContextInitializer();
};

#ifdef VELORAN_UPDATER_TEST_AUTHORITY
// Test builds only: a certificate authority file trusted besides the system's
// by the contexts made from now on.
void SetTestCertificateAuthority(const std::string& caFile);
#endif
} // namespace Poco::Veloran
