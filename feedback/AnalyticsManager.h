/*
 * Each kind of player event has its own method, and the private helpers take an event name plus
 * the values a group of events has in common: a level number, an ad placement, an item movement,
 * or ready-made JSON fields. Nothing is returned, so a caller gets no handle that ties one report
 * to a later one. Where several overloads share a name, the argument types pick the event. JSON is
 * only forward declared here, so code that builds extra data has to include the full JSON header
 * itself.
 */
#pragma once
// Facade over the engine's standard-events analytics service. Other components call
// it for screen visits, level results and ad offers; it forwards only while
// `bIsEnabled` is on (a scene value). Every operation takes, last, optional extra
// event data, sent under "event_data" when not empty. Level numbers go as decimal text.
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/Component.h"
#include "platform/SingleInstance.h"
#include "platform/services/StandardEvents.h"

namespace Tavrik {

using AnalyticsEventData = std::map<std::string, nlohmann::json>;
// The empty extra data every operation defaults to. A shared object rather than `{}`, so
// callers that send no extra data need not compile the whole JSON header.
const AnalyticsEventData& NoEventData();

// The aliases let callers write AnalyticsManager::ScreenName and the like without naming the
// Services namespace. They are the same types, not copies, so values pass between the two without
// conversion.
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

    // Starts false, so reporting has to be switched on from outside. It is public and can be
    // changed at any time.
    bool bIsEnabled = false;

    // The default argument is evaluated anew at each call, and the object it refers to has to
    // outlive that call. A map built inside the call expression also lives long enough, since
    // temporaries last until the full expression ends.
    void ScreenVisit(ScreenName screenName, const AnalyticsEventData& eventData = NoEventData());
    void CutsceneStart(const std::string& strName,
                       const AnalyticsEventData& eventData = NoEventData());
    void CutsceneSkip(const std::string& strName,
                      const AnalyticsEventData& eventData = NoEventData());
    void GameStart(const AnalyticsEventData& eventData = NoEventData());
    void GameOver(int nIndex, const std::string& strName,
                  const AnalyticsEventData& eventData = NoEventData());
    // The six level operations share one signature, so calling the wrong one still compiles; the
    // method name alone carries the outcome. Because numbers go as text, anything that sorts them
    // as strings puts "10" before "9".
    void LevelStart(int nLevel, const AnalyticsEventData& eventData = NoEventData());
    void LevelComplete(int nLevel, const AnalyticsEventData& eventData = NoEventData());
    void LevelUp(int nLevel, const AnalyticsEventData& eventData = NoEventData());
    void LevelFail(int nLevel, const AnalyticsEventData& eventData = NoEventData());
    void LevelSkip(int nLevel, const AnalyticsEventData& eventData = NoEventData());
    void LevelQuit(int nLevel, const AnalyticsEventData& eventData = NoEventData());
    void FirstInteraction(const std::string& strActionId,
                          const AnalyticsEventData& eventData = NoEventData());
    void TutorialStart(const std::string& strTutorialId,
                       const AnalyticsEventData& eventData = NoEventData());
    // A leading int selects the step form below: TutorialComplete("intro") reports the completion,
    // TutorialComplete(2, "intro") reports step 2.
    void TutorialComplete(const std::string& strTutorialId,
                          const AnalyticsEventData& eventData = NoEventData());
    // Sends a tutorial step (the name is shared with the completion, by the game's history).
    void TutorialComplete(int nStepIndex, const std::string& strTutorialId,
                          const AnalyticsEventData& eventData = NoEventData());
    void TutorialSkip(const std::string& strTutorialId,
                      const AnalyticsEventData& eventData = NoEventData());
    // Chosen when no message id is given, also when a map of extra data is the sole argument. A
    // bare {} would fit the string overload equally well and not compile, so name the map type.
    void PushNotificationEnable(const AnalyticsEventData& eventData = NoEventData());
    // Sends a push-notification click.
    void PushNotificationEnable(const std::string& strMessageId,
                                const AnalyticsEventData& eventData = NoEventData());
    void ChatMessageSent(const AnalyticsEventData& eventData = NoEventData());
    // A string selects this overload. An AuthorizationNetwork or a ShareType as first argument
    // selects one of the two below, which report something else, so look at the argument's type
    // before changing a call.
    void AchievementUnlocked(const std::string& strAchievementId,
                             const AnalyticsEventData& eventData = NoEventData());
    void AchievementStep(int nStepIndex, const std::string& strAchievementId,
                         const AnalyticsEventData& eventData = NoEventData());
    // Sends a user signup.
    void AchievementUnlocked(AuthorizationNetwork authorizationNetwork,
                             const AnalyticsEventData& eventData = NoEventData());
    // Sends a social share.
    void AchievementUnlocked(ShareType shareType, SocialNetwork socialNetwork,
                             const std::string& strSenderId, const std::string& strRecepientId,
                             const AnalyticsEventData& eventData = NoEventData());
    // Sender and recipient stand in the same order as in the share overload above. Both are plain
    // strings, so swapping them compiles without a warning.
    void SocialShareAccept(ShareType shareType, SocialNetwork socialNetwork,
                           const std::string& strSenderId, const std::string& strRecepientId,
                           const AnalyticsEventData& eventData = NoEventData());
    void StoreOpened(StoreType storeType, const AnalyticsEventData& eventData = NoEventData());
    void StoreItemClick(StoreType storeType, const std::string& strItemId,
                        const std::string& strItemName,
                        const AnalyticsEventData& eventData = NoEventData());
    // fPrice is single precision: 9.99 is held as about 9.9899998, so compare received prices with
    // a tolerance. No parameter names the currency; extra data has room for it.
    void IAPTransaction(const std::string& strTransactionContext, float fPrice,
                        const std::string& strItemId, const std::string& strItemType, int nLevel,
                        const std::string& strTransactionId,
                        const AnalyticsEventData& eventData = NoEventData());
    // ItemAcquired and ItemSpent have identical parameters, so only the method chosen tells a gain
    // from a loss. As a float, fAmount is exact for whole numbers up to 16777216; 16777217 already
    // rounds down to that.
    void ItemAcquired(AcquisitionType currencyType, const std::string& strTransactionContext,
                      float fAmount, const std::string& strItemId, const std::string& strItemType,
                      int nLevel, const std::string& strTransactionId,
                      const AnalyticsEventData& eventData = NoEventData());
    void ItemSpent(AcquisitionType currencyType, const std::string& strTransactionContext,
                   float fAmount, const std::string& strItemId, const std::string& strItemType,
                   int nLevel, const std::string& strTransactionId,
                   const AnalyticsEventData& eventData = NoEventData());
    // The five ad operations take the same three values. Passing the same network and placement
    // from offer to post-ad action is what lets the reports of one ad be matched.
    void AdOffer(bool bRewarded, AdvertisingNetwork network, const std::string& strPlacementId,
                 const AnalyticsEventData& eventData = NoEventData());
    void AdStart(bool bRewarded, AdvertisingNetwork network, const std::string& strPlacementId,
                 const AnalyticsEventData& eventData = NoEventData());
    void AdComplete(bool bRewarded, AdvertisingNetwork network, const std::string& strPlacementId,
                    const AnalyticsEventData& eventData = NoEventData());
    void AdSkip(bool bRewarded, AdvertisingNetwork network, const std::string& strPlacementId,
                const AnalyticsEventData& eventData = NoEventData());
    void PostAdAction(bool bRewarded, AdvertisingNetwork network, const std::string& strPlacementId,
                      const AnalyticsEventData& eventData = NoEventData());

  private:
    // `fields` is taken by value, so the body can add to it without touching the caller's object.
    // An incomplete type is allowed in this declaration, but defining or calling the method needs
    // the full JSON header.
    void Send(const char* eventName, nlohmann::json fields, const AnalyticsEventData& eventData);
    void SendLevel(const char* eventName, int nLevel, const AnalyticsEventData& eventData);
    void SendAd(const char* eventName, bool bRewarded, AdvertisingNetwork network,
                const std::string& strPlacementId, const AnalyticsEventData& eventData);
    // Mirrors the parameter order of ItemAcquired and ItemSpent after the event name; the
    // neighbouring strings make a wrong order easy to miss.
    void SendItem(const char* eventName, AcquisitionType currencyType,
                  const std::string& strTransactionContext, float fAmount,
                  const std::string& strItemId, const std::string& strItemType, int nLevel,
                  const std::string& strTransactionId, const AnalyticsEventData& eventData);
};

}  // namespace Tavrik
