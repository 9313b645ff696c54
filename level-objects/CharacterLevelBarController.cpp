#include "level-objects/CharacterLevelBarController.h"

#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/contacts/Layers.h"

namespace Tavrik {

void CharacterLevelBarController::InitComponents() {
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

void CharacterLevelBarController::OnAfterFrame() {
    if (!bLookAtCamera) return;
    Engine::Camera* cam = camLookTarget.Get();
    if (!cam) return;
    Engine::Transform& t = GetTransform();
    Engine::Vec3 fromCamera = t.Position() - cam->ViewPosition();
    if (fromCamera.LengthSquared() < 1e-8f) return;
    // World text reads for a viewer looking along its forward (TextLabel.h): a look
    // rotation from the camera towards the label, world up as up, faces it squarely.
    t.SetRotation(Engine::Quat::LookRotation(fromCamera, Engine::Vec3::Up()));
}

void EnemyBodyPartsController::InitBodyParts() {
    if (bAutoDispatchChildrenOfRoot)
        if (Engine::GameObject* root = trRoot.Get()) {
            std::vector<Engine::MeshRenderer*> found =
                root->GetComponentsInChildren<Engine::MeshRenderer>();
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
        r->GetPropertyBlock(mpb);
        mpb.SetColor(strColorMain, acolRubberbandColors[static_cast<size_t>(i)]);
        r->SetPropertyBlock(mpb);
    }
}

void EnemyBodyPartsController::UpdateBodyPartFillRates() {
    size_t n = smrParts.size();
    size_t k = n * static_cast<size_t>(nFillAmount < 0 ? 0 : nFillAmount) / 100;
    if (k > n) k = n;
    for (size_t i = 0; i < n; ++i)
        if (Engine::MeshRenderer* r = smrParts[i].Get()) r->GetGameObject().SetActive(i >= n - k);
}

void BasicObjectRotator::OnFrame() {
    if (!bIsRotationEnabled) return;
    float dt = Engine::Time::DeltaTime();
    Engine::Vec3 e{v3Rotate.x * v3Speed.x * dt, v3Rotate.y * v3Speed.y * dt,
                   v3Rotate.z * v3Speed.z * dt};
    Engine::Transform& t = GetTransform();
    t.SetLocalRotation(t.LocalRotation() * Engine::Quat::Euler(e));
}

void EnemyController::OnFirstFrame() {
    nLayerPlayer = Engine::Layers::NameToLayer(strLayerPlayer);
    nLayerBullet = Engine::Layers::NameToLayer(strLayerBullet);
}

}  // namespace Tavrik
