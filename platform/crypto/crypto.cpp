#include "platform/crypto/crypto.h"

#include <openssl/evp.h>
#include <vector>

namespace platform::crypto {
namespace {

std::string to_hex(const unsigned char* bytes, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool from_hex(std::string_view text, std::size_t size, std::vector<unsigned char>& out)
{
    if (text.size() != size * 2) return false;
    out.resize(size);
    for (std::size_t i = 0; i < size; ++i) {
        const int hi = hex_value(text[2 * i]), lo = hex_value(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        out[i] = static_cast<unsigned char>(hi << 4 | lo);
    }
    return true;
}

struct key_free_t {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct md_free_t {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using key_ptr = std::unique_ptr<EVP_PKEY, key_free_t>;
using md_ptr = std::unique_ptr<EVP_MD_CTX, md_free_t>;

} // namespace

struct sha256_t::state_t {
    md_ptr context{EVP_MD_CTX_new()};
    bool started = false;
};

sha256_t::sha256_t() : state_(std::make_unique<state_t>())
{
    state_->started = state_->context && EVP_DigestInit_ex(state_->context.get(), EVP_sha256(), nullptr) == 1;
}

sha256_t::~sha256_t() = default;

void sha256_t::update(const void* bytes, std::size_t size)
{
    if (state_->started && size) EVP_DigestUpdate(state_->context.get(), bytes, size);
}

std::string sha256_t::hex()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!state_->started || EVP_DigestFinal_ex(state_->context.get(), digest, &size) != 1) return {};
    state_->started = EVP_DigestInit_ex(state_->context.get(), EVP_sha256(), nullptr) == 1;
    return to_hex(digest, size);
}

std::string sha256_hex(std::string_view bytes)
{
    sha256_t digest;
    digest.update(bytes.data(), bytes.size());
    return digest.hex();
}

bool ed25519_verify(std::string_view public_key, std::string_view message, std::string_view signature)
{
    std::vector<unsigned char> key, sig;
    if (!from_hex(public_key, 32, key) || !from_hex(signature, 64, sig)) return false;
    key_ptr k(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
    md_ptr context(EVP_MD_CTX_new());
    if (!k || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, k.get()) != 1) return false;
    return EVP_DigestVerify(context.get(), sig.data(), sig.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

bool ed25519_make_key(std::string& private_key, std::string& public_key)
{
    EVP_PKEY* made = nullptr;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                        EVP_PKEY_CTX_free);
    if (!context || EVP_PKEY_keygen_init(context.get()) != 1 || EVP_PKEY_keygen(context.get(), &made) != 1)
        return false;
    key_ptr k(made);
    unsigned char raw[32];
    std::size_t size = sizeof raw;
    if (EVP_PKEY_get_raw_private_key(k.get(), raw, &size) != 1) return false;
    private_key = to_hex(raw, size);
    size = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(k.get(), raw, &size) != 1) return false;
    public_key = to_hex(raw, size);
    return true;
}

std::string ed25519_sign(std::string_view private_key, std::string_view message)
{
    std::vector<unsigned char> key;
    if (!from_hex(private_key, 32, key)) return {};
    key_ptr k(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
    md_ptr context(EVP_MD_CTX_new());
    if (!k || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, k.get()) != 1) return {};
    unsigned char sig[64];
    std::size_t size = sizeof sig;
    if (EVP_DigestSign(context.get(), sig, &size, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1)
        return {};
    return to_hex(sig, size);
}

} // namespace platform::crypto
