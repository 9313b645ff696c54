/*
 * Turns a trigger into running tweens: the binding gives a clip name, Play looks up the clip, and
 * each step's recipe makes a tween on the part it names. The handles are kept in running_ so that
 * Stop, a new clip or disabling can kill them together.
 */
#include "platform/anim/Animator.h"

#include "platform/GameObject.h"
#include "platform/Log.h"

namespace Tavrik::Engine {

namespace {

// Searches a child's whole subtree before its next sibling, so a deep match under the first child
// beats a shallow one under the second.
Transform* FindDescendant(Transform& root, const std::string& name) {
    for (Transform* c : root.Children()) {
        if (c->GetGameObject().Name() == name) return c;
        if (Transform* t = FindDescendant(*c, name)) return t;
    }
    return nullptr;
}

}  // namespace

Animator::Animator() {
    wantsFrame_ = false;
    wantsAfterFrame_ = false;
}

void Animator::AddClip(AnimationClip clip) {
    for (auto& c : clips_)
        if (c.name == clip.name) {
            c = std::move(clip);
            return;
        }
    clips_.push_back(std::move(clip));
}

void Animator::BindTrigger(std::string trigger, std::string clipName) {
    for (auto& b : bindings_)
        if (b.trigger == trigger) {
            b.clip = std::move(clipName);
            return;
        }
    bindings_.push_back({std::move(trigger), std::move(clipName)});
}

// The pointer leads into clips_ and is good only until AddClip changes that vector.
const AnimationClip* Animator::FindClip(const std::string& name) const {
    for (const auto& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

bool Animator::SetTrigger(const std::string& trigger) {
    for (const auto& b : bindings_)
        if (b.trigger == trigger) return Play(b.clip);
    return false;
}

Transform* Animator::FindPart(const std::string& path) const {
    Transform* t = &GetTransform();
    if (path.empty()) return t;
    if (path.find('/') == std::string::npos) {
        if (Transform* direct = t->Find(path)) return direct;
        return FindDescendant(*t, path);
    }
    size_t begin = 0;
    // "Body/Arm" looks up "Body", then "Arm", each among direct children only; begin is then 9,
    // past the size of 8, and the loop ends. A missing link makes t null and ends it early.
    while (t && begin <= path.size()) {
        size_t end = path.find('/', begin);
        if (end == std::string::npos) end = path.size();
        t = t->Find(path.substr(begin, end - begin));
        begin = end + 1;
    }
    return t;
}

bool Animator::Play(const std::string& clipName) {
    const AnimationClip* clip = FindClip(clipName);
    if (!clip || !IsActiveAndEnabled()) return false;
    // Comes after the checks, so a refused Play leaves the running clip alone.
    Stop();
    current_ = clip->name;
    for (const auto& step : clip->steps) {
        Transform* part = FindPart(step.part);
        if (!part) {
            Log("Animator: clip \"" + clip->name + "\" finds no part \"" + step.part + "\"",
                &GetGameObject());
            continue;
        }
        if (!step.make) continue;
        TweenHandle h = step.make(*part);
        // The recipe's callbacks may reach this animator: they end with it.
        h.LinkTo(*this);
        running_.push_back(h);
    }
    return true;
}

void Animator::Stop() {
    // Emptying running_ first lets the loop walk a local list that no other call can change.
    std::vector<TweenHandle> running;
    running.swap(running_);
    for (auto& h : running)
        h.Kill();
}

// Handles of finished tweens stay in running_ until the next Stop, so a filled list alone does not
// mean playing.
bool Animator::IsPlaying() const {
    for (const auto& h : running_)
        if (h.IsActive()) return true;
    return false;
}

void Animator::OnDisable() {
    Stop();
}

}  // namespace Tavrik::Engine
