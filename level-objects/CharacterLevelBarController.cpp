/*
 * Holds the behaviour of a character's level label and of a few small parts around it. After each
 * frame the label is turned to the camera and then handed to KeepSize, which bounds its size on
 * screen and plays the swell that Punch starts. All of that needs bLookAtCamera and a camera found
 * on the first frame. The other classes colour and show body parts, spin an object, and look up
 * layer numbers.
 */
#include "level-objects/CharacterLevelBarController.h"

#include <algorithm>
#include <cmath>

#include "game-flow/ReducedMotion.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/contacts/Layers.h"
#include "platform/input/Input.h"

namespace Tavrik {

void CharacterLevelBarController::InitComponents() {
    // References already set are kept; only empty ones are looked up, the panel on this object and
    // the label among its children.
    if (!srBackgroundPanel) srBackgroundPanel = GetGameObject().GetComponent<Engine::Sprite>();
    if (!textLabel) textLabel = GetGameObject().GetComponentInChildren<Engine::TextLabel>(true);
}

void CharacterLevelBarController::OnFirstFrame() {
    if (bLookAtCamera) camLookTarget = Engine::Camera::Main(GetScene());
}

void CharacterLevelBarController::SetLabelText(const std::string& str) {
    if (Engine::TextLabel* t = textLabel.Get()) t->SetText(strPrefix + str + strPostfix);
}

void CharacterLevelBarController::SetBackgroundPanelColor(Engine::Color col) {
    if (Engine::Sprite* s = srBackgroundPanel.Get()) s->SetColor(col);
}

void CharacterLevelBarController::ToggleBackgroundPanel(bool b) {
    if (Engine::Sprite* s = srBackgroundPanel.Get()) s->SetVisible(b);
}

namespace {
constexpr float kPunchDuration = 0.3f;
constexpr float kPunchSwell = 0.35f;
}  // namespace

float CharacterLevelBarController::ClampedScale(float natural, float capAtScale1, float distance,
                                                float fovDegrees, float screenPoints, float minPt,
                                                float maxPt) {
    // A field of view of zero or less gives no usable view height, so the natural scale is
    // returned unbounded.
    if (fovDegrees <= 0) return natural;
    return ClampedScaleAt(natural, capAtScale1, distance,
                          std::tan(fovDegrees * 0.5f * Engine::kDeg2Rad), screenPoints, minPt,
                          maxPt);
}

float CharacterLevelBarController::ClampedScaleAt(float natural, float capAtScale1, float distance,
                                                  float tanHalfFov, float screenPoints, float minPt,
                                                  float maxPt) {
    if (capAtScale1 <= 0 || distance <= 0 || screenPoints <= 0) return natural;
    float viewHeight = 2 * distance * tanHalfFov;
    // The cap height on screen, in points, at scale 1. With a cap of 0.5, distance 10, tangent 0.5
    // and 800 screen points, the view is 10 high and this is 40.
    float pointsAtScale1 = capAtScale1 * screenPoints / viewHeight;
    float s = natural;
    if (maxPt > 0) s = std::min(s, maxPt / pointsAtScale1);
    // Continuing with bounds of 12 and 30 points: a natural scale of 1 drops to 0.75, and 0.1
    // rises to 0.3. A minimum above the maximum is cut down to it, so the maximum wins. A bound of
    // zero or less is off.
    if (minPt > 0) s = std::max(s, std::min(minPt, maxPt > 0 ? maxPt : minPt) / pointsAtScale1);
    return s;
}

void CharacterLevelBarController::Punch() {
    if (ReducedMotion::IsOn()) return;
    // Zero starts the swell, or restarts one that is running; a negative value means none.
    // KeepSize moves the time on.
    punchTime_ = 0;
}

void CharacterLevelBarController::SetStrengthCue(int sign) {
    // Only the sign counts: 7 is kept as 1 and -3 as -1. Zero empties the cue text and hides its
    // panel.
    cue_ = sign > 0 ? 1 : (sign < 0 ? -1 : 0);
    if (Engine::TextLabel* t = textCue.Get()) {
        t->SetText(cue_ > 0 ? strCueStronger : (cue_ < 0 ? strCueWeaker : std::string()));
        t->color = cue_ > 0 ? colCueWeaker : colCueStronger;
    }
    if (Engine::Sprite* s = srCuePanel.Get()) {
        s->SetVisible(cue_ != 0);
        s->SetColor(cue_ > 0 ? colCueStronger : colCueWeaker);
    }
}

void CharacterLevelBarController::OnAfterFrame() {
    if (!bLookAtCamera) return;
    Engine::Camera* cam = camLookTarget.Get();
    if (!cam) return;
    Engine::Transform& t = GetTransform();
    // Turning the label leaves where it stands: both are read once.
    const Engine::Vec3 at = t.Position();
    const Engine::Vec3 eye = cam->ViewPosition();
    Engine::Vec3 fromCamera = at - eye;
    // With the camera within about 0.0001 of the label there is no usable direction to turn to, so
    // rotation and size stay as they were.
    if (fromCamera.LengthSquared() < 1e-8f) return;
    // World text reads for a viewer looking along its forward (TextLabel.h): a look
    // rotation from the camera towards the label, world up as up, faces it squarely.
    t.SetRotation(Engine::Quat::LookRotation(fromCamera, Engine::Vec3::Up()));
    KeepSize(*cam, fromCamera);
}

void CharacterLevelBarController::KeepSize(const Engine::Camera& cam, Engine::Vec3 fromCamera) {
    bool clamp = fMinCapPoints > 0 || fMaxCapPoints > 0;
    // With no bound and no swell the local scale is left alone. The call in which a swell ends
    // still gets past this line and writes the final scale.
    if (!clamp && punchTime_ < 0) return;
    Engine::Transform& t = GetTransform();
    Engine::Transform* parent = t.Parent();
    float parentScale = parent ? parent->LossyScale().y : 1;
    // The parent's scale is divided by at the end, so a parent shrunk to nothing, or mirrored in
    // y, is skipped.
    if (parentScale <= 1e-6f) return;
    float s = parentScale;  // the label's own scale is 1 in the template
    Engine::TextLabel* text = textLabel.Get();
    if (clamp && text && cam.fieldOfView > 0) {
        Engine::Vec2 screen = Engine::Input::ScreenSize();
        float dpi = Engine::Input::ScreenDpiScale();
        float points = screen.y / (dpi > 0 ? dpi : 1);
        // Depth along the view direction, not the straight distance, since that is what sets size
        // on screen in perspective. Behind the camera it is negative, and ClampedScaleAt then
        // returns the natural scale.
        float distance = Engine::Dot(fromCamera, cam.GetTransform().Forward());
        float cap = text->fontSize * text->worldUnitsPerPoint * kCapHeightRatio;
        // The lens changes seldom (a turn to landscape): its tangent is kept.
        if (cam.fieldOfView != tanOfFov_) {
            tanOfFov_ = cam.fieldOfView;
            tanHalfFov_ = std::tan(cam.fieldOfView * 0.5f * Engine::kDeg2Rad);
        }
        s = ClampedScaleAt(parentScale, cap, distance, tanHalfFov_, points, fMinCapPoints,
                           fMaxCapPoints);
    }
    appliedScale_ = s;
    float swell = 1;
    if (punchTime_ >= 0) {
        punchTime_ += Engine::Time::DeltaTime();
        float u = punchTime_ / kPunchDuration;
        // Reduced motion switched on during a swell ends it at once; in either case swell stays 1,
        // so the label returns to its plain size.
        if (u >= 1 || ReducedMotion::IsOn()) {
            punchTime_ = -1;
        } else {
            // Up fast, down with a small rebound.
            swell = 1 + kPunchSwell * std::sin(u * 3.14159265f) * (1 - u);
        }
    }
    // s is a world scale, so the parent's share is divided out: under a parent of scale 2, s = 1
    // without a swell gives a local scale of 0.5.
    float local = s * swell / parentScale;
    t.SetLocalScale({local, local, local});
}

void EnemyBodyPartsController::InitBodyParts() {
    if (bAutoDispatchChildrenOfRoot)
        if (Engine::GameObject* root = trRoot.Get()) {
            std::vector<Engine::MeshRenderer*> found =
                root->GetComponentsInChildren<Engine::MeshRenderer>();
            // When the root holds no renderers, the parts already listed are kept.
            if (!found.empty()) {
                smrParts.clear();
                for (Engine::MeshRenderer* r : found)
                    smrParts.emplace_back(r);
            }
        }
    AssignBodyPartColors();
}

void EnemyBodyPartsController::AssignBodyPartColors() {
    // Without a palette the parts keep the colours of their materials.
    if (acolRubberbandColors.empty()) return;
    for (Engine::Ref<Engine::MeshRenderer>& part : smrParts) {
        Engine::MeshRenderer* r = part.Get();
        if (!r) continue;
        int i = Engine::Random::RandomInt(0, static_cast<int>(acolRubberbandColors.size()));
        // The part's current block is read first, so that setting the colour does not wipe its
        // other properties. mpb is shared by the parts and refilled for each one.
        r->GetPropertyBlock(mpb);
        mpb.SetColor(strColorMain, acolRubberbandColors[static_cast<size_t>(i)]);
        r->SetPropertyBlock(mpb);
    }
}

void EnemyBodyPartsController::UpdateBodyPartFillRates() {
    size_t n = smrParts.size();
    // Rounds down, and a negative amount counts as 0: 8 parts at 30 give 240 / 100 = 2, so parts 6
    // and 7 are active and 0 to 5 are switched off. The next line holds amounts above 100 to all
    // parts.
    size_t k = n * static_cast<size_t>(nFillAmount < 0 ? 0 : nFillAmount) / 100;
    if (k > n) k = n;
    for (size_t i = 0; i < n; ++i)
        if (Engine::MeshRenderer* r = smrParts[i].Get()) r->GetGameObject().SetActive(i >= n - k);
}

void BasicObjectRotator::OnFrame() {
    if (!bIsRotationEnabled) return;
    float dt = Engine::Time::DeltaTime();
    // Each axis turns by v3Rotate times v3Speed times the frame time, so the speed does not depend
    // on the frame rate: 1, 90 and 0.02 give a step of 1.8.
    Engine::Vec3 e{v3Rotate.x * v3Speed.x * dt, v3Rotate.y * v3Speed.y * dt,
                   v3Rotate.z * v3Speed.z * dt};
    Engine::Transform& t = GetTransform();
    t.SetLocalRotation(t.LocalRotation() * Engine::Quat::Euler(e));
}

void EnemyController::OnFirstFrame() {
    // The layer numbers are set on the first frame rather than at creation, so they must not be
    // relied on before then.
    nLayerPlayer = Engine::Layers::NameToLayer(strLayerPlayer);
    nLayerBullet = Engine::Layers::NameToLayer(strLayerBullet);
}

}  // namespace Tavrik
