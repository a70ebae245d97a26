// The admission handshake's proof: a keyed hash of the host's random challenge, keyed by the password.
//
// The password never goes over the network: the client sends only the proof, which is worthless for any
// other challenge, and the host compares it in constant time.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "runtime/net/wire.h"

namespace rt::handshake {

std::array<std::uint8_t, wire::kNonceBytes> NewNonce();
std::array<std::uint8_t, wire::kProofBytes> Proof(std::string_view password,
                                                  const std::array<std::uint8_t, wire::kNonceBytes>& nonce);
bool ProofMatches(std::string_view password, const std::array<std::uint8_t, wire::kNonceBytes>& nonce,
                  const std::array<std::uint8_t, wire::kProofBytes>& proof);

}  // namespace rt::handshake
