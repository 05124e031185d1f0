#pragma once
// The loopback test server over TLS. Each server makes its own certificate authority and a
// certificate for 127.0.0.1 signed by it, at run time with OpenSSL; `caFile()` is the
// authority's PEM file, for the client to trust (the game's "caFile" setting). Nothing is
// read from or written to the system's trust store.
//
//   testing_support::HttpsTestServer server;
//   server.On("/littlegametime.php", testing_support::HttpTestServer::Reply(200, body));
//   ... settings {"giftCodeHost": server.Base(), "caFile": server.caFile()} ...
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "support/http_test_server.h"

namespace testing_support {

class HttpsTestServer : public HttpTestServer {
 public:
  HttpsTestServer() : HttpsTestServer(MakeCredentials(), {}) {}
  // A server whose `routes` (a peer's endpoints) answer before the scripted ones.
  explicit HttpsTestServer(const Routes& routes) : HttpsTestServer(MakeCredentials(), routes) {}
  ~HttpsTestServer() override {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // The authority that signed the server's certificate, as a PEM file.
  const std::string& caFile() const { return caFile_; }

 private:
  struct Credentials {
    std::filesystem::path folder;
    std::string caFile;
    std::unique_ptr<httplib::Server> server;
  };

  HttpsTestServer(Credentials c, const Routes& routes)
      : HttpTestServer(std::move(c.server), "https", routes), folder_(std::move(c.folder)), caFile_(std::move(c.caFile)) {
    if (port() <= 0) throw std::runtime_error("HttpsTestServer: the TLS server did not start");
  }

  using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
  using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

  static void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("HttpsTestServer: ") + what);
  }
  static Key NewKey() {
    Key key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    Check(key != nullptr, "cannot make a key");
    return key;
  }
  static void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    Check(ext != nullptr, "cannot make a certificate extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }
  // A certificate for `subjectKey` named `commonName`, signed by `issuerKey` (itself when
  // no issuer is given).
  static Cert NewCert(EVP_PKEY* subjectKey, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, bool ca) {
    Cert cert(X509_new(), &X509_free);
    Check(cert != nullptr, "cannot make a certificate");
    X509_set_version(cert.get(), 2);
    std::random_device rd;
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), static_cast<long>(rd() & 0x7fffffff) + 1);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), subjectKey);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                               0);
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
    X509* issuerCert = issuer ? issuer : cert.get();
    if (ca) {
      AddExtension(cert.get(), issuerCert, NID_basic_constraints, "critical,CA:TRUE");
      AddExtension(cert.get(), issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign");
      AddExtension(cert.get(), issuerCert, NID_subject_key_identifier, "hash");
    } else {
      AddExtension(cert.get(), issuerCert, NID_basic_constraints, "critical,CA:FALSE");
      AddExtension(cert.get(), issuerCert, NID_key_usage, "critical,digitalSignature,keyEncipherment");
      AddExtension(cert.get(), issuerCert, NID_ext_key_usage, "serverAuth");
      AddExtension(cert.get(), issuerCert, NID_subject_alt_name, "IP:127.0.0.1");
      AddExtension(cert.get(), issuerCert, NID_authority_key_identifier, "keyid:always");
    }
    Check(X509_sign(cert.get(), issuerKey, EVP_sha256()) > 0, "cannot sign a certificate");
    return cert;
  }

  static Credentials MakeCredentials() {
    Credentials c;
    std::random_device rd;
    c.folder = std::filesystem::temp_directory_path() / ("quorvan-tls-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(c.folder);
    Key caKey = NewKey();
    Cert caCert = NewCert(caKey.get(), "Quorvan test authority", nullptr, caKey.get(), true);
    Key serverKey = NewKey();
    Cert serverCert = NewCert(serverKey.get(), "127.0.0.1", caCert.get(), caKey.get(), false);
    c.caFile = (c.folder / "ca.pem").string();
    FILE* f = std::fopen(c.caFile.c_str(), "wb");
    Check(f != nullptr, "cannot write the authority's file");
    const bool written = PEM_write_X509(f, caCert.get()) == 1;
    std::fclose(f);
    Check(written, "cannot write the authority's file");
    // The server takes its own references to the certificate and the key.
    c.server = std::make_unique<httplib::SSLServer>(serverCert.get(), serverKey.get());
    return c;
  }

  std::filesystem::path folder_;
  std::string caFile_;
};

}  // namespace testing_support
