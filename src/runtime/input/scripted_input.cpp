/*
 * Plays input events from a text script, or ones fed in by code, as if devices had sent them. Load
 * turns text into events with frame numbers: it strips the comment, splits the words and lets the
 * parser for the verb build an event or an error. The script is kept sorted by frame with next_
 * marking the first event not yet played, and TakeEvents moves that mark forward. A bad line is
 * logged and skipped without stopping the rest.
 */
#include "runtime/input/scripted_input.h"

#include <algorithm>
#include <optional>

#include "runtime/files/files.h"
#include "runtime/log/log.h"
#include "runtime/text/parse.h"

namespace rt {
namespace {

using Kind = InputEvent::Kind;

// The words are views into the line, so they are valid only as long as the text behind it.
// Carriage returns count as blanks, so a script with Windows line endings parses the same.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
    // After trailing blanks both indexes stand at the end of the line, and no empty word is added.
    if (end > i) words.push_back(line.substr(i, end - i));
    i = end;
  }
  return words;
}

// A line's verb and its words, already split; the parsers below turn them into one event or an error.
struct Action {
  std::string_view verb;
  std::vector<std::string_view> args;
};

// Either event is set, or error says why not; callers test event.
struct ParseResult {
  std::optional<InputEvent> event;
  std::string error;
};

ParseResult Fail(std::string error) { return {std::nullopt, std::move(error)}; }

// Puts a key name of several words back together with single spaces, so "left", "shift" matches
// "left shift" however wide the gap in the script was.
std::string Join(const std::vector<std::string_view>& words) {
  std::string joined;
  for (const auto& w : words) {
    if (!joined.empty()) joined += ' ';
    joined += w;
  }
  return joined;
}

// The word in double quotes. Built by appending: g++ 12 warns falsely (-Wrestrict) on a literal put in
// front of a string.
std::string Quoted(std::string_view word) {
  std::string quoted(1, '"');
  quoted += word;
  quoted += '"';
  return quoted;
}

ParseResult ParseKey(Kind kind, const Action& a) {
  if (a.args.empty()) return Fail(Quoted(a.verb) + " needs a key name");
  const std::string name = Join(a.args);
  const std::optional<KeyCode> key = KeyCodeFromName(name);
  if (!key) return Fail("unknown key \"" + name + "\"");
  return {InputEvent{.kind = kind, .key = *key}, {}};
}

ParseResult ParseButton(Kind kind, const Action& a) {
  // A wrong number of arguments becomes an empty result here, so it shares the error below with a
  // word that is not a number.
  const auto button = a.args.size() == 1 ? rt::text::ParseWhole<int>(a.args[0]) : std::nullopt;
  if (!button || *button < 0 || *button > 2) return Fail(Quoted(a.verb) + " needs a button 0, 1 or 2");
  return {InputEvent{.kind = kind, .button = *button}, {}};
}

std::optional<glm::vec2> ParsePoint(std::string_view x, std::string_view y) {
  const auto px = rt::text::ParseWhole<float>(x);
  const auto py = rt::text::ParseWhole<float>(y);
  if (!px || !py) return std::nullopt;
  return glm::vec2(*px, *py);
}

ParseResult ParsePointer(Kind kind, const Action& a) {
  const auto point = a.args.size() == 2 ? ParsePoint(a.args[0], a.args[1]) : std::nullopt;
  if (!point) return Fail(Quoted(a.verb) + " needs two numbers");
  return {InputEvent{.kind = kind, .position = *point}, {}};
}

ParseResult ParseTouch(Kind kind, const Action& a) {
  // A lifting finger needs no position: InputState leaves the touch where it last was.
  const bool withPoint = kind != Kind::TouchUp;
  const std::string usage = withPoint ? "a finger number and two numbers" : "a finger number";
  if (a.args.size() != (withPoint ? 3u : 1u)) return Fail(Quoted(a.verb) + " needs " + usage);
  const auto finger = rt::text::ParseWhole<int>(a.args[0]);
  // For touch-up a filler point of (0, 0) is used, so that the check below can treat an empty
  // point as a parse failure for all three verbs.
  const auto point = withPoint ? ParsePoint(a.args[1], a.args[2]) : std::optional<glm::vec2>(glm::vec2(0.0f));
  if (!finger || *finger < 0 || !point) return Fail(Quoted(a.verb) + " needs " + usage);
  return {InputEvent{.kind = kind, .finger = *finger, .position = *point}, {}};
}

ParseResult ParseAction(const Action& a) {
  if (a.verb == "down") return ParseKey(Kind::KeyDown, a);
  if (a.verb == "up") return ParseKey(Kind::KeyUp, a);
  if (a.verb == "button-down") return ParseButton(Kind::ButtonDown, a);
  if (a.verb == "button-up") return ParseButton(Kind::ButtonUp, a);
  if (a.verb == "mouse") return ParsePointer(Kind::PointerTo, a);
  if (a.verb == "mouse-by") return ParsePointer(Kind::PointerBy, a);
  if (a.verb == "touch-down") return ParseTouch(Kind::TouchDown, a);
  if (a.verb == "touch-move") return ParseTouch(Kind::TouchMove, a);
  if (a.verb == "touch-up") return ParseTouch(Kind::TouchUp, a);
  if (a.verb == "quit")
    return a.args.empty() ? ParseResult{InputEvent{Kind::Quit}, {}} : Fail("\"quit\" takes nothing after it");
  return Fail("unknown action \"" + std::string(a.verb) + "\"");
}

// The cut is made at the first # anywhere in the line; there is no way to quote or escape one.
std::string_view StripComment(std::string_view line) {
  const auto hash = line.find('#');
  return hash == std::string_view::npos ? line : line.substr(0, hash);
}

// "frame N ACTION ARGS..." after the comment is gone and the words are split.
ParseResult ParseLine(const std::vector<std::string_view>& words, std::int64_t& frame) {
  // The size check comes first because words[0], words[1] and, further down, words[2] and begin()
  // + 3 rely on there being three words.
  const auto number =
      words.size() >= 3 && words[0] == "frame" ? rt::text::ParseWhole<std::int64_t>(words[1]) : std::nullopt;
  if (!number || *number < 1) return Fail("expected \"frame NUMBER ACTION\" with a frame number of 1 or more");
  frame = *number;
  // For "frame 12 down left shift" the verb is "down" and the arguments are "left" and "shift".
  // With exactly three words the argument list is empty, and the verb's parser decides whether
  // that is allowed.
  return ParseAction(Action{words[2], {words.begin() + 3, words.end()}});
}

}  // namespace

std::unique_ptr<ScriptedInput> ScriptedInput::FromFile(const std::filesystem::path& path) {
  const files::ReadResult read = files::ReadWholeFile(path, kMaxScriptFileBytes);
  // A missing script is treated like an unreadable one: the caller gets null, and the reason is in
  // the log.
  if (read.status != files::ReadStatus::Ok) {
    Log::Error("input script {}: cannot be read: {}", path.string(), read.error);
    return nullptr;
  }
  auto script = std::make_unique<ScriptedInput>();
  // The count of bad lines is dropped here, so a script with mistakes is still returned with its
  // good lines; the log names the others.
  script->Load(read.bytes, path.string());
  return script;
}

// Adds the text's events to those still waiting and returns the number of lines skipped as bad.
// The source is used just for log messages.
int ScriptedInput::Load(std::string_view text, std::string_view source) {
  int bad = 0;
  int lineNumber = 0;
  std::vector<Timed> loaded;
  while (!text.empty()) {
    const auto newline = text.find('\n');
    // When there is no newline left, find gives npos and substr takes the whole rest, so a last
    // line without a line ending is read too.
    const std::string_view line = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    // Counted before blank and comment lines are skipped, so the number logged matches the one an
    // editor shows.
    ++lineNumber;
    const std::vector<std::string_view> words = SplitWords(StripComment(line));
    if (words.empty()) continue;
    std::int64_t frame = 0;
    const ParseResult result = ParseLine(words, frame);
    if (!result.event) {
      ++bad;
      Log::Error("input script {} line {}: {}; line skipped", source, lineNumber, result.error);
      continue;
    }
    loaded.push_back(Timed{frame, *result.event});
  }
  // Only the part not yet played is merged, so a script loaded mid-run keeps what already happened.
  script_.erase(script_.begin(), script_.begin() + static_cast<std::ptrdiff_t>(next_));
  // The played events were just erased from the front, so the first waiting one is now at index 0.
  next_ = 0;
  script_.insert(script_.end(), loaded.begin(), loaded.end());
  // The sort must be stable: events of the same frame keep their order in the script, and those
  // loaded earlier stay ahead of later ones. Otherwise a "down" and "up" of one key in one frame
  // could swap, leaving the key held.
  std::stable_sort(script_.begin(), script_.end(), [](const Timed& a, const Timed& b) { return a.frame < b.frame; });
  return bad;
}

// The helpers from here to RequestQuit fill in just the fields their kind of event uses; the
// others keep InputEvent's defaults.
void ScriptedInput::Press(KeyCode key) { Feed({.kind = Kind::KeyDown, .key = key}); }
void ScriptedInput::Release(KeyCode key) { Feed({.kind = Kind::KeyUp, .key = key}); }
void ScriptedInput::PressButton(int button) { Feed({.kind = Kind::ButtonDown, .button = button}); }
void ScriptedInput::ReleaseButton(int button) { Feed({.kind = Kind::ButtonUp, .button = button}); }
void ScriptedInput::MoveTo(glm::vec2 position) { Feed({.kind = Kind::PointerTo, .position = position}); }
void ScriptedInput::MoveBy(glm::vec2 delta) { Feed({.kind = Kind::PointerBy, .position = delta}); }

void ScriptedInput::TouchDown(int finger, glm::vec2 position) {
  Feed({.kind = Kind::TouchDown, .finger = finger, .position = position});
}

void ScriptedInput::TouchMove(int finger, glm::vec2 position) {
  Feed({.kind = Kind::TouchMove, .finger = finger, .position = position});
}

void ScriptedInput::TouchUp(int finger) { Feed({.kind = Kind::TouchUp, .finger = finger}); }

void ScriptedInput::RequestQuit() { Feed({.kind = Kind::Quit}); }

std::vector<InputEvent> ScriptedInput::TakeEvents(std::int64_t frame) {
  std::vector<InputEvent> events;
  // The comparison is <= rather than ==, so an event whose frame has already gone by is delivered
  // late instead of blocking those behind it. An event for frame 10 loaded after frame 50 comes
  // out at the next poll. Advancing next_ ensures that none is played twice.
  for (; next_ < script_.size() && script_[next_].frame <= frame; ++next_) events.push_back(script_[next_].event);
  // Events in now_ carry no frame number: they go out with whichever poll comes next, after the
  // scripted ones, and are cleared so that they are delivered once.
  events.insert(events.end(), now_.begin(), now_.end());
  now_.clear();
  return events;
}

}  // namespace rt
