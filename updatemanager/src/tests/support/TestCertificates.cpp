/*
 * Makes a set of test keys and certificates by running the openssl command in a new temporary
 * folder. The first call of Get builds the set under a mutex and later calls return the same one.
 * The authority is made first, because its key signs the two server certificates; the self-signed
 * one stands apart. A command that fails throws, and the object that owns the folder deletes it
 * both then and at the end of the process.
 */
#include "updatemanager/src/tests/support/TestCertificates.h"

#include "updatemanager/src/SSLContextInitializer.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

// POSIX leaves it to the program to declare this; it hands the child the environment of the test
// process.
extern char** environ;

namespace fs = std::filesystem;

namespace Veloran::UpdateManager::Testing
{
namespace
{
// Removes the certificates' folder, which it made, when the process ends.
struct CertificateFolder
{
    TestCertificates certificates;
    ~CertificateFolder()
    {
        if (!certificates.folder.empty())
        {
            // With an error code remove_all reports a failure instead of throwing, which a
            // destructor must not do.
            std::error_code ignored;
            fs::remove_all(certificates.folder, ignored);
        }
    }
};

// Runs openssl with its output and messages thrown away.
int RunQuietly(const std::string& program, const std::vector<std::string>& arguments)
{
    // The pointers lead into the strings of arguments, which must stay unchanged until posix_spawn
    // returns. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so program must be a path, as FindProgram gives. It
    // returns its error number directly, not through errno.
    const int started = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    int status = 0;
    // A signal can interrupt the wait; trying again keeps the child from being left uncollected.
    while (::waitpid(pid, &status, 0) < 0)
    {
        if (errno != EINTR)
            return -1;
    }
    // A child killed by a signal has no exit code and gives -1, which Run treats as a failure like
    // any other non-zero value.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Run(const std::string& openssl, std::vector<std::string> arguments)
{
    // By convention the first argument is the program itself.
    arguments.insert(arguments.begin(), openssl);
    if (RunQuietly(openssl, arguments) != 0)
    {
        // The command line is all the error can show, as the messages of openssl were discarded.
        std::string text;
        for (const std::string& argument : arguments)
            text += argument + " ";
        throw std::runtime_error("failed: " + text);
    }
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A key and a request, then a certificate issued by the authority.
void Issue(const std::string& openssl, const std::string& folder, const std::string& name,
           const std::string& commonName, const std::string& altNames)
{
    // -nodes leaves the key unencrypted, so neither this command nor the server has to ask for a
    // password.
    Run(openssl, {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                  folder + "/" + name + ".key", "-out", folder + "/" + name + ".csr", "-subj", "/CN=" + commonName});
    // The extensions go in through a file because "x509 -req" does not by default take them over
    // from the request.
    WriteText(folder + "/" + name + ".ext", "subjectAltName=" + altNames +
                                                "\nbasicConstraints=critical,CA:FALSE\n"
                                                "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n");
    // Serial numbers should differ within one authority: "server" gives 106 and "wronghost" 109.
    // Two names of equal length would share one.
    Run(openssl, {"x509", "-req", "-in", folder + "/" + name + ".csr", "-CA", folder + "/authority.pem", "-CAkey",
                  folder + "/authority.key", "-set_serial", std::to_string(name.size() + 100), "-days", "3", "-out",
                  folder + "/" + name + ".pem", "-extfile", folder + "/" + name + ".ext"});
}

std::unique_ptr<CertificateFolder> Make()
{
    const std::string openssl = FindProgram("openssl");
    if (openssl.empty())
        throw std::runtime_error("the openssl command is not installed");
    auto made = std::make_unique<CertificateFolder>();
    // mkdtemp writes the real name over the X's, so the string must be modifiable; the folder is
    // open to its owner only.
    std::string pattern = (fs::temp_directory_path() / "veloran_updater_certs_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    const std::string folder = pattern;
    TestCertificates& c = made->certificates;
    // Set before the first command, so that a failure below still removes the folder.
    c.folder = folder;

    Run(openssl, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                  folder + "/authority.key", "-out", folder + "/authority.pem", "-days", "3", "-subj",
                  "/CN=Veloran Test Authority", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                  "keyUsage=critical,keyCertSign,cRLSign"});
    // Clients connect to an IP address, which is matched against the IP entry of the alternative
    // names. The next certificate has the same issuer and differs in its names, so only the host
    // check can tell them apart.
    Issue(openssl, folder, "server", "127.0.0.1", "IP:127.0.0.1,DNS:localhost");
    Issue(openssl, folder, "wronghost", "wrong.example", "DNS:wrong.example");
    // Names the right host but no authority vouches for it, so what fails here is the trust and
    // not the name.
    Run(openssl, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                  folder + "/selfsigned.key", "-out", folder + "/selfsigned.pem", "-days", "3", "-subj",
                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"});

    c.authority = folder + "/authority.pem";
    c.serverCertificate = folder + "/server.pem";
    c.serverKey = folder + "/server.key";
    c.wrongHostCertificate = folder + "/wronghost.pem";
    c.wrongHostKey = folder + "/wronghost.key";
    c.selfSignedCertificate = folder + "/selfsigned.pem";
    c.selfSignedKey = folder + "/selfsigned.key";
    return made;
}
} // namespace

std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The <= lets a PATH ending in a colon pass through once more with an empty folder. Empty
    // entries are skipped: "/usr/bin::/bin" tries /usr/bin and then /bin.
    while (start <= folders.size())
    {
        const std::size_t colon = folders.find(':', start);
        const std::string folder =
            folders.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!folder.empty())
        {
            const std::string candidate = folder + "/" + name;
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return {};
}

const TestCertificates& TestCertificates::Get()
{
    static std::mutex mutex;
    static std::unique_ptr<CertificateFolder> made;
    std::lock_guard<std::mutex> lock(mutex);
    // If Make throws, made stays null and the next call tries again. Once set it is not replaced,
    // so the reference returned stays valid until the process ends.
    if (!made)
        made = Make();
    return made->certificates;
}

void TrustTestAuthority()
{
    // Makes the certificates if no one has asked for them yet, so this can throw as Get does.
    Poco::Veloran::SetTestCertificateAuthority(TestCertificates::Get().authority);
}
} // namespace Veloran::UpdateManager::Testing
