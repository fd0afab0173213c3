#pragma once
// SHA-256 digests and Ed25519 signatures for checking downloads. Keys, digests and signatures
// are lower-case hexadecimal text.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform::crypto {

// A digest of bytes fed in pieces.
class sha256_t {
public:
    sha256_t();
    ~sha256_t();
    sha256_t(const sha256_t&) = delete;
    sha256_t& operator=(const sha256_t&) = delete;
    void update(const void* bytes, std::size_t size);
    // The digest of everything fed (64 hex digits); the digest then starts again.
    std::string hex();

private:
    struct state_t;
    std::unique_ptr<state_t> state_;
};
std::string sha256_hex(std::string_view bytes);

// Whether `signature` (128 hex digits) is the signature of `message` by the key (64 hex
// digits). False for a malformed key or signature.
bool ed25519_verify(std::string_view public_key, std::string_view message, std::string_view signature);

// A new key pair, and signing: for the tools that publish a release and for tests.
bool ed25519_make_key(std::string& private_key, std::string& public_key);
std::string ed25519_sign(std::string_view private_key, std::string_view message);

} // namespace platform::crypto
