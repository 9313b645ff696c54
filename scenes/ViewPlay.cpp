#include "game-flow/GameMotor.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenView.h"
#include "platform/ui/TextLabel.h"
#include "scenes/UiKit.h"
#include "scenes/Views.h"
#include "screens/UIManager.h"

namespace Tavrik {

using namespace Engine;
using namespace Ui;
namespace P = Ui::Palette;

void BuildPlayView(Scene& scene, Transform* canvas, UIManager& ui) {
    GameObject& o = Fill(scene, "ViewPlay", canvas);
    ScreenView& view = o.AddComponent<ScreenView>(false);
    ui.viewPlay = &view;
    Transform* t = &o.GetTransform();
    MakeButton(scene, "ButtonPause", t, {{0, 1}, {40, -40}, {150, 150}, {0, 1}},
               Color(0.16f, 0.19f, 0.32f, 0.92f), "II", 64, 1, [] {
                   if (GameMotor* m = GameMotor::Instance()) m->PauseGame();
               });
}

}  // namespace Tavrik
