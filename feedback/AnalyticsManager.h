#pragma once
// Facade over the engine's standard-events analytics service. Other components call
// it for screen visits, level results and ad offers; it forwards only while
// `bIsEnabled` is on (a scene value). Every operation takes, last, optional extra
// event data, sent under "event_data" when not empty. Level numbers go as decimal text.
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Component.h"
#include "platform/SingleInstance.h"
#include "platform/services/StandardEvents.h"

namespace Tavrik {

using AnalyticsEventData = std::map<std::string, nlohmann::json>;

class AnalyticsManager : public Engine::Component, public Engine::SingleInstance<AnalyticsManager> {
  public:
    using ScreenName = Services::ScreenName;
    using ShareType = Services::ShareType;
    using SocialNetwork = Services::SocialNetwork;
    using AuthorizationNetwork = Services::AuthorizationNetwork;
    using StoreType = Services::StoreType;
    using AcquisitionType = Services::AcquisitionType;
    using AdvertisingNetwork = Services::AdvertisingNetwork;

    AnalyticsManager();

    bool bIsEnabled = false;

    void ScreenVisit(ScreenName screenName, const AnalyticsEventData& eventData = {});
    void CutsceneStart(const std::string& strName, const AnalyticsEventData& eventData = {});
    void CutsceneSkip(const std::string& strName, const AnalyticsEventData& eventData = {});
    void GameStart(const AnalyticsEventData& eventData = {});
    void GameOver(int nIndex, const std::string& strName, const AnalyticsEventData& eventData = {});
    void LevelStart(int nLevel, const AnalyticsEventData& eventData = {});
    void LevelComplete(int nLevel, const AnalyticsEventData& eventData = {});
    void LevelUp(int nLevel, const AnalyticsEventData& eventData = {});
    void LevelFail(int nLevel, const AnalyticsEventData& eventData = {});
    void LevelSkip(int nLevel, const AnalyticsEventData& eventData = {});
    void LevelQuit(int nLevel, const AnalyticsEventData& eventData = {});
    void FirstInteraction(const std::string& strActionId, const AnalyticsEventData& eventData = {});
    void TutorialStart(const std::string& strTutorialId, const AnalyticsEventData& eventData = {});
    void TutorialComplete(const std::string& strTutorialId,
                          const AnalyticsEventData& eventData = {});
    // Sends a tutorial step (the name is shared with the completion, by the game's history).
    void TutorialComplete(int nStepIndex, const std::string& strTutorialId,
                          const AnalyticsEventData& eventData = {});
    void TutorialSkip(const std::string& strTutorialId, const AnalyticsEventData& eventData = {});
    void PushNotificationEnable(const AnalyticsEventData& eventData = {});
    // Sends a push-notification click.
    void PushNotificationEnable(const std::string& strMessageId,
                                const AnalyticsEventData& eventData = {});
    void ChatMessageSent(const AnalyticsEventData& eventData = {});
    void AchievementUnlocked(const std::string& strAchievementId,
                             const AnalyticsEventData& eventData = {});
    void AchievementStep(int nStepIndex, const std::string& strAchievementId,
                         const AnalyticsEventData& eventData = {});
    // Sends a user signup.
    void AchievementUnlocked(AuthorizationNetwork authorizationNetwork,
                             const AnalyticsEventData& eventData = {});
    // Sends a social share.
    void AchievementUnlocked(ShareType shareType, SocialNetwork socialNetwork,
                             const std::string& strSenderId, const std::string& strRecepientId,
                             const AnalyticsEventData& eventData = {});
    void SocialShareAccept(ShareType shareType, SocialNetwork socialNetwork,
                           const std::string& strSenderId, const std::string& strRecepientId,
                           const AnalyticsEventData& eventData = {});
    void StoreOpened(StoreType storeType, const AnalyticsEventData& eventData = {});
    void StoreItemClick(StoreType storeType, const std::string& strItemId,
                        const std::string& strItemName, const AnalyticsEventData& eventData = {});
    void IAPTransaction(const std::string& strTransactionContext, float fPrice,
                        const std::string& strItemId, const std::string& strItemType, int nLevel,
                        const std::string& strTransactionId,
                        const AnalyticsEventData& eventData = {});
    void ItemAcquired(AcquisitionType currencyType, const std::string& strTransactionContext,
                      float fAmount, const std::string& strItemId, const std::string& strItemType,
                      int nLevel, const std::string& strTransactionId,
                      const AnalyticsEventData& eventData = {});
    void ItemSpent(AcquisitionType currencyType, const std::string& strTransactionContext,
                   float fAmount, const std::string& strItemId, const std::string& strItemType,
                   int nLevel, const std::string& strTransactionId,
                   const AnalyticsEventData& eventData = {});
    void AdOffer(bool bRewarded, AdvertisingNetwork network, const std::string& strPlacementId,
                 const AnalyticsEventData& eventData = {});
    void AdStart(bool bRewarded, AdvertisingNetwork network, const std::string& strPlacementId,
                 const AnalyticsEventData& eventData = {});
    void AdComplete(bool bRewarded, AdvertisingNetwork network, const std::string& strPlacementId,
                    const AnalyticsEventData& eventData = {});
    void AdSkip(bool bRewarded, AdvertisingNetwork network, const std::string& strPlacementId,
                const AnalyticsEventData& eventData = {});
    void PostAdAction(bool bRewarded, AdvertisingNetwork network, const std::string& strPlacementId,
                      const AnalyticsEventData& eventData = {});

  private:
    void Send(const char* eventName, nlohmann::json fields, const AnalyticsEventData& eventData);
    void SendLevel(const char* eventName, int nLevel, const AnalyticsEventData& eventData);
    void SendAd(const char* eventName, bool bRewarded, AdvertisingNetwork network,
                const std::string& strPlacementId, const AnalyticsEventData& eventData);
    void SendItem(const char* eventName, AcquisitionType currencyType,
                  const std::string& strTransactionContext, float fAmount,
                  const std::string& strItemId, const std::string& strItemType, int nLevel,
                  const std::string& strTransactionId, const AnalyticsEventData& eventData);
};

}  // namespace Tavrik
