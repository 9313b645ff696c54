#include "level-objects/PlatformTriggerController.h"

#include "platform/GameObject.h"
#include "platform/contacts/Layers.h"
#include "platform/render/MeshRenderer.h"

namespace Tavrik {

void PlatformTriggerController::OnCreate() {
    nLayerPlayer = Engine::Layers::NameToLayer(strLayerPlayer);
    if (!mr) mr = GetGameObject().GetComponent<Engine::MeshRenderer>();
}

}  // namespace Tavrik
