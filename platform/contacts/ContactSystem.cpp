#include "platform/contacts/ContactSystem.h"

#include <algorithm>

#include "platform/GameObject.h"

namespace Tavrik::Engine {

namespace {
uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}
void Prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
    __builtin_prefetch(static_cast<const char*>(p) + 64);
#else
    (void)p;
#endif
}
// Past this many newcomers a full sort beats inserting them one by one.
constexpr size_t kInsertionSortLimit = 16;
}  // namespace

void ContactSystem::EntryPlace::Placed(Entry& e, size_t at) {
    e.volume->slot_ = at;
}

void ContactSystem::Add(TriggerVolume& v) {
    v.id_ = nextId_++;
    entries_.Join({&v, &v.GetGameObject(), v.id_, v.worldVersion_, nullptr, true});
    ++appended_;
}

void ContactSystem::Remove(TriggerVolume& v) {
    const auto& items = entries_.Items();
    if (v.slot_ >= items.size() || items[v.slot_].volume != &v) return;
    // Its pairs go with its id: a later Add gives it a new one.
    entries_.LeaveAt(v.slot_);
    v.id_ = 0;
}

void ContactSystem::Compact() {
    if (entries_.Gaps() == 0) return;
    constexpr uint32_t kGone = ~0u;
    remap_.assign(entries_.Size(), kGone);
    size_t spanned = 0;
    entries_.Compact([&](size_t from, size_t to) {
        if (from < spanned_) ++spanned;
        remap_[from] = static_cast<uint32_t>(to);
    });
    // Spans keep their z order; the removed ones drop out.
    size_t ws = 0;
    for (Span sp : spans_) {
        if (remap_[sp.entry] == kGone) continue;
        sp.entry = remap_[sp.entry];
        spans_[ws++] = sp;
    }
    spans_.resize(ws);
    spanned_ = spanned;
}

void ContactSystem::Sort() {
    const auto& entries = entries_.Items();
    for (size_t i = spanned_; i < entries.size(); ++i)
        spans_.push_back({0, 0, 0, 0, 0, 0, static_cast<uint32_t>(i)});
    spanned_ = entries.size();
    for (Span& sp : spans_) {
        Entry& e = entries_[sp.entry];
        if (!e.stale) continue;
        e.stale = false;
        const WorldVolume& wv = *e.world;
        sp.minZ = wv.boundsMin.z;
        sp.maxZ = wv.boundsMax.z;
        sp.minX = wv.boundsMin.x;
        sp.maxX = wv.boundsMax.x;
        sp.minY = wv.boundsMin.y;
        sp.maxY = wv.boundsMax.y;
    }
    if (appended_ > kInsertionSortLimit) {
        std::sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) {
            return a.minZ < b.minZ || (a.minZ == b.minZ && a.entry < b.entry);
        });
    } else {
        // Things move little between frames: nearly sorted already.
        for (size_t i = 1; i < spans_.size(); ++i) {
            Span e = spans_[i];
            size_t j = i;
            for (; j > 0 && spans_[j - 1].minZ > e.minZ; --j)
                spans_[j] = spans_[j - 1];
            spans_[j] = e;
        }
    }
    appended_ = 0;
}

void ContactSystem::Step() {
    Compact();
    // Most volumes stand still and answer from their cache; what costs is reaching
    // each one's memory, so the next ones are asked for ahead.
    const size_t count = entries_.Size();
    for (size_t i = 0; i < count; ++i) {
        if (i + 8 < count) {
            Prefetch(entries_[i + 8].volume);
            Prefetch(&entries_[i + 8].owner->GetTransform());
        }
        Entry& e = entries_[i];
        e.world = &e.volume->WorldAt(e.owner->GetTransform());
        if (e.volume->worldVersion_ != e.seen) {
            e.seen = e.volume->worldVersion_;
            e.stale = true;
        }
    }
    Sort();

    const Entry* entries = entries_.Items().data();
    hits_.clear();
    size_t narrow = 0, candidates = 0;  // counted here, kept at the end
    const size_t n = spans_.size();
    for (size_t i = 0; i < n; ++i) {
        const Span sa = spans_[i];
        for (size_t j = i + 1; j < n; ++j) {
            const Span& sb = spans_[j];
            ++candidates;
            if (sb.minZ > sa.maxZ) break;
            if (sb.minX > sa.maxX || sa.minX > sb.maxX || sb.minY > sa.maxY || sa.minY > sb.maxY)
                continue;
            const Entry& a = entries[sa.entry];
            const Entry& b = entries[sb.entry];
            if (a.owner == b.owner) continue;
            ++narrow;
            if (!Overlap(*a.world, *b.world)) continue;
            // The one enabled first goes first, so delivery does not depend on positions.
            if (a.id < b.id)
                hits_.push_back({PairKey(a.id, b.id), a.volume, b.volume});
            else
                hits_.push_back({PairKey(a.id, b.id), b.volume, a.volume});
        }
    }
    narrowTests_ = narrow;
    sweepCandidates_ = candidates;
    std::sort(hits_.begin(), hits_.end(), [](const Hit& x, const Hit& y) { return x.key < y.key; });

    // New pairs: overlapping now and not at the last step.
    std::vector<std::pair<Ref<TriggerVolume>, Ref<TriggerVolume>>> entered;
    next_.clear();
    next_.reserve(hits_.size());
    size_t p = 0;
    for (const Hit& h : hits_) {
        next_.push_back(h.key);
        while (p < pairs_.size() && pairs_[p] < h.key)
            ++p;
        if (p < pairs_.size() && pairs_[p] == h.key) continue;
        entered.emplace_back(h.a, h.b);
    }
    pairs_.swap(next_);

    for (auto& [ra, rb] : entered) {
        TriggerVolume* a = ra.Get();
        TriggerVolume* b = rb.Get();
        if (!a || !b || !a->IsActiveAndEnabled() || !b->IsActiveAndEnabled()) continue;
        Deliver(*a, *b);
        a = ra.Get();
        b = rb.Get();
        if (a && b) Deliver(*b, *a);
    }
}

void ContactSystem::Deliver(TriggerVolume& self, TriggerVolume& other) {
    // Handlers may add or remove components: walk a snapshot of weak references.
    std::vector<Ref<Component>> receivers;
    const auto& comps = self.GetGameObject().Components();
    receivers.reserve(comps.size());
    for (const auto& c : comps)
        receivers.emplace_back(c.get());
    Ref<TriggerVolume> otherRef(&other);
    for (Ref<Component>& r : receivers) {
        Component* c = r.Get();
        TriggerVolume* o = otherRef.Get();
        if (!o) return;
        if (!c || c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
        ComponentCalls::TriggerEnter(*c, *o);
    }
}

}  // namespace Tavrik::Engine
