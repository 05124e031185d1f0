/*
 * Makes a P-256 key and a self-signed certificate on construction, and writes the certificate, but
 * not the key, to a PEM file in a randomly named temporary folder. NewServer later makes another
 * key and has its certificate signed with the authority's key held in memory. NewCert builds both
 * kinds; the missing issuer is what makes the first one self-signed. Failures caught by Check
 * surface as std::runtime_error.
 */
#include "tools/services/tls_authority.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <random>
#include <stdexcept>

namespace quorvan::services {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("TlsAuthority: ") + what);
}
Key NewKey() {
  Key key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  Check(key != nullptr, "cannot make a key");
  return key;
}
// Builds the extension from OpenSSL's text form. The context supplies what the text only refers
// to: "hash" is computed from the subject's public key, and "keyid:always" copies the issuer's key
// identifier. The public key must therefore be set before this is called. X509_add_ext stores a
// copy, so the local extension is freed here.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(ext != nullptr, "cannot make a certificate extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}
// A certificate for `subjectKey` named `commonName`, signed by `issuerKey` (itself when no
// issuer is given).
Cert NewCert(EVP_PKEY* subjectKey, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, bool ca) {
  Cert cert(X509_new(), &X509_free);
  Check(cert != nullptr, "cannot make a certificate");
  // Versions count from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  std::random_device rd;
  // The mask keeps the random number from turning negative, and the added one keeps it off zero.
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), static_cast<long>(rd() & 0x7fffffff) + 1);
  // Valid from an hour before now, so a client whose clock runs slightly behind accepts it, until
  // 24 hours after. The authority's own certificate has the same span, counted from its
  // construction.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), subjectKey);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
  X509* issuerCert = issuer ? issuer : cert.get();
  if (ca) {
    AddExtension(cert.get(), issuerCert, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign");
    // The server certificates' "keyid:always" reads this identifier from the authority, so it
    // cannot be dropped on its own.
    AddExtension(cert.get(), issuerCert, NID_subject_key_identifier, "hash");
  } else {
    AddExtension(cert.get(), issuerCert, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), issuerCert, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    AddExtension(cert.get(), issuerCert, NID_ext_key_usage, "serverAuth");
    // Clients that connect by address match it against this entry, not against the common name.
    AddExtension(cert.get(), issuerCert, NID_subject_alt_name, "IP:127.0.0.1");
    AddExtension(cert.get(), issuerCert, NID_authority_key_identifier, "keyid:always");
  }
  // Signed last, because the signature covers every field and extension set above. X509_sign
  // returns the signature's size, or 0 on failure.
  Check(X509_sign(cert.get(), issuerKey, EVP_sha256()) > 0, "cannot sign a certificate");
  return cert;
}

}  // namespace

// Keeps the OpenSSL types out of the header. The function-pointer deleters have no usable default,
// so both members name theirs.
struct TlsAuthority::Keys {
  Key key{nullptr, &EVP_PKEY_free};
  Cert cert{nullptr, &X509_free};
};

TlsAuthority::TlsAuthority() : keys_(std::make_unique<Keys>()) {
  std::random_device rd;
  folder_ = std::filesystem::temp_directory_path() / ("quorvan-tls-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(folder_);
  keys_->key = NewKey();
  keys_->cert = NewCert(keys_->key.get(), "Quorvan loopback authority", nullptr, keys_->key.get(), true);
  caFile_ = (folder_ / "ca.pem").string();
  FILE* f = std::fopen(caFile_.c_str(), "wb");
  Check(f != nullptr, "cannot write the authority's file");
  const bool written = PEM_write_X509(f, keys_->cert.get()) == 1;
  // Closed before the result is checked, so a failed write does not leak the handle.
  std::fclose(f);
  Check(written, "cannot write the authority's file");
}

TlsAuthority::~TlsAuthority() {
  std::error_code ec;
  // The error_code form reports failure without throwing, as a destructor must not throw.
  std::filesystem::remove_all(folder_, ec);
}

std::unique_ptr<httplib::Server> TlsAuthority::NewServer() const {
  Key serverKey = NewKey();
  Cert serverCert = NewCert(serverKey.get(), "127.0.0.1", keys_->cert.get(), keys_->key.get(), false);
  // The server takes its own references to the certificate and the key.
  return std::make_unique<httplib::SSLServer>(serverCert.get(), serverKey.get());
}

}  // namespace quorvan::services
