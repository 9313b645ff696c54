#pragma once
// Small pieces that dress the characters and the scenery.
//
// CharacterLevelBarController: the level label floating above the character and above
// every rival: "LV." and the level on a coloured panel, turned each frame (after every
// other step, so after the camera has moved) to face the camera squarely.
// EnemyBodyPartsController: paints each body part of a figure with a random colour
// from a palette. BasicObjectRotator: spins a decoration about its own axes.
// EnemyController: keeps two layer numbers.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Sprite.h"
#include "platform/ui/TextLabel.h"

namespace Tavrik {

class CharacterLevelBarController : public Engine::Component {
  public:
    CharacterLevelBarController() { wantsFrame_ = false; }

    std::string strPrefix = "LV.";
    std::string strPostfix;
    bool bLookAtCamera = true;
    Engine::Ref<Engine::Camera> camLookTarget;      // the follow camera's, first frame
    Engine::Ref<Engine::Sprite> srBackgroundPanel;  // its own sprite when none is set
    Engine::Ref<Engine::TextLabel> textLabel;       // the first among the children

    void InitComponents();
    void SetLabelText(const std::string& str);
    void SetBackgroundPanelColor(Engine::Color col);
    void ToggleBackgroundPanel(bool b);
    void ToggleLookAtCamera(bool b) { bLookAtCamera = b; }
    bool IsLookAtCameraEnabled() const { return bLookAtCamera; }

  protected:
    void OnCreate() override { InitComponents(); }
    void OnFirstFrame() override;
    void OnAfterFrame() override;
};

class EnemyBodyPartsController : public Engine::Component {
  public:
    static constexpr const char* strColorMain = "_Color";

    EnemyBodyPartsController() { wantsFrame_ = wantsAfterFrame_ = false; }

    bool bAutoDispatchChildrenOfRoot = false;
    Engine::Ref<Engine::GameObject> trRoot;
    int nFillAmount = 100;
    std::vector<Engine::Ref<Engine::MeshRenderer>> smrParts;
    Engine::Material* matRubberband = nullptr;  // no behaviour reads it
    std::vector<Engine::Color> acolRubberbandColors;
    Engine::MaterialPropertyBlock mpb;

    void InitBodyParts();
    void AssignBodyPartColors();
    // The editor's preview: the last nFillAmount per cent of the parts shown.
    void UpdateBodyPartFillRates();

  protected:
    void OnCreate() override { InitBodyParts(); }
};

class BasicObjectRotator : public Engine::Component {
  public:
    BasicObjectRotator() { wantsAfterFrame_ = false; }

    bool bIsRotationEnabled = true;
    Engine::Vec3 v3Speed{1, 1, 1};
    Engine::Vec3 v3Rotate{1, 0, 0};

  protected:
    void OnFrame() override;
};

class EnemyController : public Engine::Component {
  public:
    static constexpr const char* strLayerPlayer = "Player";
    static constexpr const char* strLayerBullet = "Bullet";

    EnemyController() { wantsFrame_ = wantsAfterFrame_ = false; }

    Engine::Ref<EnemyBodyPartsController> bodyPartsController;
    int nLayerPlayer = -1;
    int nLayerBullet = -1;

  protected:
    void OnFirstFrame() override;
};

}  // namespace Tavrik
