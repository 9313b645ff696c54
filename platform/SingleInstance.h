#pragma once
// The one scene-wide instance of a component class, reachable from anywhere:
//   class GameMotor : public Component, public SingleInstance<GameMotor> { ... };
//   if (GameMotor* gm = GameMotor::Instance()) ...
// The latest instance made is the one; when it dies, asking gives none.
namespace Tavrik::Engine {

template <class T>
class SingleInstance {
public:
    static T* Instance() { return instance_; }

protected:
    SingleInstance() { instance_ = static_cast<T*>(this); }
    ~SingleInstance() {
        if (instance_ == static_cast<T*>(this)) instance_ = nullptr;
    }
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

private:
    static inline T* instance_ = nullptr;
};

}  // namespace Tavrik::Engine
