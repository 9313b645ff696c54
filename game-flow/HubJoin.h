#pragma once
// For a component that subscribes to the hub when it is enabled, also in a scene that
// builds the hub after it: Enabled(this, &C::Join) from its OnEnable calls Join(hub)
// when there is a hub, FirstFrame(this, &C::Join) from its OnFirstFrame calls it then
// if it could not (by the first frame the scene is built). Join makes the
// subscriptions and owns them, so they end when the component is disabled.
namespace Tavrik {

class LevelController;

class HubJoin {
  public:
    template <class C>
    void Enabled(C* component, void (C::*join)(LevelController&)) {
        joined_ = Try(component, join);
    }
    template <class C>
    void FirstFrame(C* component, void (C::*join)(LevelController&)) {
        if (!joined_) joined_ = Try(component, join);
    }

  private:
    static LevelController* CurrentHub();  // LevelRun::Hub()
    template <class C>
    static bool Try(C* component, void (C::*join)(LevelController&)) {
        LevelController* hub = CurrentHub();
        if (hub) (component->*join)(*hub);
        return hub != nullptr;
    }
    bool joined_ = false;  // as of the latest Enabled or FirstFrame
};

}  // namespace Tavrik
