#pragma once
// The one scene-wide instance of a component class, reachable from anywhere:
//   class GameMotor : public Component, public SingleInstance<GameMotor> { ... };
//   if (GameMotor* gm = GameMotor::Instance()) ...
// The latest instance made is the one; when it dies, asking gives none.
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
