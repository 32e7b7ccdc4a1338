#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpForm.h"
#include "engine/routine/Routine.h"

namespace bm {

// HTTP requests as routines (start them on Main::Mono). The transfers run on
// one libcurl multi handle that this component moves on every frame, so a
// reply's handler runs on the main thread in the frame the request ends.
// A network error, a refused certificate, a time-out (the settings' HTTP
// time-out) or an HTTP error status is a failure: logged as an error with the
// details and raised as UI event ShowFloatMsg with [a short sentence of what
// happened]; the success call is not made.
class WebManager : public engine::Component {
 public:
  using TextCall = std::function<void(const std::string& reply)>;
  // What the player is told of a failure.
  static constexpr const char* kUnreachable = "无法连接服务器";
  static constexpr const char* kRefused = "服务器拒绝了请求";
  static constexpr const char* kInsecure = "连接不安全";
  static const char* Told(engine::HttpFailure failure);

  // The one on the start node, or null.
  static WebManager* Find();

  // After the next fixed-rate step, a GET; `func` gets the reply text, or on failure `error` runs.
  engine::Routine Get(std::string url, TextCall func, std::function<void()> error = nullptr);
  // A POST of a form with one field per entry, in the map's order.
  engine::Routine Post(std::string url, std::map<std::string, std::string> param, TextCall call,
                       std::function<void()> error = nullptr);
  // A POST of a form the caller built.
  engine::Routine Post(std::string url, engine::HttpForm form, TextCall call,
                       std::function<void()> error = nullptr);

  void Update(float dt) override;
  // Requests still under way.
  int Pending() const { return client_.Pending(); }

 private:
  engine::HttpClient client_;

  engine::Routine Send(engine::HttpRequest request, TextCall call, std::function<void()> error);
  static void Fail(const std::string& url, const engine::HttpResult& result);
};

}  // namespace bm
