#include "app/replay/RepeatableRun.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/bot/AutoPlayer.h"
#include "app/cli/EchoArgument.h"
#include "app/replay/SaveReport.h"
#include "app/start/StopSignal.h"
#include "desktop/DesktopSdk.h"
#include "desktop/VideoStandIn.h"
#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/store/KeyValueStore.h"

namespace bm {
namespace {

// Why `path` cannot be written, or "" when it can; a file that was not there is not left behind.
std::string UnwritableProblem(const std::string& path) {
  std::error_code ec;
  const bool existed = std::filesystem::exists(path, ec);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return std::string("it cannot be written (") + std::strerror(errno) + ")";
  ::close(fd);
  if (!existed) std::filesystem::remove(path, ec);
  return "";
}

}  // namespace

bool RepeatableRun::Prepare(const CommandLine& cl, std::ostream& err, int& code) {
  if (!cl.replay.empty()) {
    std::ifstream in(cl.replay, std::ios::binary);
    std::string why;
    InputRecord r;
    if (!in) {
      why = "it cannot be read";
    } else {
      std::ostringstream text;
      text << in.rdbuf();
      InputRecord::Read(text.str(), r, why);
    }
    if (!why.empty()) {
      err << "--replay " << EchoArgument(cl.replay) << " is refused: " << why
          << ". Nothing was played; no saved data was read or written.\n";
      code = 2;
      return false;
    }
    if (!r.fresh && cl.dataDir.empty())
      err << "note: the record started on a player's data folder; give that folder's copy with --data-dir\n";
    replay_ = std::move(r);
  }
  if (!cl.record.empty()) {
    // Found out at the end, a record that cannot be written would cost the whole run.
    if (std::string why = UnwritableProblem(cl.record); !why.empty()) {
      err << "--record " << EchoArgument(cl.record) << " is refused: " << why
          << ". Nothing was played; no saved data was read or written.\n";
      code = 2;
      return false;
    }
  }
  // A bot or a replay never plays on the player's own saves unless told to.
  const bool ownFolder = !cl.dataDir.empty() || (!cl.autoplay && !replay_);
  if (!ownFolder) {
    scratch_.emplace(replay_ ? "replay" : "autoplay");
    engine::Paths::SetDataDir(scratch_->path());
    engine::KeyValueStore::ResetDefault();
  }
  reportSaves_ = SaveReport::InstallIfAsked();
  record_.fresh = !ownFolder;
  record_.seed = replay_ ? replay_->seed : cl.seed ? *cl.seed : std::random_device{}();
  // Without --clock (which Program has set) the run starts on the wall clock.
  record_.clockMs = replay_ ? replay_->clockMs : engine::Clock::NowMs();
  engine::Random::Seed(record_.seed);
  // The clock moves with the frames only: nothing in the run reads the wall.
  engine::Clock::SetNowMs(record_.clockMs);
  // Start-up logs each of its steps; a bot's run keeps stderr to problems.
  if (cl.headless) engine::Log::SetStderrLevel(engine::LogLevel::Warning);
  // Nobody sits at the login panel: the run plays as the guest.
  engine::DesktopSdk::quickLogin = std::string();
  return true;
}

int RepeatableRun::Run(engine::App& app, engine::Node* start, const CommandLine& cl, std::ostream& out,
                       std::ostream& err) {
  Begin(app, start, cl);
#ifdef __EMSCRIPTEN__
  // A page must never block: the frames run on its animation frames, as many
  // of them as --speed asks each time, only the last of them drawn. The call
  // does not return; the run's end is said from the last frame.
  static struct {
    RepeatableRun* run;
    engine::App* app;
    const CommandLine* cl;
    std::ostream* out;
    std::ostream* err;
  } page{this, &app, &cl, &out, &err};
  emscripten_set_main_loop_arg(
      [](void* arg) {
        auto* p = static_cast<decltype(page)*>(arg);
        RepeatableRun& r = *p->run;
        const double due =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - r.began_).count() * r.rate_ *
            r.speed_;
        // A slow page falls behind rather than stalling in one animation frame.
        const long upTo = std::min(static_cast<long>(due), r.frames_ + 16);
        while (r.frames_ < upTo) {
          if (!r.StepFrame(*p->app, r.frames_ + 1 >= upTo)) {
            emscripten_cancel_main_loop();
            r.End(*p->app, *p->cl, *p->out, *p->err);
            p->out->flush();
            return;
          }
        }
      },
      &page, 0, 1);
  return 0;
#else
  while (StepFrame(app, true)) {
    // In a window the run is paced to be watched (or played); headless runs flat out.
    if (!app.headless())
      std::this_thread::sleep_until(began_ + std::chrono::duration<double>(frames_ / (rate_ * speed_)));
  }
  return End(app, cl, out, err);
#endif
}

void RepeatableRun::Begin(engine::App& app, engine::Node* start, const CommandLine& cl) {
  engine::Input& input = engine::Input::Instance();
  if (replay_) {
    record_.viewWidth = replay_->viewWidth;
    record_.viewHeight = replay_->viewHeight;
    // A reward video as long as the recorded one, whatever BM_VIDEO_SECONDS says now.
    if (replay_->videoSeconds > 0) engine::VideoStandIn::seconds = replay_->videoSeconds;
    app.ignoreWindowInput = true;
    app.feedEvents = [this, &app](std::vector<SDL_Event>& fed) {
      while (nextEvent_ < replay_->events.size() && replay_->events[nextEvent_].frame <= app.frameCount())
        fed.push_back(replay_->events[nextEvent_++].event);
    };
  } else if (cl.autoplay) {
    bot_ = start->AddComponent<AutoPlayer>(cl.rounds, record_.seed ^ 0x9e3779b97f4a7c15ull);
    app.ignoreWindowInput = true;
    app.feedEvents = [bot = bot_](std::vector<SDL_Event>& fed) { bot->TakeFrameEvents(fed); };
  } else {
    record_.viewWidth = cl.width;
    record_.viewHeight = cl.height;
  }
  record_.videoSeconds = engine::VideoStandIn::seconds;
  // Pixels mean the same design point in every run of the record.
  input.SetViewport(engine::Viewport{record_.viewWidth, record_.viewHeight});
  if (!cl.record.empty())
    app.onInputEvent = [this, &app](const SDL_Event& e) { record_.events.push_back({app.frameCount(), e}); };

  rate_ = std::max(app.targetFrameRate, 1);
  speed_ = cl.speed > 0 ? cl.speed : 1.0;
  began_ = std::chrono::steady_clock::now();
  frames_ = 0;
  limit_ = replay_ ? replay_->end.frames : cl.frames > 0 ? cl.frames : -1;
}

bool RepeatableRun::StepFrame(engine::App& app, bool draw) {
  if (app.quitRequested() || StopSignal::Requested()) return false;
  if (limit_ >= 0 && frames_ >= limit_) return false;
  if (bot_ && bot_->done()) return false;
  const float dt = 1.0f / static_cast<float>(rate_);
  if (draw)
    app.Step(dt);
  else
    app.Update(dt);
  ++frames_;
  if (reportSaves_) SaveReport::AfterFrame();
  if (afterFrame) afterFrame(bot_, frames_);
  return true;
}

int RepeatableRun::End(engine::App& app, const CommandLine& cl, std::ostream& out, std::ostream& err) {
  struct CloseStore {
    bool scratch;
    ~CloseStore() {
      if (scratch) engine::KeyValueStore::ResetDefault();
    }
  } closeStore{scratch_.has_value()};
  AutoPlayer* bot = bot_;
  const long frames = frames_;
  const long limit = limit_;
  app.feedEvents = nullptr;
  app.onInputEvent = nullptr;
  engine::Input::Instance().ClearViewport();
  record_.end = InputRecord::Now(frames);
  const InputRecord::End& end = record_.end;
  if (bot) {
    const AutoPlayer::Counts& c = bot->counts();
    out << "autoplay: rounds " << c.rounds << " of " << cl.rounds << ", drags " << c.drags << ", taps "
        << c.taps << ", relives " << c.relives << ", props " << c.props << ", stuck " << c.stuck
        << ", frames " << frames << ", scissors " << c.scissors << ", bombs " << c.bombs << ", videos "
        << c.videos << ", video relives " << c.videoRelives << ", refused " << c.refused << "\n";
  }
  out << "end: frame " << end.frames << " score " << end.score << " gold " << end.gold
      << "\nboard: " << end.board << "\n";
  int code = 0;
  if (bot && !bot->done() && !StopSignal::Requested() && limit < 0) code = 1;
  if (!cl.record.empty()) {
    std::ofstream file(cl.record, std::ios::binary | std::ios::trunc);
    file << record_.Write();
    if (!file) {
      err << "could not write the record " << EchoArgument(cl.record) << "\n";
      code = 1;
    } else {
      out << "recorded " << record_.events.size() << " input events to " << cl.record << "\n";
    }
  }
  if (replay_ && StopSignal::Requested() && frames < replay_->end.frames) {
    // Not played to its end, so there is no end to check: stopping is no failure.
    err << StopSignal::Name() << ": the replay stopped at frame " << frames << " of " << replay_->end.frames
        << "; its end was not checked\n";
  } else if (replay_) {
    const InputRecord::End& want = replay_->end;
    const bool same = want.frames == end.frames && want.score == end.score && want.gold == end.gold &&
                      want.board == end.board;
    if (same) {
      out << "replay: the same end: board, score " << end.score << " and gold " << end.gold << "\n";
    } else {
      err << "replay: a different end. recorded: frame " << want.frames << " score " << want.score << " gold "
          << want.gold << " board " << want.board << "\n";
      code = 1;
    }
  }
  return code;
}

}  // namespace bm
