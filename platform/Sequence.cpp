/*
 * Keeps a scene's coroutines in one list, resumes those whose wait is over and frees their frames.
 * Start takes the handle out of the Sequence and runs it to its first wait; from then on Tick
 * resumes it when Ready finds the wait stored in its promise to be over. An ended entry is marked
 * stopped and its id noted, its frame is destroyed once it is not running, and Compact erases it
 * when depth_ is back at 0, so loops over entries_ survive nested calls.
 */
#include "platform/Sequence.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace Tavrik::Engine {

// An exception that escapes a sequence ends the process; it does not reach the code that resumed
// the sequence.
void Sequence::promise_type::unhandled_exception() {
    std::abort();
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Sequence::~Sequence() {
    if (h_) h_.destroy();
}

namespace detail {
uint64_t CurrentFrame() {
    return Time::FrameCount();
}
double CurrentTime(bool unscaled) {
    return unscaled ? Time::UnscaledTime() : Time::TimeSinceStart();
}
}  // namespace detail

detail::WaitAwaiter WaitFor(SequenceHandle other) {
    detail::WaitAwaiter a;
    a.state.kind = WaitKind::Sequence;
    a.state.otherId = other.id;
    return a;
}

SequenceRunner::~SequenceRunner() {
    for (auto& e : entries_)
        if (e->h) e->h.destroy();
}

SequenceHandle SequenceRunner::Start(Component* owner, Sequence seq) {
    Sequence::Handle h = seq.Release();
    if (!h) return {};
    if (owner && (owner->IsDestroyed() || owner->GetGameObject().IsDestroyed() ||
                  !owner->GetGameObject().ActiveInHierarchy())) {
        h.destroy();
        Log("Sequence not started: object '" + owner->GetGameObject().Name() + "' is not active");
        return {};
    }
    auto entry = std::make_unique<Entry>(Entry{nextId_++, owner, Ref<Component>(owner), h});
    Entry* e = entry.get();
    entries_.push_back(std::move(entry));
    if (owner) perOwner_[owner].push_back(e);
    // The id is copied before Resume, since a sequence that ends in its first step can have its
    // entry erased there, leaving e dangling.
    SequenceHandle handle{e->id};
    Resume(*e);  // the first step runs inside the call that starts it
    return handle;
}

void SequenceRunner::Resume(Entry& e) {
    e.running = true;
    ++depth_;
    e.h.resume();
    --depth_;
    e.running = false;
    // A sequence can stop itself while it runs, but Stop and StopAllOf leave a running frame
    // alone, so it is destroyed here, after resume() has returned.
    if (e.h.done() || e.stopped) {
        e.h.destroy();
        e.h = nullptr;
        MarkStopped(e);
        NoteEnded(e.id);
    }
    if (depth_ == 0) Compact();
}

void SequenceRunner::Stop(SequenceHandle handle) {
    for (auto& e : entries_) {
        if (e->id != handle.id || e->stopped) continue;
        MarkStopped(*e);
        NoteEnded(e->id);
        if (!e->running && e->h) {
            e->h.destroy();
            e->h = nullptr;
        }
    }
    if (depth_ == 0) Compact();
}

void SequenceRunner::StopAllOf(const Component* owner) {
    auto it = perOwner_.find(owner);
    if (it == perOwner_.end()) return;
    std::vector<Entry*> mine = it->second;  // MarkStopped takes each off the list
    for (Entry* e : mine) {
        if (e->stopped) continue;
        MarkStopped(*e);
        NoteEnded(e->id);
        if (!e->running && e->h) {
            e->h.destroy();
            e->h = nullptr;
        }
    }
    // Left for the sequence stage to sweep up: a level clear stops the sequences of
    // hundreds of components, and compacting after each would cost the whole list.
}

bool SequenceRunner::IsRunning(SequenceHandle h) const {
    for (const auto& e : entries_)
        if (e->id == h.id) return !e->stopped;
    return false;
}

size_t SequenceRunner::Count() const {
    size_t n = 0;
    for (const auto& e : entries_)
        n += e->stopped ? 0u : 1u;
    return n;
}

bool SequenceRunner::Ready(const Entry& e) const {
    const WaitState& w = e.h.promise().wait;
    if (Time::FrameCount() <= w.suspendedFrame) return false;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::Frame:
            return true;
        case WaitKind::Seconds:
            // The slack absorbs rounding: a 0.5 s wait begun at 2.0 has until = 2.5 and is over at
            // 2.4999999995.
            return Time::TimeSinceStart() >= w.until - 1e-9;
        case WaitKind::UnscaledSeconds:
            return Time::UnscaledTime() >= w.until - 1e-9;
        case WaitKind::Until:
            return !w.predicate || w.predicate();
        case WaitKind::Sequence:
            // An id not in the list counts as ended, so waiting for an empty handle (id 0, while
            // ids start at 1) goes on in the next frame.
            return !IsRunning(SequenceHandle{w.otherId}) && !EndedThisFrame(w.otherId);
    }
    return true;
}

void SequenceRunner::Tick() {
    ++depth_;
    // Sequences started during the loop land past n and are not visited, having had their first
    // step in Start. Indexing stays valid when that growth moves the vector's storage.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (e.stopped || !e.h) continue;
        Component* owner = e.owner.Get();
        // Asked before Ready, so that a predicate using the owner is not called once the owner is
        // gone.
        if (!owner || owner->IsDestroyed() || !owner->GetGameObject().ActiveInHierarchy()) {
            MarkStopped(e);
            e.h.destroy();
            e.h = nullptr;
            NoteEnded(e.id);
            continue;
        }
        if (Ready(e)) Resume(e);
    }
    --depth_;
    Compact();
}

// Harmless when repeated, as happens when a sequence stops itself and Resume then marks it again.
// ownerPtr is just a map key here, never dereferenced, so the component may already be freed.
void SequenceRunner::MarkStopped(Entry& e) {
    if (e.stopped) return;
    e.stopped = true;
    if (!e.ownerPtr) return;
    auto it = perOwner_.find(e.ownerPtr);
    if (it == perOwner_.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), &e), list.end());
    if (list.empty()) perOwner_.erase(it);
}

// The list is emptied at the first end of a new frame; until then endedFrame_ tells EndedThisFrame
// that its ids are old.
void SequenceRunner::NoteEnded(uint64_t id) {
    if (endedFrame_ != Time::FrameCount()) {
        endedFrame_ = Time::FrameCount();
        endedThisFrame_.clear();
    }
    endedThisFrame_.push_back(id);
}

bool SequenceRunner::EndedThisFrame(uint64_t id) const {
    return endedFrame_ == Time::FrameCount() &&
           std::find(endedThisFrame_.begin(), endedThisFrame_.end(), id) != endedThisFrame_.end();
}

void SequenceRunner::Compact() {
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(),
                       [](const std::unique_ptr<Entry>& e) { return e->stopped && !e->running; }),
        entries_.end());
}

}  // namespace Tavrik::Engine
