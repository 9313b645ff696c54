#pragma once
// The boot scene's loader: waits for the publisher SDK, fades the logo in, loads the
// game scene in the background while the footer shows the progress, then fades the
// logo out (or waits for a key or touch) and lets the game scene replace the boot
// scene. Lives only in the boot scene; nothing calls it.
//
// Creation registers the SDK's ready callback and asks the SDK to initialise; nothing
// else happens until the SDK calls back (there is no time-out). Every reference may be
// absent: the steps still run and the waits keep their lengths.
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Sequence.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextLabel.h"

namespace Tavrik::Engine {
class SceneLoad;
}

namespace Tavrik::Framework::Utility::Scenes {

class EntrySceneLoader : public Engine::Component {
  public:
    EntrySceneLoader();

    std::string strSceneNameToLoad;         // empty: nothing is loaded
    std::string strLoadingFinishedMessage;  // footer text once loading has reached its end
    Engine::Color colBackground = Engine::Color::Black();
    Engine::Color colFooterNotificationText = Engine::Color::White();
    bool bRequireUserInputAfterLoading = false;
    float fWaitDurationAfterLoading = 1;
    float fLogoFadeOutDuration = 1;  // each fade, in and out
    Engine::Ref<Engine::Image> imgBackground;
    // The logo's object (its transform in the scene); its Image is what fades.
    Engine::Ref<Engine::GameObject> trLogo;
    Engine::Ref<Engine::TextLabel> textFooterNotification;

    // The SDK's ready callback: ReadyStart, the first time it comes.
    void OnZentrikOravelReady();
    // Logo invisible, background and footer colours set, then LoadScene().
    void ReadyStart();
    // Starts SceneLoad unless there is no scene name.
    void LoadScene();

    // The load in flight, for whoever wants to watch it; none before it starts.
    const std::shared_ptr<Engine::SceneLoad>& CurrentLoad() const { return load_; }

  protected:
    void OnCreate() override;
    void OnDestroyed() override;

  private:
    Engine::Sequence SceneLoad();
    Engine::Sequence AnimateLogoInOut(bool bIn);
    Engine::Image* LogoImage() const;
    static bool AnyKeyOrTouch();

    std::shared_ptr<Engine::SceneLoad> load_;
    bool readyHandled_ = false;  // a repeated ready report does not restart the boot
};

}  // namespace Tavrik::Framework::Utility::Scenes
