#pragma once
// Small pieces that dress the characters and the scenery.
//
// CharacterLevelBarController: the level label floating above the character and above
// every rival: "LV." and the level on a coloured panel, turned each frame (after every
// other step, so after the camera has moved) to face the camera squarely.
// Its size on screen is kept between fMinCapPoints and fMaxCapPoints (capital
// letters, in points; 0 leaves that end free), so the character's label reads from
// the start and never grows over the road ahead. A rival's label carries a cue
// beside it that tells stronger from weaker without colour (SetStrengthCue). A
// level change punches the label (not with reduced motion).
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
#include "platform/render/RenderList.h"
#include "platform/render/Sprite.h"
#include "platform/ui/TextLabel.h"

namespace Tavrik {

// Listed while enabled (RenderList): the run's pop-ups keep clear of every label on
// screen without searching the scene for them.
class CharacterLevelBarController : public Engine::Component, public Engine::RenderListSlot {
  public:
    CharacterLevelBarController() { wantsFrame_ = false; }

    std::string strPrefix = "LV.";
    std::string strPostfix;
    bool bLookAtCamera = true;
    Engine::Ref<Engine::Camera> camLookTarget;      // the follow camera's, first frame
    Engine::Ref<Engine::Sprite> srBackgroundPanel;  // its own sprite when none is set
    Engine::Ref<Engine::TextLabel> textLabel;       // the first among the children
    // Presentation, set in the template.
    float fMinCapPoints = 0;  // smallest height of its capitals on screen; 0 = free
    float fMaxCapPoints = 0;  // largest; 0 = free
    // The cue beside a rival's label: its text (an arrow) and its own panel, both
    // may be none; the texts for stronger and weaker than the character.
    Engine::Ref<Engine::TextLabel> textCue;
    Engine::Ref<Engine::Sprite> srCuePanel;
    std::string strCueStronger = "+", strCueWeaker = "-";
    Engine::Color colCueStronger{0.55f, 0.02f, 0.05f, 1}, colCueWeaker{0.96f, 1, 0.96f, 1};

    // Capital letters are this much of a text's size (DejaVu Sans Bold).
    static constexpr float kCapHeightRatio = 0.73f;
    // The label's world scale: `natural` (what its parents give it), kept so that
    // capitals of `capAtScale1` metres at scale 1 are between minPt and maxPt points
    // tall on a screen `screenPoints` tall, seen `distance` metres away by a camera
    // with a vertical field of `fovDegrees`. A bound of 0 is no bound; the largest
    // wins when the two cross.
    static float ClampedScale(float natural, float capAtScale1, float distance, float fovDegrees,
                              float screenPoints, float minPt, float maxPt);
    // The same for a camera whose half field's tangent is `tanHalfFov`.
    static float ClampedScaleAt(float natural, float capAtScale1, float distance, float tanHalfFov,
                                float screenPoints, float minPt, float maxPt);
    // A short swell of the label (about a third bigger, back in 0.3 s); nothing with
    // reduced motion.
    void Punch();
    bool IsPunching() const { return punchTime_ >= 0; }
    // +1: the rival is stronger than the character, -1: weaker (0 hides the cue).
    void SetStrengthCue(int sign);
    int StrengthCue() const { return cue_; }
    // The world scale the last frame gave the label (before the punch).
    float AppliedScale() const { return appliedScale_; }

    void InitComponents();
    void SetLabelText(const std::string& str);
    void SetBackgroundPanelColor(Engine::Color col);
    void ToggleBackgroundPanel(bool b);
    void ToggleLookAtCamera(bool b) { bLookAtCamera = b; }
    bool IsLookAtCameraEnabled() const { return bLookAtCamera; }

  protected:
    void OnCreate() override { InitComponents(); }
    void OnEnable() override { Engine::RenderList<CharacterLevelBarController>::Join(this); }
    void OnDisable() override { Engine::RenderList<CharacterLevelBarController>::Leave(this); }
    void OnFirstFrame() override;
    void OnAfterFrame() override;

  private:
    void KeepSize(const Engine::Camera& cam, Engine::Vec3 fromCamera);

    float punchTime_ = -1;  // seconds into the punch; below 0 without one
    float tanOfFov_ = -1;   // the field of view tanHalfFov_ was worked out for
    float tanHalfFov_ = 0;
    int cue_ = 0;
    float appliedScale_ = 1;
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
