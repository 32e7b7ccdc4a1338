/*
 * Feeds argument lists to CommandLine::Parse and reads both things it gives back: the parsed
 * options, and an error string that stays empty when the arguments are accepted. Tables of cases
 * cover values that are refused, values on the edge of their range, the echo of a bad argument
 * inside the message, and the choice of the text language, which takes a further call to
 * TextLanguageFor on the parsed result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace bm {
namespace {

// An argument list, without the program name, that Parse has to refuse.
struct RefusedCase {
  std::vector<std::string> args;
  std::string error;  // a part of the message
};

TEST(CommandLine, RefusesEmptyZeroAndOutOfRangeValues) {
  // Both texts come from the constant, so the cases follow when the limit changes; kBeyondSide is
  // the smallest side that is too large.
  const std::string kMaxSide = std::to_string(CommandLine::kMaxWindowSide);
  const std::string kBeyondSide = std::to_string(CommandLine::kMaxWindowSide + 1);
  const RefusedCase cases[] = {
      {{"--data-dir", ""}, "--data-dir: the value is empty; give a DIR"},
      {{"--play", ""}, "--play: the value is empty; give a MODE"},
      {{"--screenshot", ""}, "--screenshot: the value is empty; give a FILE"},
      {{"--demo", ""}, "--demo: the value is empty; give a NAME"},
      {{"--headless", "--print-board", ""}, "--print-board: the value is empty; give a MODE"},
      {{"--float-msg", ""}, "--float-msg: the value is empty; give a TEXT"},
      {{"--width", "0"}, "--width: \"0\" is not a whole number from 1 to " + kMaxSide},
      {{"--height", "0"}, "--height: \"0\" is not a whole number from 1 to " + kMaxSide},
      {{"--width", kBeyondSide}, "--width: \"" + kBeyondSide + "\" is not"},
      {{"--height", "-3"}, "--height: \"-3\" is not"},
      {{"--headless", "--simulate", "0"}, "--simulate: \"0\" is not a whole number from 1 to"},
      {{"--frames", "0"}, "--frames: \"0\" is not a whole number from 1 to"},
      {{"--lines", "many"}, "--lines: \"many\" is not a whole number from 0 to"},
      {{"--seed", "-1"}, "--seed: \"-1\" is not a whole number from 0 up"},
      {{"--width"}, "--width needs a value"},
      {{"--wide"}, "unknown flag \"--wide\""},
      {{"--lang", "fr"}, "--lang: \"fr\" is not a language; give zh or en"},
      {{"--lang", "EN"}, "--lang: \"EN\" is not a language"},
      {{"--lang", ""}, "--lang: \"\" is not a language"},
      // Nothing would ever end such a run.
      {{"--headless"}, "--headless has nothing to do"},
      {{"--headless", "--lines", "3", "--play", "Normal_5"}, "--headless has nothing to do"},
      {{"--speed", "0"}, "--speed: \"0\" is not a number from 0.1 to 100"},
      {{"--speed", "fast"}, "--speed: \"fast\" is not a number"},
      {{"--rounds", "0"}, "--rounds: \"0\" is not a whole number from 1 to"},
      {{"--replay", ""}, "--replay: the value is empty; give a FILE"},
      {{"--record", "a", "--replay", "b"}, "--record and --replay go apart"},
  };
  for (const RefusedCase& c : cases) {
    std::string error;
    CommandLine::Parse(c.args, error);
    // Looking for a part lets a case leave out the rest of the message, such as an upper limit. An
    // empty error also fails here, since no expected part is empty.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.error << "\ngot: " << error;
  }
}

// The values sit on the limits themselves, such as 0 lines or speeds 0.1 and 100. A single space
// counts as text, and --help lifts the refusal that --headless alone would meet.
TEST(CommandLine, TakesTheEdgesOfEachRange) {
  const std::vector<std::string> cases[] = {
      {"--headless", "--print-board", "Normal_5", "--lines", "0"},
      {"--headless", "--simulate", "1", "--seed", "0"},
      {"--headless", "--frames", "1"},
      {"--headless", "--autoplay", "--rounds", "1", "--speed", "100"},
      {"--headless", "--replay", "f", "--speed", "0.1"},
      {"--width", "1", "--height", std::to_string(CommandLine::kMaxWindowSide)},
      {"--help", "--headless"},
      {"--play", "Normal_15", "--float-msg", " "},
  };
  for (const auto& args : cases) {
    std::string error;
    CommandLine::Parse(args, error);
    // The message reads args[1], so each case needs at least two arguments.
    EXPECT_EQ(error, "") << args[0] << " " << args[1];
  }
  std::string error;
  // Acceptance alone would not show that the edge values arrive unchanged, so the result is read
  // as well.
  CommandLine cl = CommandLine::Parse(
      {"--width", "1", "--height", std::to_string(CommandLine::kMaxWindowSide), "--lines", "0"}, error);
  EXPECT_EQ(cl.width, 1);
  EXPECT_EQ(cl.height, CommandLine::kMaxWindowSide);
}

TEST(CommandLine, AnEchoedArgumentCannotStartALineOfItsOwn) {
  // Echoed raw, the newline would let the rest pass for a log line of its own. The text before the
  // y's is 21 characters long, so a cut at 80 characters would leave 59 of them, well below the
  // run of 100 looked for later.
  const std::string forged = "x\n[error] forged line" + std::string(200, 'y');
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{forged}, std::vector<std::string>{"--width", forged},
        std::vector<std::string>{"--seed", forged}}) {
    std::string error;
    CommandLine::Parse(args, error);
    ASSERT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_NE(error.find("x\\n[error] forged line"), std::string::npos) << error;
    EXPECT_EQ(error.find(std::string(100, 'y')), std::string::npos) << "cut to a sane length: " << error;
  }
}

TEST(CommandLine, LangOverridesTheSystemLanguage) {
  struct Case {
    std::vector<std::string> args;
    std::string system;
    engine::TextLanguage shown;
  };
  // Without --lang the system language decides: "zh" gives Chinese, another language such as "de"
  // falls back to English, and an empty one gives Chinese.
  const std::vector<Case> cases = {
      {{"--lang", "en"}, "zh", engine::TextLanguage::English},
      {{"--lang", "zh"}, "en", engine::TextLanguage::Chinese},
      {{}, "zh", engine::TextLanguage::Chinese},
      {{}, "en", engine::TextLanguage::English},
      {{}, "de", engine::TextLanguage::English},
      {{}, "", engine::TextLanguage::Chinese},
  };
  for (const Case& c : cases) {
    std::string error;
    CommandLine cl = CommandLine::Parse(c.args, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(cl.TextLanguageFor(c.system), c.shown) << "system \"" << c.system << "\"";
  }
}

}  // namespace
}  // namespace bm
