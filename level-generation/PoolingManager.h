#pragma once
// The effect pool: a stock of inactive copies made on the pool's first frame, handed
// out by key (the name of a copy's layer) and handed back after use. The requester
// places and activates what it gets; a TimedAutoDestroyPooledObject on the effect
// hands it back after a fixed time. The pool never destroys a copy; copies are made
// without a parent. Reached as PoolingManager::Instance().
//
// Template draws (which template of an entry a copy is made from) use the pool's own
// generator, never the global one: the pool fills during the frame a level is being
// built, and a level follows from its number only while nothing else draws.
#include <string>
#include <vector>

#include "game-flow/EffectPool.h"
#include "platform/Component.h"
#include "platform/Random.h"
#include "platform/Ref.h"
#include "platform/Sequence.h"
#include "platform/SingleInstance.h"
#include "platform/Template.h"

namespace Tavrik {

namespace Engine {
class GameObject;
}

// One entry of the pool's configuration.
struct PoolObject {
    std::string strObjectGroup;                  // a label for designers; read by no operation
    std::string strLayerName;                    // the key this entry serves when the pool grows
    std::vector<Engine::Template> goToBePooled;  // copies are drawn from these at random
    int nCount = 0;                              // fill passes at start
    bool bExpandableList = false;                // may grow when no copy is free
};

class PoolingManager : public Engine::Component,
                       public Engine::SingleInstance<PoolingManager>,
                       public EffectPool {
  public:
    using Engine::SingleInstance<PoolingManager>::Instance;

    PoolingManager();

    std::vector<PoolObject> listObjectsToPool;                       // set in the scene
    std::vector<Engine::Ref<Engine::GameObject>> listPooledObjects;  // every copy, in order

    // A free (inactive) copy of key strLayer, and, when strTag is not empty, of that tag;
    // else a new copy of the first expandable entry of that key (one log line), else
    // none. The copy is still inactive and may keep the place and scale of its last use.
    Engine::GameObject* GetPooledObject(const std::string& strLayer,
                                        const std::string& strTag) override;
    // Detaches the copy (keeping its world place), deactivates it, and with bScaleDown
    // sets its scale to zero. None does nothing.
    void ReleasePooledObject(Engine::GameObject* go, bool bScaleDown);
    // Hands back every active copy, or with a key only that key's (and counts them);
    // copies destroyed by someone else leave the list. Logs a summary.
    void ReleaseAllPooledObjects(const std::string& strLayer = {});

    // Fills now if the first frame has not yet done it (for tools that build a scene
    // without running frames).
    void Fill();

  protected:
    void OnFirstFrame() override { Fill(); }

  private:
    Engine::GameObject* MakeCopy(const PoolObject& entry);

    Engine::RandomStream random_{0x5eed};
    bool filled_ = false;
};

// On effect templates: hands its object back to the pool fDestroyAfterSecs seconds of
// game time after each activation. The wait is made at creation, so a later change of
// fDestroyAfterSecs does not change it.
class TimedAutoDestroyPooledObject : public Engine::Component {
  public:
    TimedAutoDestroyPooledObject() { wantsFrame_ = wantsAfterFrame_ = false; }
    explicit TimedAutoDestroyPooledObject(float seconds) : TimedAutoDestroyPooledObject() {
        fDestroyAfterSecs = seconds;
    }

    float fDestroyAfterSecs = 3;
    Engine::SequenceHandle cr;
    Engine::WaitSeconds wfsDelay{3};

  protected:
    void OnCreate() override { wfsDelay = Engine::WaitSeconds(fDestroyAfterSecs); }
    void OnEnable() override;
    void OnDisable() override;

  private:
    Engine::Sequence Timer();
};

}  // namespace Tavrik
