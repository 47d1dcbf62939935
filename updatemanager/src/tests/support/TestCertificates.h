#pragma once

#include <string>

namespace Veloran::UpdateManager::Testing
{
// Certificates made once per process with the openssl command, in a folder
// of their own that is removed when the process ends: a test certificate
// authority, a server certificate it issued for 127.0.0.1 and localhost, one it
// issued for another host name, and a self-signed one for 127.0.0.1.
struct TestCertificates
{
    std::string folder;
    std::string authority;
    std::string serverCertificate;
    std::string serverKey;
    std::string wrongHostCertificate;
    std::string wrongHostKey;
    std::string selfSignedCertificate;
    std::string selfSignedKey;

    // Throws std::runtime_error when openssl is missing or fails.
    static const TestCertificates& Get();
};

// The program's full path, found on PATH; empty when it is not there.
std::string FindProgram(const std::string& name);

// Makes the TLS set-up trust the test authority (it must run before the
// update manager or the HTTP client's first request is made).
void TrustTestAuthority();
} // namespace Veloran::UpdateManager::Testing
