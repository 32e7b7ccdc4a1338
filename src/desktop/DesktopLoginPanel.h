#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class Node;
class Text;

// The desktop SDK's login screen: the player types a name (SDL text input:
// letters, digits and "_", up to kMaxName) and logs in, or plays as a guest,
// or closes the panel. It reports exactly once: the name ("" for a guest),
// or nothing for a close.
class DesktopLoginPanel {
 public:
  static constexpr size_t kMaxName = 16;
  static constexpr const char* kAskName = "请输入名字";

  ~DesktopLoginPanel();
  // Shows the panel over everything under `root`; false while it shows or without a root.
  bool Show(Node* root, std::function<void(std::optional<std::string> name)> onEnd);
  bool IsShown() const;
  Node* panel() const;
  Node* loginButton() const;
  Node* guestButton() const;
  Node* closeButton() const;
  const std::string& typedName() const { return name_; }
  // The line under the field: how to type a name, or why it was refused.
  std::string hint() const;

  // What the field keeps of typed text: only the allowed characters, up to the limit.
  static std::string Filter(const std::string& current, const std::string& typed);

  void Type(const std::string& text);
  void Backspace();
  void Confirm();

 private:
  Node* panel_ = nullptr;
  Node* login_ = nullptr;
  Node* guest_ = nullptr;
  Node* close_ = nullptr;
  Text* field_ = nullptr;
  Text* hint_ = nullptr;
  std::weak_ptr<void> life_;
  std::string name_;
  int textListener_ = 0;
  std::function<void(std::optional<std::string>)> onEnd_;

  void Refresh();
  void Finish(std::optional<std::string> name);
};

}  // namespace engine
