#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Text.h"
#include "frame/Param.h"
#include "frame/Singleton.h"
#include "frame/window/WindowType.h"

namespace bm {

class Window;

// Builds windows on request: one object per window type, made from a table of
// constructors keyed by WindowType, its view loaded asynchronously.
class WindowFactory;

// Puts the window classes of the game screens and the meta-game into the
// factory's table, one line per class (src/game/WindowClasses.cpp). Types
// without a class yet are simply absent.
void AddGameWindowClasses(WindowFactory& factory);
// The same for the meta-game's windows (src/meta/MetaWindowClasses.cpp).
void AddMetaWindowClasses(WindowFactory& factory);

class WindowFactory : public Singleton<WindowFactory> {
 public:
  using VoidHandle = std::function<void(const EventParam&)>;
  using Constructor = std::function<std::shared_ptr<Window>()>;

  // Window types whose creation is in progress (their view is loading).
  std::vector<WindowType> m_winList;

  // Fills the table with every window class that exists.
  WindowFactory();

  // Shows (or, with isShow false, hides) the registered window of that type,
  // calling `handle` first; builds and loads it when there is none, calling
  // `handle` after it is shown. A request for a type being created is ignored.
  // `failed` runs instead of `handle` when the window cannot be made (no
  // class, no view), so a caller waiting for it is never left waiting.
  void CreateWindow(WindowType winType, VoidHandle handle, bool isShow, const EventParam& param,
                    VoidHandle failed = nullptr);
  // A creation ended with the window registered.
  void OnCreateWindow(Window* win);
  // A creation ended without a window.
  void OnStopLoad(WindowType winType);
  bool IsCreating(WindowType winType) const;

  // Puts (or with a null constructor removes) the class built for a type.
  void SetConstructor(WindowType winType, Constructor make);
  bool HasConstructor(WindowType winType) const;

  // A picture a window shows that its view does not name (its code picks
  // it), by sprite name, with the size it is drawn at: rasterised with the
  // view's pictures before the window opens.
  struct Picture {
    std::string sprite;
    engine::Vec2 size;
  };
  void AddPictures(WindowType winType, const std::vector<std::string>& sprites, engine::Vec2 size);
  const std::vector<Picture>& Pictures(WindowType winType) const;
  // Texts a window shows that its view does not hold (its code writes them),
  // styled as they are drawn, made when asked: rendered with the view's
  // before the window opens.
  using TextMaker = std::function<std::vector<engine::Text>()>;
  void AddTexts(WindowType winType, TextMaker make);
  std::vector<engine::Text> Texts(WindowType winType) const;

 private:
  std::map<WindowType, Constructor> constructors_;
  std::map<WindowType, std::vector<Picture>> pictures_;
  std::map<WindowType, std::vector<TextMaker>> texts_;
};

}  // namespace bm
