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

void ContactSystem::Add(TriggerVolume& v) {
    v.id_ = nextId_++;
    v.slot_ = entries_.size();
    entries_.push_back({&v, &v.GetGameObject(), v.id_, nullptr});
    ++appended_;
}

void ContactSystem::Remove(TriggerVolume& v) {
    if (v.slot_ >= entries_.size() || entries_[v.slot_].volume != &v) return;
    // Its pairs go with its id: a later Add gives it a new one.
    entries_[v.slot_].volume = nullptr;
    v.id_ = 0;
    ++holes_;
}

void ContactSystem::Compact() {
    if (holes_ == 0) return;
    constexpr uint32_t kGone = ~0u;
    std::vector<uint32_t> remap(entries_.size(), kGone);
    size_t w = 0, spanned = 0;
    for (size_t r = 0; r < entries_.size(); ++r) {
        if (!entries_[r].volume) continue;
        if (r < spanned_) ++spanned;
        remap[r] = static_cast<uint32_t>(w);
        entries_[w] = entries_[r];
        entries_[w].volume->slot_ = w;
        ++w;
    }
    entries_.resize(w);
    // Spans keep their z order; the removed ones drop out.
    size_t ws = 0;
    for (Span sp : spans_) {
        if (remap[sp.entry] == kGone) continue;
        sp.entry = remap[sp.entry];
        spans_[ws++] = sp;
    }
    spans_.resize(ws);
    spanned_ = spanned;
    holes_ = 0;
}

void ContactSystem::Sort() {
    for (size_t i = spanned_; i < entries_.size(); ++i)
        spans_.push_back({0, 0, 0, 0, 0, 0, static_cast<uint32_t>(i)});
    spanned_ = entries_.size();
    for (Span& sp : spans_) {
        const WorldVolume& wv = *entries_[sp.entry].world;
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
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + 8 < count) {
            Prefetch(entries_[i + 8].volume);
            Prefetch(&entries_[i + 8].owner->GetTransform());
        }
        entries_[i].world = &entries_[i].volume->World();
    }
    Sort();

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
            const Entry& a = entries_[sa.entry];
            const Entry& b = entries_[sb.entry];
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
