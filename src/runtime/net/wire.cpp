/*
 * Turns the messages peers exchange into packets and back, refusing any packet that does not parse
 * exactly. Encode writes a kind byte and then the fields through a Writer; DecodeMessage checks
 * the size and kind, and a Reader takes the fields in that same order. Nothing in a packet names
 * its fields, so each Write and its Read counterpart must change together. The Read functions
 * return a message even after a failure, and DecodeMessage discards it once the reader reports an
 * error. CheckCallArguments is a separate step, comparing a call's arguments with the schema its
 * receiver expects.
 */
#include "runtime/net/wire.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace rt::wire {

namespace {

// ---- writing ----

class Writer {
 public:
  void U8(std::uint8_t v) { out_.push_back(v); }
  // Integers go low byte first whatever the machine's own order: 0x1234 is written as 34 12, and
  // the reader's U16 rebuilds it as 0x34 | 0x12 << 8.
  void U16(std::uint16_t v) {
    U8(std::uint8_t(v));
    U8(std::uint8_t(v >> 8));
  }
  void U32(std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) U8(std::uint8_t(v >> shift));
  }
  void I32(std::int32_t v) { U32(std::uint32_t(v)); }
  // The float's bit pattern travels as an integer, so the value arrives bit for bit.
  void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
  // No length is written. The reader must know it from a fixed array size or from a count sent
  // beforehand.
  void Raw(std::span<const std::uint8_t> data) { out_.insert(out_.end(), data.begin(), data.end()); }
  void Text(const std::string& text) {
    U8(std::uint8_t(text.size()));
    out_.insert(out_.end(), text.begin(), text.end());
  }
  // Moves the buffer out, so this is the writer's last call.
  Bytes Take() { return std::move(out_); }

 private:
  Bytes out_;
};

void Write(Writer& w, const Hello& m) {
  w.U32(m.magic);
  w.U16(m.version);
}
void Write(Writer& w, const Challenge& m) {
  w.U8(m.passwordRequired ? 1 : 0);
  w.Raw(m.nonce);
}
void Write(Writer& w, const Response& m) { w.Raw(m.proof); }
void Write(Writer& w, const Welcome& m) { w.I32(m.player.id); }
void Write(Writer& w, const Refuse& m) { w.U8(std::uint8_t(m.reason)); }
// Each argument is a tag byte and its value, so the reader can split the list without knowing the
// schema. An integer takes 5 bytes; a block of 3 bytes takes 1 + 4 + 3 = 8.
void Write(Writer& w, const Call& m) {
  w.U32(m.view);
  w.Text(m.name);
  w.U8(std::uint8_t(m.arguments.size()));
  for (const Argument& a : m.arguments) {
    if (const auto* i = std::get_if<std::int32_t>(&a)) {
      w.U8(std::uint8_t(ArgKind::Int32));
      w.I32(*i);
    } else if (const auto* p = std::get_if<NetworkPlayer>(&a)) {
      w.U8(std::uint8_t(ArgKind::Player));
      w.I32(p->id);
    } else {
      // The last alternative is taken by elimination; a fourth type added to Argument would make
      // this get throw.
      const Bytes& b = std::get<Bytes>(a);
      w.U8(std::uint8_t(ArgKind::Bytes));
      w.U32(std::uint32_t(b.size()));
      w.Raw(b);
    }
  }
}
void Write(Writer& w, const Create& m) {
  w.U32(m.view);
  w.I32(m.group);
  w.Text(m.templateName);
  for (float f : m.position) w.F32(f);
  for (float f : m.rotation) w.F32(f);
}

// Left without a general definition, so a new message type needs its own specialisation before
// Encode can handle it.
template <class M>
constexpr Kind KindOf();
template <>
constexpr Kind KindOf<Hello>() {
  return Kind::Hello;
}
template <>
constexpr Kind KindOf<Challenge>() {
  return Kind::Challenge;
}
template <>
constexpr Kind KindOf<Response>() {
  return Kind::Response;
}
template <>
constexpr Kind KindOf<Welcome>() {
  return Kind::Welcome;
}
template <>
constexpr Kind KindOf<Refuse>() {
  return Kind::Refuse;
}
template <>
constexpr Kind KindOf<Call>() {
  return Kind::Call;
}
template <>
constexpr Kind KindOf<Create>() {
  return Kind::Create;
}

// ---- reading ----

// Reads fields from a packet; the first read past the end (or a bad value) marks it failed and says why.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  std::size_t remaining() const { return data_.size() - at_; }
  // Keeps the first reason only. Later failures are usually consequences of it and would hide the
  // cause.
  void Fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
  }

  std::uint8_t U8() {
    if (!Need(1)) return 0;
    return data_[at_++];
  }
  std::uint16_t U16() {
    if (!Need(2)) return 0;
    const std::uint16_t v = std::uint16_t(data_[at_] | (data_[at_ + 1] << 8));
    at_ += 2;
    return v;
  }
  std::uint32_t U32() {
    if (!Need(4)) return 0;
    std::uint32_t v = 0;
    // The byte is widened to unsigned before shifting; as a plain int, a high byte of 0x80 or more
    // would be shifted into the sign bit.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(data_[at_ + i]) << (8 * i);
    at_ += 4;
    return v;
  }
  std::int32_t I32() { return std::int32_t(U32()); }
  float F32() {
    const float f = std::bit_cast<float>(U32());
    // NaN and infinities are refused here, so no decoded message carries one in its position or
    // rotation.
    if (!std::isfinite(f)) Fail("a number that is not finite");
    return f;
  }
  // The length comes from the array's type, matching the writer's Raw, which sends none. On a
  // short packet the array is left untouched.
  template <std::size_t N>
  void Raw(std::array<std::uint8_t, N>& out) {
    if (!Need(N)) return;
    std::memcpy(out.data(), data_.data() + at_, N);
    at_ += N;
  }
  Bytes Block(std::size_t length) {
    if (!Need(length)) return {};
    Bytes b(data_.begin() + std::ptrdiff_t(at_), data_.begin() + std::ptrdiff_t(at_ + length));
    at_ += length;
    return b;
  }
  // Names are short plain ASCII: they are looked up and may be logged.
  std::string Text() {
    const std::size_t length = U8();
    // Checked before the characters are read, so an overlong name is reported as such even if the
    // packet is also cut short.
    if (length > kMaxNameLength) {
      Fail(fmt::format("a name of {} characters (at most {})", length, kMaxNameLength));
      return {};
    }
    if (!Need(length)) return {};
    std::string s(reinterpret_cast<const char*>(data_.data() + at_), length);
    at_ += length;
    for (char c : s)
      if (c < 0x21 || c > 0x7e) {
        Fail("a name with a character that is not printable ASCII");
        return {};
      }
    return s;
  }

 private:
  // Every read passes through here before touching the data, and at_ advances only afterwards, so
  // it never exceeds the packet size and remaining() cannot wrap. Comparing n with what is left
  // also avoids an overflow in at_ + n. After a failure all reads yield zeros or empty values.
  bool Need(std::size_t n) {
    if (!ok()) return false;
    if (remaining() < n) {
      Fail(fmt::format("the packet ends early ({} bytes wanted, {} left)", n, remaining()));
      return false;
    }
    return true;
  }
  std::span<const std::uint8_t> data_;
  std::size_t at_ = 0;
  std::string error_;
};

// Magic and version are handed on as read; comparing them is left to the caller.
Hello ReadHello(Reader& r) {
  Hello m;
  m.magic = r.U32();
  m.version = r.U16();
  return m;
}
Challenge ReadChallenge(Reader& r) {
  Challenge m;
  const std::uint8_t flag = r.U8();
  if (flag > 1) r.Fail("a password flag that is neither 0 nor 1");
  m.passwordRequired = flag == 1;
  r.Raw(m.nonce);
  return m;
}
Response ReadResponse(Reader& r) {
  Response m;
  r.Raw(m.proof);
  return m;
}
Welcome ReadWelcome(Reader& r) {
  Welcome m;
  m.player.id = r.I32();
  // Player 0 is the host and -1 means no player, so a welcome can only name 1 or higher.
  if (r.ok() && m.player.id <= 0) r.Fail(fmt::format("a welcome for player {}", m.player.id));
  return m;
}
Refuse ReadRefuse(Reader& r) {
  Refuse m;
  const std::uint8_t reason = r.U8();
  if (reason < 1 || reason > 3) r.Fail(fmt::format("an unknown refusal reason {}", reason));
  m.reason = RefuseReason(reason);
  return m;
}
Argument ReadArgument(Reader& r) {
  const std::uint8_t tag = r.U8();
  switch (ArgKind(tag)) {
    case ArgKind::Int32:
      return r.I32();
    case ArgKind::Player:
      return NetworkPlayer{r.I32()};
    case ArgKind::Bytes: {
      const std::uint32_t length = r.U32();
      // Tested before Block so that the message names the claimed length. A huge length therefore
      // never leads to an allocation.
      if (length > r.remaining()) {
        r.Fail(fmt::format("a byte argument of {} bytes in a packet with {} left", length, r.remaining()));
        return Bytes{};
      }
      return r.Block(length);
    }
  }
  // Reached when the tag matches no case. The zero returned is a filler that the failed reader
  // causes to be dropped.
  r.Fail(fmt::format("an unknown argument tag {}", tag));
  return std::int32_t{0};
}
Call ReadCall(Reader& r) {
  Call m;
  m.view = r.U32();
  m.name = r.Text();
  if (r.ok() && m.name.empty()) r.Fail("a call without a name");
  const std::size_t count = r.U8();
  if (count > kMaxArguments) r.Fail(fmt::format("{} arguments (at most {})", count, kMaxArguments));
  // The ok() test stops at the first bad argument, and skips the loop entirely when the count was
  // over the limit.
  for (std::size_t i = 0; i < count && r.ok(); ++i) m.arguments.push_back(ReadArgument(r));
  return m;
}
Create ReadCreate(Reader& r) {
  Create m;
  m.view = r.U32();
  m.group = r.I32();
  m.templateName = r.Text();
  if (r.ok() && m.templateName.empty()) r.Fail("a creation without a template name");
  // View numbers start at 1; 0 marks a view that is not replicated.
  if (r.ok() && m.view == 0) r.Fail("a creation for view 0");
  for (float& f : m.position) f = r.F32();
  for (float& f : m.rotation) f = r.F32();
  return m;
}

std::optional<Message> ReadBody(Kind kind, Reader& r) {
  switch (kind) {
    case Kind::Hello:
      return ReadHello(r);
    case Kind::Challenge:
      return ReadChallenge(r);
    case Kind::Response:
      return ReadResponse(r);
    case Kind::Welcome:
      return ReadWelcome(r);
    case Kind::Refuse:
      return ReadRefuse(r);
    case Kind::Call:
      return ReadCall(r);
    case Kind::Create:
      return ReadCreate(r);
  }
  return std::nullopt;
}

const char* KindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::Int32:
      return "an integer";
    case ArgKind::Player:
      return "a player";
    case ArgKind::Bytes:
      return "bytes";
  }
  return "?";
}

ArgKind KindOfArgument(const Argument& a) {
  if (std::holds_alternative<std::int32_t>(a)) return ArgKind::Int32;
  if (std::holds_alternative<NetworkPlayer>(a)) return ArgKind::Player;
  return ArgKind::Bytes;
}

}  // namespace

// The kind byte comes from the alternative the variant holds, so it cannot disagree with the body.
// A welcome for player 5 becomes the Welcome kind byte followed by 05 00 00 00, five bytes in all.
Bytes Encode(const Message& message) {
  Writer w;
  std::visit(
      [&w](const auto& m) {
        w.U8(std::uint8_t(KindOf<std::decay_t<decltype(m)>>()));
        Write(w, m);
      },
      message);
  return w.Take();
}

// Returns the message, or nothing with the reason in error; error is left alone on success.
std::optional<Message> DecodeMessage(std::span<const std::uint8_t> packet, std::string& error) {
  if (packet.empty()) {
    error = "an empty packet";
    return std::nullopt;
  }
  if (packet.size() > kMaxMessageBytes) {
    error = fmt::format("a packet of {} bytes (at most {})", packet.size(), kMaxMessageBytes);
    return std::nullopt;
  }
  const std::uint8_t kind = packet[0];
  // This range relies on Hello being the lowest kind and Create the highest. A kind added outside
  // it must widen the test.
  if (kind < std::uint8_t(Kind::Hello) || kind > std::uint8_t(Kind::Create)) {
    error = fmt::format("an unknown message kind {}", kind);
    return std::nullopt;
  }
  Reader r(packet.subspan(1));
  std::optional<Message> message = ReadBody(Kind(kind), r);
  // Leftover bytes mean the two sides disagree about the layout, so the packet is refused instead
  // of half understood.
  if (r.ok() && r.remaining() != 0) r.Fail(fmt::format("{} bytes after the end of the message", r.remaining()));
  if (!r.ok()) {
    error = r.error();
    return std::nullopt;
  }
  return message;
}

// The count is compared first, which makes indexing both lists by i valid below. Afterwards every
// argument has its schema's type, so a receiver can fetch it by position without a type mismatch.
bool CheckCallArguments(const std::vector<Argument>& arguments, const CallSchema& schema, std::string& error) {
  if (arguments.size() != schema.size()) {
    error = fmt::format("{} arguments where {} are expected", arguments.size(), schema.size());
    return false;
  }
  for (std::size_t i = 0; i < schema.size(); ++i) {
    const ArgKind got = KindOfArgument(arguments[i]);
    if (got != schema[i].kind) {
      // Arguments are counted from 1 in the messages: a player at index 0 where an integer belongs
      // gives "argument 1 is a player where an integer is expected".
      error = fmt::format("argument {} is {} where {} is expected", i + 1, KindName(got), KindName(schema[i].kind));
      return false;
    }
    // maxBytes applies to byte blocks alone and is inclusive: with a limit of 16, 16 bytes pass
    // and 17 do not.
    if (const auto* b = std::get_if<Bytes>(&arguments[i]); b && b->size() > schema[i].maxBytes) {
      error = fmt::format("argument {} holds {} bytes (at most {})", i + 1, b->size(), schema[i].maxBytes);
      return false;
    }
  }
  return true;
}

}  // namespace rt::wire
