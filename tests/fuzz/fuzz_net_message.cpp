// Every packet a peer receives goes through the message decoder first, so it sees arbitrary bytes.
// Properties: it never reads out of bounds (the sanitizers watch), a message it accepts encodes back to the
// very same bytes, and a call it accepts is either admitted or refused by each receiver's schema.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "fuzz_check.h"
#include "runtime/net/wire.h"

namespace {

using rt::wire::ArgKind;

const rt::wire::CallSchema kSchemas[] = {
    {{ArgKind::Player}, {ArgKind::Int32}, {ArgKind::Int32}, {ArgKind::Int32}},
    {{ArgKind::Int32}, {ArgKind::Int32}, {ArgKind::Int32}, {ArgKind::Bytes, 16384}},
    {{ArgKind::Player}, {ArgKind::Int32}},
    {},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> packet(data, size);
  std::string error;
  const std::optional<rt::wire::Message> message = rt::wire::DecodeMessage(packet, error);
  if (!message) {
    fuzz::Require(!error.empty(), "a refused packet says why");
    return 0;
  }
  const rt::wire::Bytes again = rt::wire::Encode(*message);
  fuzz::Require(again.size() == size && std::equal(again.begin(), again.end(), data), "an accepted message re-encodes exactly");
  if (const auto* call = std::get_if<rt::wire::Call>(&*message)) {
    fuzz::Require(!call->name.empty() && call->name.size() <= rt::wire::kMaxNameLength, "call names are bounded");
    for (const rt::wire::CallSchema& schema : kSchemas) {
      std::string why;
      const bool fits = rt::wire::CheckCallArguments(call->arguments, schema, why);
      fuzz::Require(fits == why.empty(), "a refused call says why");
    }
  }
  return 0;
}
