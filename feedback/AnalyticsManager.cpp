/*
 * Builds named analytics events as JSON objects and passes them to the StandardEvents service.
 * Each event method supplies a fixed event name and its own fields, then ends in Send, directly or
 * through a helper shared by the level, advert or item events. Send is the one place that checks
 * the enabled flag and attaches the caller's extra data, so a new event should go through it too.
 * The event names and field keys are literals here, and renaming a method leaves what is sent
 * unchanged.
 */
#include "feedback/AnalyticsManager.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace Tavrik {

using nlohmann::json;
using Services::ToField;

namespace {

// Prices and amounts that are not numbers are sent as 0 rather than as null.
double Finite(float v) {
    // Widening keeps the float's rounding, so 0.99f goes out as about 0.99000001.
    return std::isfinite(v) ? static_cast<double>(v) : 0.0;
}

}  // namespace

// One shared empty set, built on the first call and alive until the program ends, so the returned
// reference can be kept.
const AnalyticsEventData& NoEventData() {
    static const AnalyticsEventData none;
    return none;
}

AnalyticsManager::AnalyticsManager() {
    wantsFrame_ = false;
    wantsAfterFrame_ = false;
}

// Takes the fields by value because it adds to them and then moves them on. The callers' brace
// lists become an object only while each entry is a pair that starts with a string key;
// nlohmann::json turns other lists into an array.
void AnalyticsManager::Send(const char* eventName, json fields,
                            const AnalyticsEventData& eventData) {
    // Checked per event, so switching the flag affects the next call. An event sent while disabled
    // is dropped, not queued for later.
    if (!bIsEnabled) return;
    // Anything but an object, such as null or an array, is replaced by an empty object, because
    // the string key below can't be set on an array. The event still goes out, without those
    // fields.
    if (!fields.is_object()) fields = json::object();
    // Extra data is nested under its own key, so a caller's "amount" lands in event_data and can't
    // overwrite the event's own amount. With no extra data the key is left out altogether rather
    // than sent empty.
    if (!eventData.empty()) {
        json extra = json::object();
        for (const auto& [k, v] : eventData)
            extra[k] = v;
        fields["event_data"] = std::move(extra);
    }
    Services::StandardEvents::Send(eventName, std::move(fields));
}

// Shared by the six level events, which differ only in name. The level is sent as text, so 12
// becomes "12"; keep it that way for all six, or the same field would change type between events.
void AnalyticsManager::SendLevel(const char* eventName, int nLevel,
                                 const AnalyticsEventData& eventData) {
    Send(eventName, {{"level_index", std::to_string(nLevel)}}, eventData);
}

// Shared by the five advert events, so offer, start, complete, skip and post-ad action carry the
// same three fields and can be matched by placement.
void AnalyticsManager::SendAd(const char* eventName, bool bRewarded, AdvertisingNetwork network,
                              const std::string& strPlacementId,
                              const AnalyticsEventData& eventData) {
    Send(eventName,
         {{"rewarded", bRewarded}, {"network", ToField(network)}, {"placement_id", strPlacementId}},
         eventData);
}

// Shared by the acquired and spent events. The amount passes through Finite, so NaN or infinity
// becomes 0, and the level goes out as text under "level", not under "level_index" as in the level
// events.
void AnalyticsManager::SendItem(const char* eventName, AcquisitionType currencyType,
                                const std::string& strTransactionContext, float fAmount,
                                const std::string& strItemId, const std::string& strItemType,
                                int nLevel, const std::string& strTransactionId,
                                const AnalyticsEventData& eventData) {
    Send(eventName,
         {{"currency_type", ToField(currencyType)},
          {"transaction_context", strTransactionContext},
          {"amount", Finite(fAmount)},
          {"item_id", strItemId},
          {"item_type", strItemType},
          {"level", std::to_string(nLevel)},
          {"transaction_id", strTransactionId}},
         eventData);
}

// ToField supplies the JSON value for the enum, here and in the other events that take one, so the
// wire value is decided there and not by the enum's number.
void AnalyticsManager::ScreenVisit(ScreenName screenName, const AnalyticsEventData& eventData) {
    Send("screen_visit", {{"screen_name", ToField(screenName)}}, eventData);
}

void AnalyticsManager::CutsceneStart(const std::string& strName,
                                     const AnalyticsEventData& eventData) {
    Send("cutscene_start", {{"scene_name", strName}}, eventData);
}

void AnalyticsManager::CutsceneSkip(const std::string& strName,
                                    const AnalyticsEventData& eventData) {
    Send("cutscene_skip", {{"scene_name", strName}}, eventData);
}

// Has no fields of its own, so it passes an empty object; without extra data the event goes out as
// just its name and {}.
void AnalyticsManager::GameStart(const AnalyticsEventData& eventData) {
    Send("game_start", json::object(), eventData);
}

// The index stays a JSON number, unlike the level numbers, which are sent as text.
void AnalyticsManager::GameOver(int nIndex, const std::string& strName,
                                const AnalyticsEventData& eventData) {
    Send("game_over", {{"index", nIndex}, {"name", strName}}, eventData);
}

void AnalyticsManager::LevelStart(int nLevel, const AnalyticsEventData& eventData) {
    SendLevel("level_start", nLevel, eventData);
}
void AnalyticsManager::LevelComplete(int nLevel, const AnalyticsEventData& eventData) {
    SendLevel("level_complete", nLevel, eventData);
}
void AnalyticsManager::LevelUp(int nLevel, const AnalyticsEventData& eventData) {
    SendLevel("level_up", nLevel, eventData);
}
void AnalyticsManager::LevelFail(int nLevel, const AnalyticsEventData& eventData) {
    SendLevel("level_fail", nLevel, eventData);
}
void AnalyticsManager::LevelSkip(int nLevel, const AnalyticsEventData& eventData) {
    SendLevel("level_skip", nLevel, eventData);
}
void AnalyticsManager::LevelQuit(int nLevel, const AnalyticsEventData& eventData) {
    SendLevel("level_quit", nLevel, eventData);
}

void AnalyticsManager::FirstInteraction(const std::string& strActionId,
                                        const AnalyticsEventData& eventData) {
    Send("first_interaction", {{"action_id", strActionId}}, eventData);
}

void AnalyticsManager::TutorialStart(const std::string& strTutorialId,
                                     const AnalyticsEventData& eventData) {
    Send("tutorial_start", {{"tutorial_id", strTutorialId}}, eventData);
}

void AnalyticsManager::TutorialComplete(const std::string& strTutorialId,
                                        const AnalyticsEventData& eventData) {
    Send("tutorial_complete", {{"tutorial_id", strTutorialId}}, eventData);
}

// The leading step index selects this overload, and it sends tutorial_step; the overload without
// an index sends tutorial_complete. Adding or dropping that argument at a call therefore changes
// which event is reported.
void AnalyticsManager::TutorialComplete(int nStepIndex, const std::string& strTutorialId,
                                        const AnalyticsEventData& eventData) {
    Send("tutorial_step", {{"step_index", nStepIndex}, {"tutorial_id", strTutorialId}}, eventData);
}

void AnalyticsManager::TutorialSkip(const std::string& strTutorialId,
                                    const AnalyticsEventData& eventData) {
    Send("tutorial_skip", {{"tutorial_id", strTutorialId}}, eventData);
}

void AnalyticsManager::PushNotificationEnable(const AnalyticsEventData& eventData) {
    Send("push_notification_enable", json::object(), eventData);
}

// With a message id the event is push_notification_click; the overload without one sends
// push_notification_enable.
void AnalyticsManager::PushNotificationEnable(const std::string& strMessageId,
                                              const AnalyticsEventData& eventData) {
    Send("push_notification_click", {{"message_id", strMessageId}}, eventData);
}

void AnalyticsManager::ChatMessageSent(const AnalyticsEventData& eventData) {
    Send("chat_message_sent", json::object(), eventData);
}

void AnalyticsManager::AchievementUnlocked(const std::string& strAchievementId,
                                           const AnalyticsEventData& eventData) {
    Send("achievement_unlocked", {{"achievement_id", strAchievementId}}, eventData);
}

// The step index is sent as a number beside the achievement's id, in the same form as a tutorial
// step.
void AnalyticsManager::AchievementStep(int nStepIndex, const std::string& strAchievementId,
                                       const AnalyticsEventData& eventData) {
    Send("achievement_step", {{"step_index", nStepIndex}, {"achievement_id", strAchievementId}},
         eventData);
}

// Overload picked by the authorization network: it sends user_signup and carries no achievement
// id.
void AnalyticsManager::AchievementUnlocked(AuthorizationNetwork authorizationNetwork,
                                           const AnalyticsEventData& eventData) {
    Send("user_signup", {{"authorization_network", ToField(authorizationNetwork)}}, eventData);
}

// Overload picked by the share type: it sends social_share. The sender and recipient are both
// plain strings, so the compiler won't notice if a caller swaps them.
void AnalyticsManager::AchievementUnlocked(ShareType shareType, SocialNetwork socialNetwork,
                                           const std::string& strSenderId,
                                           const std::string& strRecepientId,
                                           const AnalyticsEventData& eventData) {
    Send("social_share",
         {{"share_type", ToField(shareType)},
          {"social_network", ToField(socialNetwork)},
          {"sender_id", strSenderId},
          {"recipient_id", strRecepientId}},
         eventData);
}

// Carries the same four fields as social_share, so a share and its acceptance can be compared key
// by key; change both lists together.
void AnalyticsManager::SocialShareAccept(ShareType shareType, SocialNetwork socialNetwork,
                                         const std::string& strSenderId,
                                         const std::string& strRecepientId,
                                         const AnalyticsEventData& eventData) {
    Send("social_share_accept",
         {{"share_type", ToField(shareType)},
          {"social_network", ToField(socialNetwork)},
          {"sender_id", strSenderId},
          {"recipient_id", strRecepientId}},
         eventData);
}

void AnalyticsManager::StoreOpened(StoreType storeType, const AnalyticsEventData& eventData) {
    Send("store_opened", {{"store_type", ToField(storeType)}}, eventData);
}

void AnalyticsManager::StoreItemClick(StoreType storeType, const std::string& strItemId,
                                      const std::string& strItemName,
                                      const AnalyticsEventData& eventData) {
    Send("store_item_click",
         {{"store_type", ToField(storeType)}, {"item_id", strItemId}, {"item_name", strItemName}},
         eventData);
}

// Keeps its own field list instead of using SendItem, because it reports "price" where the item
// events report "amount", and it has no currency type. The price gets the same Finite treatment.
void AnalyticsManager::IAPTransaction(const std::string& strTransactionContext, float fPrice,
                                      const std::string& strItemId, const std::string& strItemType,
                                      int nLevel, const std::string& strTransactionId,
                                      const AnalyticsEventData& eventData) {
    Send("in_app_purchase_transaction",
         {{"transaction_context", strTransactionContext},
          {"price", Finite(fPrice)},
          {"item_id", strItemId},
          {"item_type", strItemType},
          {"level", std::to_string(nLevel)},
          {"transaction_id", strTransactionId}},
         eventData);
}

void AnalyticsManager::ItemAcquired(AcquisitionType currencyType,
                                    const std::string& strTransactionContext, float fAmount,
                                    const std::string& strItemId, const std::string& strItemType,
                                    int nLevel, const std::string& strTransactionId,
                                    const AnalyticsEventData& eventData) {
    SendItem("item_acquired", currencyType, strTransactionContext, fAmount, strItemId, strItemType,
             nLevel, strTransactionId, eventData);
}

// The amount is passed on with the sign the caller gave it. Only the event name tells spending
// from acquiring, so spending 50 as a positive number is sent as 50, not -50.
void AnalyticsManager::ItemSpent(AcquisitionType currencyType,
                                 const std::string& strTransactionContext, float fAmount,
                                 const std::string& strItemId, const std::string& strItemType,
                                 int nLevel, const std::string& strTransactionId,
                                 const AnalyticsEventData& eventData) {
    SendItem("item_spent", currencyType, strTransactionContext, fAmount, strItemId, strItemType,
             nLevel, strTransactionId, eventData);
}

// The five advert methods below only choose the event name. None checks that an offer or start
// came before, so the order of the events is up to the caller.
void AnalyticsManager::AdOffer(bool bRewarded, AdvertisingNetwork network,
                               const std::string& strPlacementId,
                               const AnalyticsEventData& eventData) {
    SendAd("ad_offer", bRewarded, network, strPlacementId, eventData);
}
void AnalyticsManager::AdStart(bool bRewarded, AdvertisingNetwork network,
                               const std::string& strPlacementId,
                               const AnalyticsEventData& eventData) {
    SendAd("ad_start", bRewarded, network, strPlacementId, eventData);
}
void AnalyticsManager::AdComplete(bool bRewarded, AdvertisingNetwork network,
                                  const std::string& strPlacementId,
                                  const AnalyticsEventData& eventData) {
    SendAd("ad_complete", bRewarded, network, strPlacementId, eventData);
}
void AnalyticsManager::AdSkip(bool bRewarded, AdvertisingNetwork network,
                              const std::string& strPlacementId,
                              const AnalyticsEventData& eventData) {
    SendAd("ad_skip", bRewarded, network, strPlacementId, eventData);
}
void AnalyticsManager::PostAdAction(bool bRewarded, AdvertisingNetwork network,
                                    const std::string& strPlacementId,
                                    const AnalyticsEventData& eventData) {
    SendAd("post_ad_action", bRewarded, network, strPlacementId, eventData);
}

}  // namespace Tavrik
