#pragma once
// The GameAnalytics-style progression service: level progression events (start,
// complete, fail) with up to one progression name here. Initialising needs
// gameAnalytics.gameKey and .secretKey from the analytics settings; events sent
// before it is initialised are dropped. Events go to the analytics log on the
// channel "gameanalytics".
#include <string>

namespace Tavrik::Services {

enum class GAProgressionStatus : int { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

class GameAnalytics {
  public:
    // Safe to call again (the game does on every resume): once initialised, later
    // calls only count.
    static void Initialize();
    static bool IsInitialized();
    static int InitializeCalls();

    static void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01);

    static void Reset();
};

}  // namespace Tavrik::Services
