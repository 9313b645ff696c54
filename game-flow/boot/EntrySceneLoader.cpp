#include "game-flow/boot/EntrySceneLoader.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/services/Oravel.h"
#include "platform/tween/Tween.h"

namespace Tavrik::Framework::Utility::Scenes {

using Services::Oravel;

EntrySceneLoader::EntrySceneLoader() {
    wantsFrame_ = false;
    wantsAfterFrame_ = false;
}

void EntrySceneLoader::OnCreate() {
    Oravel::AddReadyCallback(this, [this] { OnZentrikOravelReady(); });
    Oravel::Initialize();
}

void EntrySceneLoader::OnDestroyed() {
    // The SDK outlives the boot scene: it must not call into a loader that is gone.
    Oravel::RemoveReadyCallbacks(this);
}

void EntrySceneLoader::OnZentrikOravelReady() {
    if (readyHandled_) return;
    readyHandled_ = true;
    ReadyStart();
}

Engine::Image* EntrySceneLoader::LogoImage() const {
    Engine::GameObject* logo = trLogo.Get();
    return logo ? logo->GetComponent<Engine::Image>() : nullptr;
}

void EntrySceneLoader::ReadyStart() {
    if (Engine::Image* logo = LogoImage()) logo->SetRenderAlpha(0);
    if (Engine::Image* bg = imgBackground.Get()) bg->SetColor(colBackground);
    if (Engine::TextLabel* footer = textFooterNotification.Get())
        footer->SetColor(colFooterNotificationText);
    LoadScene();
}

void EntrySceneLoader::LoadScene() {
    if (!strSceneNameToLoad.empty()) StartSequence(SceneLoad());
}

bool EntrySceneLoader::AnyKeyOrTouch() {
    using Engine::Input;
    if (Input::TouchCount() > 0) return true;
    for (int b = 0; b < 3; ++b)
        if (Input::GetMouseButton(b)) return true;
    for (int k = 1; k < static_cast<int>(Engine::Key::Count); ++k)
        if (Input::GetKey(static_cast<Engine::Key>(k))) return true;
    return false;
}

Engine::Sequence EntrySceneLoader::AnimateLogoInOut(bool bIn) {
    if (Engine::Image* logo = LogoImage()) {
        // A cross-fade of the rendered alpha on real time, like any screen fade.
        Engine::Ref<Engine::Image> target(logo);
        Engine::Tween::To<float>(
            *this, [target] { return target ? target->RenderAlpha() : 0.0f; },
            [target](float a) {
                if (target) target->SetRenderAlpha(a);
            },
            bIn ? 1.0f : 0.0f, fLogoFadeOutDuration)
            .SetEase(Engine::Ease::Linear)
            .SetIgnoreTimeScale()
            .LinkTo(*logo);
    }
    co_await Engine::WaitSeconds(fLogoFadeOutDuration);
}

Engine::Sequence EntrySceneLoader::SceneLoad() {
    co_await Engine::WaitFor(StartSequence(AnimateLogoInOut(true)));

    Engine::Engine* engine = Engine::Engine::Current();
    load_ = engine ? engine->LoadSceneAsync(strSceneNameToLoad) : nullptr;
    if (!load_) {
        // The engine has logged the unknown name; the boot scene stays on screen.
        Engine::Log("EntrySceneLoader: cannot load scene '" + strSceneNameToLoad + "'");
        co_return;
    }
    load_->allowSceneActivation = false;

    while (!load_->IsDone()) {
        float progress = load_->Progress();
        Engine::TextLabel* footer = textFooterNotification.Get();
        if (footer)
            footer->SetText(std::to_string(static_cast<int>(std::trunc(progress * 100.0f))) + "%");
        if (progress >= 0.9f) {
            if (footer) footer->SetText(strLoadingFinishedMessage);
            break;
        }
        co_await Engine::NextFrame();
    }

    if (!bRequireUserInputAfterLoading) {
        // No wait at all, not even a frame's, when none is asked for.
        if (fWaitDurationAfterLoading > 0) co_await Engine::WaitSeconds(fWaitDurationAfterLoading);
        co_await Engine::WaitFor(StartSequence(AnimateLogoInOut(false)));
        load_->allowSceneActivation = true;
        co_return;
    }

    // Checked once per frame, starting with this one, so a touch already down counts.
    while (!AnyKeyOrTouch())
        co_await Engine::NextFrame();
    co_await Engine::WaitSeconds(1.0f);
    load_->allowSceneActivation = true;
}

}  // namespace Tavrik::Framework::Utility::Scenes
