#pragma once
// What the level objects share when the character meets them: whether the game is in
// play, the pooled effects they show, and the shrink-away that ends a broken or taken
// object.
#include "game-flow/EffectPool.h"
#include "game-flow/GameMotor.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/contacts/TriggerVolume.h"
#include "platform/tween/Tween.h"

namespace Tavrik::LevelObjects {

// The game state is PLAYING or PLAYING_TUTORIAL.
inline bool InPlay() {
    GameMotor* motor = GameMotor::Instance();
    return motor && motor->IsPlaying();
}

// The other volume belongs to an object on `layer`.
inline bool FromLayer(const Engine::TriggerVolume& other, int layer) {
    return other.LayerNumber() == layer;
}

// A pooled effect of `key` (empty tag) placed at `position` and activated; with a
// parent it is parented there first (keeping `position` as its local position).
inline Engine::GameObject* ShowPooledEffect(const char* key, Engine::Vec3 position,
                                            Engine::Transform* parent = nullptr) {
    return EffectPool::Show(key, position, parent);
}

// Scales the object to nothing over `seconds` and deactivates it at the end.
inline Engine::TweenHandle ShrinkAway(Engine::GameObject& go, float seconds = 0.25f) {
    Engine::Ref<Engine::GameObject> ref = &go;
    return Engine::Tween::Scale(go.GetTransform(), Engine::Vec3{0, 0, 0}, seconds)
        .OnComplete([ref] {
            if (Engine::GameObject* o = ref.Get()) o->SetActive(false);
        });
}

}  // namespace Tavrik::LevelObjects
