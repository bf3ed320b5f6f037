// The fully static build only (MW_STATIC), linked into both programs:
// libcrypto must not read the machine's OpenSSL configuration.
//
// OpenSSL reads its configuration file when it starts (Debian's libcrypto
// looks in /usr/lib/ssl). A file there may load provider modules, shared
// libraries built against the machine's own libcrypto and glibc, which a
// static program cannot load soundly; when such a module fails to load,
// OpenSSL gives no SHA-256 at all, and with it no -V=full (which go vet
// asks for) and no fingerprints in reports. SHA-256 needs nothing the
// configuration gives: the built-in default provider serves it. So the
// static programs initialise libcrypto without the configuration, before
// anything else can call it; the first initialisation is the one that
// counts.

#include <openssl/crypto.h>

namespace {

__attribute__((constructor)) void initCryptoWithoutConfig() {
  OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr);
}

}  // namespace
