#pragma once
// The engine's standard-events analytics service: named events with a few typed
// parameters, written to the analytics log on the channel "standard". Needs
// standardEvents.projectId in the analytics settings; without it events are dropped
// (one log line says so).
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace Tavrik::Services {

// Screens a visit can name.
enum class ScreenName : int {
    None = 0,
    MainMenu = 1,
    Settings = 2,
    Map = 3,
    Lose = 4,
    Win = 5,
    Credits = 6,
    Title = 7,
    IAPPromo = 8,
    CrossPromo = 9,
    FeaturePromo = 10,
    Hint = 11,
    Pause = 12,
    Inventory = 13,
    Leaderboard = 14,
    Achievements = 15,
    Lobby = 16,
};

enum class ShareType : int {
    None = 0,
    TextOnly = 1,
    Image = 2,
    Video = 3,
    Invite = 4,
    Achievement = 5
};
enum class SocialNetwork : int { None = 0, Email = 1, TextMessage = 2, SocialFeed = 3, Other = 4 };
enum class AuthorizationNetwork : int { None = 0, Internal = 1, Device = 2, Social = 3, Other = 4 };
enum class StoreType : int { Soft = 0, Premium = 1 };
enum class AcquisitionType : int { Soft = 0, Premium = 1 };
// Ad networks by the service's numbering; 78 is the engine maker's own network.
enum class AdvertisingNetwork : int { None = 0, EngineAds = 78 };

// Names as written in the events ("MainMenu"); values outside the lists as numbers.
nlohmann::json ToField(ScreenName v);
nlohmann::json ToField(ShareType v);
nlohmann::json ToField(SocialNetwork v);
nlohmann::json ToField(AuthorizationNetwork v);
nlohmann::json ToField(StoreType v);
nlohmann::json ToField(AcquisitionType v);
nlohmann::json ToField(AdvertisingNetwork v);

class StandardEvents {
  public:
    // Sends one event; `fields` is an object of its parameters.
    static void Send(const std::string& eventName, nlohmann::json fields);
    // Number of events sent since the start (or Reset), dropped ones not counted.
    static int SentCount();
    static void Reset();
};

}  // namespace Tavrik::Services
