#pragma once
// The pooled effects (splashes, bursts) that level objects and the character show
// when they are met. The level's pool (level-generation/PoolingManager) is the one
// EffectPool of a scene; asking without one shows nothing.
#include <string>

#include "platform/GameObject.h"
#include "platform/SingleInstance.h"

namespace Tavrik {

class EffectPool : public Engine::SingleInstance<EffectPool> {
  public:
    // An inactive pooled object of `key` (and `tag`, empty for any), or none.
    virtual Engine::GameObject* GetPooledObject(const std::string& key, const std::string& tag) = 0;

    // A pooled effect of `key` (empty tag) placed at `position` and activated; with a
    // parent it is parented there first (keeping `position` as its local position).
    static Engine::GameObject* Show(const char* key, Engine::Vec3 position,
                                    Engine::Transform* parent = nullptr) {
        EffectPool* pool = Instance();
        Engine::GameObject* fx = pool ? pool->GetPooledObject(key, "") : nullptr;
        if (!fx) return nullptr;
        if (parent) {
            fx->GetTransform().SetParent(parent, false);
            fx->GetTransform().SetLocalPosition(position);
        } else {
            fx->GetTransform().SetPosition(position);
        }
        fx->SetActive(true);
        return fx;
    }

  protected:
    EffectPool() = default;
    ~EffectPool() = default;
};

}  // namespace Tavrik
