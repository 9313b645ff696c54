#include "level-objects/CollectibleController.h"

#include "platform/contacts/Layers.h"

namespace Tavrik {

void CollectibleController::OnCreate() {
    nLayerPlayer = Engine::Layers::NameToLayer(strLayerPlayer);
}

}  // namespace Tavrik
