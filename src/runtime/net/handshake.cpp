/*
 * Makes random challenges, and computes and checks the keyed hash that answers them. Both sides
 * derive the same key by hashing the password, so a proof matches only for the same password and
 * the same nonce. Each public function first makes sure that libsodium is initialised and throws
 * when it cannot be.
 */
#include "runtime/net/handshake.h"

#include <sodium.h>

#include <stdexcept>

namespace rt::handshake {

namespace {

void InitialiseSodiumOnce() {
  // sodium_init returns 1 when the library was initialised already, which counts as success; the
  // result is kept for later calls.
  static const bool ok = sodium_init() >= 0;
  if (!ok) throw std::runtime_error("libsodium cannot be initialised");
}

// A password of any length becomes a fixed-size key for the message authentication code.
std::array<std::uint8_t, crypto_auth_KEYBYTES> KeyOf(std::string_view password) {
  static_assert(crypto_auth_KEYBYTES >= crypto_generichash_BYTES_MIN);
  std::array<std::uint8_t, crypto_auth_KEYBYTES> key{};
  crypto_generichash(key.data(), key.size(), reinterpret_cast<const unsigned char*>(password.data()), password.size(),
                     nullptr, 0);
  return key;
}

}  // namespace

std::array<std::uint8_t, wire::kNonceBytes> NewNonce() {
  InitialiseSodiumOnce();
  std::array<std::uint8_t, wire::kNonceBytes> nonce{};
  randombytes_buf(nonce.data(), nonce.size());
  return nonce;
}

std::array<std::uint8_t, wire::kProofBytes> Proof(std::string_view password,
                                                  const std::array<std::uint8_t, wire::kNonceBytes>& nonce) {
  static_assert(crypto_auth_BYTES == wire::kProofBytes);
  InitialiseSodiumOnce();
  auto key = KeyOf(password);
  std::array<std::uint8_t, wire::kProofBytes> proof{};
  crypto_auth(proof.data(), nonce.data(), nonce.size(), key.data());
  // A plain fill could be optimised away as a dead store; sodium_memzero is not.
  sodium_memzero(key.data(), key.size());
  return proof;
}

bool ProofMatches(std::string_view password, const std::array<std::uint8_t, wire::kNonceBytes>& nonce,
                  const std::array<std::uint8_t, wire::kProofBytes>& proof) {
  InitialiseSodiumOnce();
  auto key = KeyOf(password);
  const bool ok = crypto_auth_verify(proof.data(), nonce.data(), nonce.size(), key.data()) == 0;
  sodium_memzero(key.data(), key.size());
  return ok;
}

}  // namespace rt::handshake
