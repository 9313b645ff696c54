/*
 * Keeps a stock of inactive object copies and lends them out by layer name. Fill makes the stock
 * once through MakeCopy; GetPooledObject searches it and may grow it, and the release methods
 * switch copies off again. No separate record of loans exists: whether a copy is active in the
 * hierarchy is what marks it as in use. TimedAutoDestroyPooledObject sits on a copy and closes the
 * loop by releasing it after a delay.
 */
#include "level-generation/PoolingManager.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace Tavrik {

PoolingManager::PoolingManager() {
    wantsFrame_ = false;
    wantsAfterFrame_ = false;
}

Engine::GameObject* PoolingManager::MakeCopy(const PoolObject& entry) {
    int k = static_cast<int>(entry.goToBePooled.size());
    const Engine::Template& t = entry.goToBePooled[static_cast<size_t>(random_.RandomInt(0, k))];
    // An empty template reference gives no copy, so Fill may make fewer than planned and
    // GetPooledObject may return null.
    if (!t) return nullptr;
    Engine::GameObject& copy = GetScene().Instantiate(t);
    copy.SetActive(false);
    listPooledObjects.emplace_back(&copy);
    return &copy;
}

void PoolingManager::Fill() {
    if (filled_) return;
    filled_ = true;
    for (const PoolObject& entry : listObjectsToPool) {
        if (entry.goToBePooled.empty()) continue;
        // Makes nCount times the number of templates, each drawn anew: 3 passes over 2 templates
        // give 6 draws, not necessarily 3 of each.
        for (int pass = 0; pass < entry.nCount; ++pass)
            for (size_t n = 0; n < entry.goToBePooled.size(); ++n)
                MakeCopy(entry);
    }
}

Engine::GameObject* PoolingManager::GetPooledObject(const std::string& strLayer,
                                                    const std::string& strTag) {
    for (const Engine::Ref<Engine::GameObject>& ref : listPooledObjects) {
        Engine::GameObject* go = ref.Get();
        // A copy that its requester has not yet activated still counts as free and can be handed
        // out again by the next call.
        if (!go || go->IsDestroyed() || go->ActiveInHierarchy()) continue;
        if (go->Layer() != strLayer) continue;
        if (!strTag.empty() && go->Tag() != strTag) continue;
        return go;
    }
    for (const PoolObject& entry : listObjectsToPool) {
        if (entry.goToBePooled.empty() || entry.strLayerName != strLayer || !entry.bExpandableList)
            continue;
        Engine::Log("<color='red'>Expand List</color> -> " + strLayer);
        return MakeCopy(entry);
    }
    return nullptr;
}

void PoolingManager::ReleasePooledObject(Engine::GameObject* go, bool bScaleDown) {
    if (!go) return;
    go->GetTransform().SetParent(nullptr, true);
    go->SetActive(false);
    if (bScaleDown) go->GetTransform().SetLocalScale({0, 0, 0});
}

void PoolingManager::ReleaseAllPooledObjects(const std::string& strLayer) {
    int counter = 0;
    for (size_t i = 0; i < listPooledObjects.size();) {
        Engine::GameObject* go = listPooledObjects[i].Get();
        if (!go || go->IsDestroyed()) {
            // The next element moves into position i, so i must not advance here or that element
            // would be skipped.
            listPooledObjects.erase(listPooledObjects.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (go->ActiveInHierarchy()) {
            if (strLayer.empty()) {
                ReleasePooledObject(go, false);
            } else if (go->Layer() == strLayer) {
                ReleasePooledObject(go, false);
                ++counter;
            }
        }
        ++i;
    }
    Engine::Log("<color='blue'>Released by layer </color> <color='white'>" + strLayer +
                "</color><color='green'> " + std::to_string(counter) + "</color>");
}

void TimedAutoDestroyPooledObject::OnEnable() {
    // A timer still running from an earlier activation is ended first, so each activation gets the
    // full delay.
    if (cr) StopSequence(cr);
    cr = StartSequence(Timer());
}

void TimedAutoDestroyPooledObject::OnDisable() {
    // When a copy is released early its timer must end with it; otherwise it would run on and cut
    // short the copy's next use.
    if (cr) StopSequence(cr);
    cr = {};
}

Engine::Sequence TimedAutoDestroyPooledObject::Timer() {
    co_await wfsDelay;
    if (PoolingManager* pool = PoolingManager::Instance())
        pool->ReleasePooledObject(&GetGameObject(), false);
}

}  // namespace Tavrik
