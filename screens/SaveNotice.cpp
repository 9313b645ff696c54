/*
 * Counts frames down and, at every 15th, compares the store's saving state with what is shown,
 * touching the notice and the log only when they differ.
 */
#include "screens/SaveNotice.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace Tavrik {

namespace {
constexpr int kFramesBetweenChecks = 15;
}

void SaveNotice::OnFrame() {
    if (--framesToCheck_ > 0) return;
    Check();
}

void SaveNotice::Check() {
    framesToCheck_ = kFramesBetweenChecks;
    Engine::PreferenceStore& store = Engine::Preferences();
    bool show = !store.Saving();
    // showing_ starts false, so the notice must start inactive: a first check that finds saving on
    // leaves it alone.
    if (show == showing_) return;
    showing_ = show;
    if (Engine::GameObject* n = notice.Get()) n->SetActive(show);
    if (show)
        Engine::Log("Save notice shown: progress is not being saved (" + store.NotSavingReason() +
                    ")");
    else
        Engine::Log("Save notice hidden: progress is saved again");
}

}  // namespace Tavrik
