#pragma once
// The one instance of a component class in the whole process, reachable from anywhere:
//   class GameMotor : public Component, public SingleInstance<GameMotor> { ... };
//   if (GameMotor* gm = GameMotor::Instance()) ...
//
// The rule: an instance is registered from its construction to its destruction,
// whatever its state in between. So it counts before its OnCreate (on an object
// that is not active yet), while disabled and on an inactive object, and until the
// end of the frame it was destroyed in (when it is freed). The latest one built is
// the one; an older one dying leaves the latest registered; when the registered
// one dies asking gives none, even if an older one still lives (a scene holds one
// of each, so a second is a mistake and the first is not brought back).
//
// Process-wide, not per scene: the registration is one static per class, shared by
// every scene. While a scene loads, the new scene is built before the old one goes,
// so for that moment two scenes hold one each: the new scene's (built last) is the
// one, and the old one's dying leaves it registered.
namespace Tavrik::Engine {

template <class T>
class SingleInstance {
  public:
    // The cast happens here, on a fully built object: casting to T inside this
    // base's constructor or destructor, while T is not (or no longer) alive, is
    // undefined behaviour (and the sanitizer build reports it).
    static T* Instance() { return static_cast<T*>(instance_); }

  protected:
    SingleInstance() { instance_ = this; }
    ~SingleInstance() {
        if (instance_ == this) instance_ = nullptr;
    }
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

  private:
    static inline SingleInstance* instance_ = nullptr;
};

}  // namespace Tavrik::Engine
