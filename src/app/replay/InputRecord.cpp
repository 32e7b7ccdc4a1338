/*
 * Turns a played run into text and back, and takes the snapshot that ends it. The text is a magic
 * word and version, then entries that each start with a keyword, closed by an "end" entry. Write
 * and Read must agree on the keywords and the order of values, so a change to one needs the same
 * change in the other. Read splits on whitespace, except for the final board, which takes the rest
 * of its line.
 */
#include "app/replay/InputRecord.h"

#include <iomanip>
#include <limits>
#include <sstream>

#include "core/GameData.h"

namespace bm {
namespace {

constexpr const char* kMagic = "blockmerge-input";

// Newlines become '/' and trailing ones are dropped, so "1 2\n3 4\n" gives "1 2/3 4". The board
// has to fit on the single "end" line.
std::string OneLine(std::string s) {
  for (char& ch : s)
    if (ch == '\n') ch = '/';
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace

std::string InputRecord::Write() const {
  std::ostringstream o;
  o << kMagic << " " << kVersion << "\n";
  o << "seed " << seed << "\nclock " << clockMs << "\nview " << viewWidth << " " << viewHeight << "\n";
  o << "fresh " << (fresh ? 1 : 0) << "\n";
  // Every digit, so a replay's video ends on the very frame the recorded one did.
  if (videoSeconds > 0)
    o << "video " << std::setprecision(std::numeric_limits<float>::max_digits10) << videoSeconds
      << std::setprecision(6) << "\n";
  for (const Event& ev : events) {
    const SDL_Event& e = ev.event;
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        o << "e " << ev.frame << (e.type == SDL_MOUSEBUTTONDOWN ? " down " : " up ") << e.button.x << " "
          << e.button.y << " " << int(e.button.button) << "\n";
        break;
      case SDL_MOUSEMOTION:
        o << "e " << ev.frame << " move " << e.motion.x << " " << e.motion.y << " " << e.motion.state << "\n";
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // The two zeros are padding: Read takes three numbers after every event kind, and a key
        // has only its code to give.
        o << "e " << ev.frame << (e.type == SDL_KEYDOWN ? " keydown " : " keyup ") << e.key.keysym.sym
          << " 0 0\n";
        break;
      default:
        break;  // fingers, wheel and typing play no part in a round
    }
  }
  // The board stays last because it may hold spaces, and Read takes everything after the word as
  // the picture.
  o << "end " << end.frames << " score " << end.score << " gold " << end.gold << " board " << end.board
    << "\n";
  return o.str();
}

bool InputRecord::Read(const std::string& crlfText, InputRecord& out, std::string& why) {
  // A record passed through a Windows editor or mail ends its lines in CRLF; the end board would keep the CR.
  std::string text;
  text.reserve(crlfText.size());
  // Drops a CR only when an LF follows it; a lone CR stays in the text.
  for (size_t i = 0; i < crlfText.size(); ++i)
    if (crlfText[i] != '\r' || i + 1 >= crlfText.size() || crlfText[i + 1] != '\n') text += crlfText[i];
  std::istringstream in(text);
  std::string magic;
  int version = 0;
  if (!(in >> magic) || magic != kMagic) {
    why = "it is not a Blockmerge input record (no \"" + std::string(kMagic) + "\" first line)";
    return false;
  }
  if (!(in >> version) || version != kVersion) {
    why = "it is a record of version " + (in ? std::to_string(version) : std::string("?")) +
          "; this game reads version " + std::to_string(kVersion);
    return false;
  }
  // Filled apart from `out`, which is assigned only on success, so a refused record leaves the
  // caller's copy as it was. Header entries that are absent keep their defaults.
  InputRecord r;
  std::string word;
  // Starts at 1 for the magic line, so the first entry after it is reported as entry 2.
  int line = 1;
  bool ended = false;
  long lastFrame = 0;
  long quietFrom = 0;  // the frame of the last input, or the start
  while (in >> word) {
    ++line;
    bool ok = true;
    if (word == "seed") {
      ok = static_cast<bool>(in >> r.seed);
    } else if (word == "clock") {
      ok = static_cast<bool>(in >> r.clockMs);
    } else if (word == "view") {
      ok = (in >> r.viewWidth >> r.viewHeight) && r.viewWidth > 0 && r.viewHeight > 0;
    } else if (word == "fresh") {
      int f = 0;
      ok = (in >> f) && (f == 0 || f == 1);
      r.fresh = f == 1;
    } else if (word == "video") {
      ok = (in >> r.videoSeconds) && r.videoSeconds > 0;
    } else if (word == "e") {
      Event ev;
      std::string kind;
      long a = 0, b = 0, c = 0;
      // For example "e 120 down 360 800 1" is button 1 pressed at (360, 800) in frame 120. Frames
      // may repeat but not go back: the replay hands events over in list order and stops at the
      // first one still to come, so an early frame behind a later one would arrive late.
      ok = (in >> ev.frame >> kind >> a >> b >> c) && ev.frame >= lastFrame;
      SDL_Event& e = ev.event;
      if (kind == "down" || kind == "up") {
        e.type = kind == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.x = static_cast<Sint32>(a);
        e.button.y = static_cast<Sint32>(b);
        e.button.button = static_cast<Uint8>(c);
        e.button.state = kind == "down" ? SDL_PRESSED : SDL_RELEASED;
        // The file keeps no click count, so each press and release is given a single click.
        e.button.clicks = 1;
      } else if (kind == "move") {
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<Sint32>(a);
        e.motion.y = static_cast<Sint32>(b);
        e.motion.state = static_cast<Uint32>(c);
      } else if (kind == "keydown" || kind == "keyup") {
        e.type = kind == "keydown" ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = static_cast<SDL_Keycode>(a);
        e.key.state = kind == "keydown" ? SDL_PRESSED : SDL_RELEASED;
      } else {
        ok = false;
      }
      lastFrame = ev.frame;
      if (ok) r.events.push_back(ev);
    } else if (word == "end") {
      std::string s, g, bd;
      // The labels between the numbers are checked too, so a shifted or missing value is caught.
      // The replay runs for this many frames, so the end may not lie before the last input.
      ok = (in >> r.end.frames >> s >> r.end.score >> g >> r.end.gold >> bd) && s == "score" && g == "gold" &&
           bd == "board" && r.end.frames >= lastFrame;
      if (ok) {
        std::getline(in, r.end.board);
        if (!r.end.board.empty() && r.end.board.front() == ' ') r.end.board.erase(0, 1);
        ended = true;
      }
    } else {
      ok = false;
    }
    if (!ok) {
      why = "entry " + std::to_string(line) + " (\"" + word + "\") is damaged";
      return false;
    }
    // Header entries count as frame 0 here. With the last input at frame 100, the next entry may
    // be at 432100 at most; 432101 is refused. The end is checked the same way, since its frame
    // count sets how long a replay runs.
    const long frame = word == "end" ? r.end.frames : lastFrame;
    if (frame - quietFrom > kMostQuietFrames) {
      why = "entry " + std::to_string(line) + " (\"" + word + "\") is at frame " + std::to_string(frame) +
            ", " + std::to_string(frame - quietFrom) + " after the input before it; a record runs at most " +
            std::to_string(kMostQuietFrames) + " frames (an hour) without input";
      return false;
    }
    quietFrom = frame;
    // Whatever follows the "end" line is ignored.
    if (ended) break;
  }
  if (!ended) {
    why = "it is cut off: the \"end\" entry with the final board, score and gold is missing";
    return false;
  }
  out = std::move(r);
  return true;
}

// Without a live round the score is 0 and the board is "none", while the gold is still the
// player's. A replay compares all four values with the recorded ones, so changing how any is made
// breaks the match with older records.
InputRecord::End InputRecord::Now(long frames) {
  End e;
  e.frames = frames;
  e.score = GameData::roundData ? GameData::roundData->score : 0;
  e.gold = GameData::playData.Gold();
  e.board = GameData::roundData ? OneLine(GameData::BlockDataPicture()) : "none";
  return e;
}

}  // namespace bm
