#pragma once
// Finds the trigger volumes of a scene that began to overlap and tells both
// objects. Stepped once per frame at FrameStage::Contacts, after tweens and path
// followers have moved things.
//
// Broad phase: the volumes are kept sorted by the near end of their bounds along
// the road axis (world z), re-sorted each frame by insertion (they move little
// between frames), and swept: only volumes whose z ranges overlap are tested
// further. Pairs on the same object are skipped. A volume's bounds are copied to
// the sweep only when its world volume was made again (most stand still).
//
// A pair enters once when it starts to overlap; while it keeps overlapping
// nothing more happens; once apart it may enter again. A volume that is disabled,
// deactivated or destroyed forgets its pairs (enabled again inside another one, it
// enters again). Entries of one frame are collected first and then delivered in
// a fixed order (by when the volumes were enabled): a pair is delivered when both
// volumes are still enabled and active as its turn comes; then every enabled
// component of the first object is called with the second volume and every
// enabled component of the second with the first, each checked just before its
// call, so handlers may disable, deactivate or destroy anything.
#include <cstdint>
#include <vector>

#include "platform/Ref.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/contacts/TriggerVolume.h"

namespace Tavrik::Engine {

class ContactSystem : public SceneSystem {
  public:
    static constexpr FrameStage kStage = FrameStage::Contacts;

    explicit ContactSystem(Scene&) {}
    void Step() override;

    size_t VolumeCount() const { return entries_.Count(); }
    // Pairs overlapping as of the last step.
    size_t OverlapCount() const { return pairs_.size(); }
    // Pairs the sweep looked at in the last step: those whose z ranges overlap, and
    // the one that ends each volume's run (a full scan would look at every pair).
    size_t SweepCandidates() const { return sweepCandidates_; }
    // Pair tests past the broad phase in the last step (for benchmarks).
    size_t NarrowTests() const { return narrowTests_; }

    // TriggerVolume only.
    void Add(TriggerVolume& v);
    void Remove(TriggerVolume& v);

  private:
    struct Entry {
        TriggerVolume* volume;  // null: left (a tombstone until the next step)
        const GameObject* owner;
        uint32_t id;
        uint32_t seen;             // the volume's world version its span was last told of
        const WorldVolume* world;  // the volume's own, as of this step
        bool stale;                // its span's bounds are not the world's (new or moved)
    };
    struct EntryPlace {
        static bool Empty(const Entry& e) { return e.volume == nullptr; }
        static void Clear(Entry& e) { e.volume = nullptr; }
        static void Placed(Entry& e, size_t at);
    };
    // What the sweep reads, kept small and in z order; `entry` indexes entries_.
    struct Span {
        float minZ, maxZ, minX, maxX, minY, maxY;
        uint32_t entry;
    };
    struct Hit {
        uint64_t key;
        TriggerVolume* a;
        TriggerVolume* b;
    };
    void Compact();
    void Sort();
    void Deliver(TriggerVolume& self, TriggerVolume& other);

    // In the order they were added; closed up only at the start of a step, since
    // spans_ index it.
    Registry<Entry, EntryPlace> entries_{false};
    std::vector<uint32_t> remap_;  // old place -> new, while compacting
    std::vector<Span> spans_;      // by bounds' near z, as of the last step
    std::vector<Hit> hits_;        // this step's overlaps
    std::vector<uint64_t> pairs_;  // overlapping pair keys, sorted
    std::vector<uint64_t> next_;
    size_t appended_ = 0;
    size_t spanned_ = 0;  // entries_[0, spanned_) have a span
    size_t narrowTests_ = 0;
    size_t sweepCandidates_ = 0;
    uint32_t nextId_ = 1;
};

}  // namespace Tavrik::Engine
