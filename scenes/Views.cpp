#include "scenes/Views.h"

#include <cmath>

#include "feedback/AudioManager.h"
#include "game-flow/GameMotor.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelRun.h"
#include "leaderboard/EnemyNamePlateController.h"
#include "leaderboard/LeaderBoardController.h"
#include "leaderboard/LeaderBoardJSONParse.h"
#include "leaderboard/PlayerNamePlateController.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/ScenePreparation.h"
#include "platform/audio/AudioClipLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "scenes/UiKit.h"
#include "screens/ActivateWithView.h"
#include "screens/ConfettiBurst.h"
#include "screens/Icons.h"
#include "screens/KeyboardControls.h"
#include "screens/SaveNotice.h"
#include "screens/ScreenFit.h"
#include "screens/SettingsToggle.h"
#include "screens/UIManager.h"
#include "screens/ViewFinishController.h"
#include "screens/ViewMainController.h"
#include "screens/ViewPauseController.h"

namespace Tavrik {

using namespace Engine;
using namespace Ui;
namespace P = Ui::Palette;

namespace {

// The settings card: rows of a switch each, the longest name ("REDUCED MOTION") on
// one line at the label's size, clear of the switch.
constexpr float kSettingsCardWidth = 960;
constexpr float kSettingsRowWidth = 880;
constexpr float kSettingsLabelLeft = 136;
constexpr float kSettingsTrackWidth = 200;
constexpr float kSettingsLabelWidth =
    kSettingsRowWidth - kSettingsLabelLeft - kSettingsTrackWidth - 36 - 40;  // 40 clear
constexpr float kSettingsLabelSize = 50;

// Rival plates fade out towards the top and bottom of the board, so the reel's wrap
// from the bottom to the top is never seen as a jump.
class PlateEdgeFade : public Component {
  public:
    float solidUntil = 350;  // |height| up to which the plate is fully visible
    float goneAt = 410;      // the wrap's height: gone before it jumps

    PlateEdgeFade() { wantsFrame_ = false; }

  protected:
    void OnFirstFrame() override { Apply(); }
    void OnAfterFrame() override { Apply(); }

  private:
    void Apply() {
        auto* rt = GetGameObject().GetComponent<RectTransform>();
        auto* group = GetGameObject().GetComponent<CanvasGroup>();
        if (!rt || !group) return;
        float y = std::fabs(rt->anchoredPosition.y);
        group->alpha = Clamp01((goneAt - y) / (goneAt - solidUntil));
    }
};

// The places that differ in landscape, kept on the canvas.
OrientationPlaces& Places(Transform* canvas) {
    return *canvas->GetGameObject().GetComponent<OrientationPlaces>();
}

// A full-screen view under the canvas, hidden at start, with a fade.
ScreenView& MakeView(Scene& scene, const char* name, Transform* canvas) {
    GameObject& o = Fill(scene, name, canvas);
    ScreenView& v = o.AddComponent<ScreenView>(false);
    v.showAnimation.duration = 0.25f;
    v.hideAnimation.duration = 0.2f;
    return v;
}

// A dim layer that also keeps touches from reaching the play field below.
void Dim(Scene& scene, Transform* view, Color c = P::kDim) {
    GameObject& o = Fill(scene, "Dim", view);
    o.AddComponent<Image>("", c);
}

const std::vector<std::string>& LoseLines() {
    static const std::vector<std::string> lines = {
        "SO CLOSE!",          "ONE MORE TRY!",       "YOU'VE GOT THIS!",  "SHAKE IT OFF!",
        "ALMOST THERE!",      "KEEP ON RUNNING!",    "NEXT ONE'S YOURS!", "DON'T GIVE UP!",
        "BOUNCE RIGHT BACK!", "STRONGER NEXT TIME!",
    };
    return lines;
}

const std::vector<std::string>& LoseTips() {
    static const std::vector<std::string> tips = {
        "TIP: UP ARROW = STRONGER RIVAL\nGO AROUND IT",
        "TIP: TAKE THE FIGURES EARLY\nTO GROW BIG",
        "TIP: A SHIELD CLEARS\nA WHOLE FINISH LINE",
        "TIP: DOWN ARROW = WEAKER RIVAL\nRUN INTO IT TO GROW",
        "TIP: UPGRADE START LEVEL\nTO BEGIN STRONGER",
    };
    return tips;
}

ButtonParts GearButton(Scene& scene, Transform* parent, Place p, UIManager& ui) {
    Ref<UIManager> manager = &ui;
    ButtonParts b =
        MakeButton(scene, "ButtonSettings", parent, p, Color(0.16f, 0.19f, 0.32f, 0.92f),
                   Icons::Icon(Icons::Id::Gear, "SET"), 72, 1, [manager] {
                       if (UIManager* m = manager.Get()) m->ShowView(m->viewSettings.Get());
                   });
    return b;
}

void BuildMainView(Scene& scene, Transform* canvas, UIManager& ui) {
    ScreenView& view = MakeView(scene, "ViewMain", canvas);
    Transform* t = &view.GetTransform();
    Dim(scene, t, Color(0.04f, 0.06f, 0.14f, 0.35f));
    t = &SafeArea(scene, t).GetTransform();
    auto& c = view.GetGameObject().AddComponent<ViewMainController>();
    c.BindView(view);
    ui.viewMain = &view;
    OrientationPlaces& places = Places(canvas);

    // Landscape: the same column, closer together (the screen is 1080 units tall).
    InLandscape(
        places,
        Text(scene, "Title", t, {{0.5f, 1}, {0, -330}, {1000, 190}}, "TAVRIK", 170, P::kGold)
            .GetGameObject(),
        {{0.5f, 1}, {0, -190}, {1000, 190}});
    InLandscape(
        places,
        Text(scene, "Subtitle", t, {{0.5f, 1}, {0, -480}, {1000, 110}}, "RUNNER", 96, P::kWhite)
            .GetGameObject(),
        {{0.5f, 1}, {0, -340}, {1000, 110}});
    InLandscape(places,
                Text(scene, "Hint", t, {{0.5f, 0}, {0, 560}, {980, 80}},
                     "DRAG TO STEER, GROW, BREAK THE LINES", 44, Color(1, 1, 1, 0.9f))
                    .GetGameObject(),
                {{0.5f, 0}, {0, 400}, {980, 80}});
    Ref<ViewMainController> ctl = &c;
    ButtonParts play =
        MakeButton(scene, "ButtonPlay", t, {{0.5f, 0}, {0, 360}, {640, 200}}, P::kGreen,
                   Icons::WithIcon(Icons::Id::Play, "PLAY"), 110, 0, [ctl] {
                       if (ViewMainController* m = ctl.Get()) m->OnButtonPlayClick();
                   });
    InLandscape(places, *play.root, {{0.5f, 0}, {0, 160}, {640, 200}});
    GearButton(scene, t, {{1, 1}, {-40, -40}, {150, 150}, {1, 1}}, ui);
}

void BuildLoadingView(Scene& scene, Transform* canvas, UIManager& ui) {
    ScreenView& view = MakeView(scene, "ViewLoading", canvas);
    Transform* t = &view.GetTransform();
    Dim(scene, t, P::kInk);
    t = &SafeArea(scene, t).GetTransform();
    view.GetGameObject().AddComponent<ViewLoadingController>().BindView(view);
    ui.viewLoading = &view;
    Text(scene, "Title", t, {{0.5f, 0.5f}, {0, 150}, {1000, 190}}, "TAVRIK", 170, P::kGold);
    Text(scene, "Loading", t, {{0.5f, 0.5f}, {0, -60}, {900, 120}}, "LOADING...", 80, P::kWhite);
}

// The board: six rival slots around the player's plate in the middle.
GameObject& BuildLeaderBoard(Scene& scene, Transform* parent) {
    GameObject& root = Node(scene, "LeaderBoard", parent, {{0.5f, 0.5f}, {0, -165}, {820, 840}});
    root.SetActive(false);
    Transform* t = &root.GetTransform();
    // A solid panel tall enough for the reel's whole swing (the plates wrap at 410 up
    // and down and fade out before), so nothing is drawn over its edge and the world
    // never shows through. It takes taps for the board's skip (below).
    Panel(scene, "Backdrop", t, {{0.5f, 0.5f}, {0, 0}, {880, 940}}, Color(0.11f, 0.13f, 0.24f, 1))
        .raycastTarget = true;
    auto& board = root.AddComponent<LeaderBoardController>();
    const int offsets[] = {-3, -2, -1, 1, 2, 3};
    const float ys[] = {345, 230, 115, -115, -230, -345};
    for (int i = 0; i < 6; ++i) {
        NamePlate slot;
        slot.index = i;
        slot.namePlateIndex = offsets[i];
        slot.startPos = {0, ys[i]};
        board._namePlateList.push_back(slot);
        GameObject& plate = Node(scene, "EnemyPlate", t, {{0.5f, 0.5f}, slot.startPos, {760, 100}});
        plate.AddComponent<CanvasGroup>().blocksRaycasts = false;
        plate.AddComponent<PlateEdgeFade>();
        Transform* pt = &plate.GetTransform();
        Panel(scene, "Face", pt, {{0.5f, 0.5f}, {0, 0}, {760, 100}}, Color(1, 1, 1, 0.92f));
        auto& c = plate.AddComponent<EnemyNamePlateController>();
        c.leaderBoardController = &board;
        c.namePlateIndex = offsets[i];
        TextLabel& num = Text(scene, "Number", pt, {{0, 0.5f}, {40, 0}, {260, 80}, {0, 0.5f}}, "",
                              52, P::kInk, false);
        num.alignment = TextAlignment::Left;
        TextLabel& nm = Text(scene, "Name", pt, {{1, 0.5f}, {-40, 0}, {400, 80}, {1, 0.5f}}, "", 52,
                             P::kInk, false);
        nm.alignment = TextAlignment::Right;
        c.numberText = &num;
        c.nameText = &nm;
    }
    GameObject& you = Node(scene, "PlayerPlate", t, {{0.5f, 0.5f}, {0, 0}, {800, 120}});
    Transform* yt = &you.GetTransform();
    Panel(scene, "Shadow", yt, {{0.5f, 0.5f}, {0, -8}, {800, 120}}, Color(0, 0, 0, 0.3f));
    Panel(scene, "Face", yt, {{0.5f, 0.5f}, {0, 0}, {800, 120}}, P::kGold);
    auto& player = you.AddComponent<PlayerNamePlateController>();
    player.leaderBoardController = &board;
    player.namePlateIndex = 0;
    TextLabel& num = Text(scene, "Number", yt, {{0, 0.5f}, {40, 0}, {300, 90}, {0, 0.5f}}, "", 62,
                          P::kInk, false);
    num.alignment = TextAlignment::Left;
    TextLabel& nm = Text(scene, "Name", yt, {{1, 0.5f}, {-40, 0}, {360, 90}, {1, 0.5f}}, "", 62,
                         P::kInk, false);
    nm.alignment = TextAlignment::Right;
    player.numberText = &num;
    player.nameText = &nm;
    board.playerController = &player;
    // A tap anywhere on the board (a press on any of its parts goes up to this button)
    // is its skip: the rivals' wrap pulses fall silent for the rest of the showing.
    Button& skip = root.AddComponent<Button>();
    skip.onClick.Subscribe(&board, [] {
        if (LevelController* hub = LevelRun::Hub()) hub->SkipButtonTriggered();
    });
    return root;
}

void BuildFinishView(Scene& scene, Transform* canvas, UIManager& ui) {
    ScreenView& view = MakeView(scene, "ViewFinish", canvas);
    Transform* t = &view.GetTransform();
    Dim(scene, t);
    t = &SafeArea(scene, t).GetTransform();
    OrientationPlaces& places = Places(canvas);
    // Landscape: the title, the earnings and the button on the left, the board on the
    // right; after a loss the run's story on the left, the retry and the tip on the right.
    auto landscape = [&places](Component& part, const Place& p, float scale = 1) {
        InLandscape(places, part.GetGameObject(), p, scale);
    };
    constexpr float kLeft = 0.28f, kRight = 0.73f;
    auto& c = view.GetGameObject().AddComponent<ViewFinishController>();
    c.BindView(view);
    c.listQuotes = LoseLines();
    ui.viewFinish = &view;
    Ref<ViewFinishController> ctl = &c;
    auto play = [ctl] {
        if (ViewFinishController* f = ctl.Get()) f->OnButtonPlayClick();
    };

    GameObject& win = Fill(scene, "WinContent", t);
    win.SetActive(false);
    Transform* wt = &win.GetTransform();
    c.textWinTitle =
        &Text(scene, "Level", wt, {{0.5f, 1}, {0, -190}, {900, 100}}, "LEVEL", 84, P::kGold);
    landscape(*c.textWinTitle, {{kLeft, 1}, {0, -170}, {900, 100}});
    landscape(Text(scene, "Complete", wt, {{0.5f, 1}, {0, -320}, {1000, 150}}, "COMPLETE!", 130,
                   P::kWhite),
              {{kLeft, 1}, {0, -300}, {1000, 150}});
    landscape(
        Panel(scene, "EarningsPill", wt, {{0.5f, 1}, {0, -480}, {560, 130}}, Color(0, 0, 0, 0.35f)),
        {{kLeft, 1}, {0, -460}, {560, 130}});
    c.textEarnings =
        &Text(scene, "Earnings", wt, {{0.5f, 1}, {0, -480}, {520, 110}}, "+$0", 84, P::kGold);
    landscape(*c.textEarnings, {{kLeft, 1}, {0, -460}, {520, 110}});
    GameObject& board = BuildLeaderBoard(scene, wt);
    InLandscape(places, board, {{kRight, 0.5f}, {0, -40}, {820, 840}}, 0.85f);
    // The board's heading rides on its top edge, just over its panel, however tall
    // the screen and in either orientation.
    Text(scene, "Ranking", &board.GetTransform(), {{0.5f, 1}, {0, 100}, {800, 70}},
         Icons::WithIcon(Icons::Id::Trophy, "TOP RUNNERS"), 52, P::kGold);
    // The confetti flies over the board (a solid panel would hide most of it) and
    // the texts, under the button.
    c.confetti = &Fill(scene, "Confetti", wt).AddComponent<ConfettiBurst>();
    auto& showBoard = win.AddComponent<ActivateWithView>();
    showBoard.target = &board;
    showBoard.Bind(view);
    ButtonParts next =
        MakeButton(scene, "ButtonNext", wt, {{0.5f, 0}, {0, 210}, {640, 190}}, P::kGreen,
                   Icons::WithIcon(Icons::Id::Play, "NEXT LEVEL"), 82, 0, play);
    InLandscape(places, *next.root, {{kLeft, 0}, {0, 150}, {640, 190}});

    GameObject& lose = Fill(scene, "LoseContent", t);
    lose.SetActive(false);
    Transform* lt = &lose.GetTransform();
    landscape(Text(scene, "Failed", lt, {{0.5f, 0.5f}, {0, 330}, {900, 100}}, "LEVEL FAILED", 72,
                   Color(1, 0.62f, 0.55f, 1)),
              {{kLeft, 0.5f}, {0, 270}, {900, 100}});
    c.textHeaderTitle = &Text(scene, "Quote", lt, {{0.5f, 0.5f}, {0, 160}, {1000, 170}},
                              LoseLines()[0], 120, P::kWhite);
    landscape(*c.textHeaderTitle, {{kLeft, 0.5f}, {0, 100}, {1000, 170}});
    // How far the run got: the share of the road on a bar, and the best line so far.
    c.textLoseProgress = &Text(scene, "Progress", lt, {{0.5f, 0.5f}, {0, 20}, {900, 80}},
                               "0% OF THE ROAD", 60, P::kWhite);
    landscape(*c.textLoseProgress, {{kLeft, 0.5f}, {0, -40}, {900, 80}});
    Image& track = Panel(scene, "ProgressTrack", lt, {{0.5f, 0.5f}, {0, -50}, {720, 40}},
                         Color(0, 0, 0, 0.5f));
    landscape(track, {{kLeft, 0.5f}, {0, -110}, {720, 40}});
    GameObject& fill = Fill(scene, "Fill", &track.GetTransform());
    fill.AddComponent<Image>("bar", P::kOrange).raycastTarget = false;
    Slider& bar = track.GetGameObject().AddComponent<Slider>();
    bar.fillRect = fill.GetComponent<RectTransform>();
    bar.SetMaxValue(1);
    c.sliderLoseProgress = &bar;
    c.textLoseBest =
        &Text(scene, "Best", lt, {{0.5f, 0.5f}, {0, -120}, {900, 70}}, "", 52, P::kGold);
    landscape(*c.textLoseBest, {{kLeft, 0.5f}, {0, -180}, {900, 70}});
    ButtonParts retry =
        MakeButton(scene, "ButtonRetry", lt, {{0.5f, 0.5f}, {0, -300}, {640, 200}}, P::kOrange,
                   Icons::WithIcon(Icons::Id::Retry, "TRY AGAIN"), 90, 0, play);
    InLandscape(places, *retry.root, {{kRight, 0.5f}, {0, 80}, {640, 200}});
    c.textLoseTip = &Text(scene, "Tip", lt, {{0.5f, 0.5f}, {0, -480}, {960, 120}}, "", 46,
                          Color(1, 1, 1, 0.9f));
    landscape(*c.textLoseTip, {{kRight, 0.5f}, {0, -130}, {960, 120}});
    c.listTips = LoseTips();
    c.winPanelScreen = &win;
    c.losePanelScreen = &lose;
}

// A settings row: its icon and name on the left, the switch on the right with its
// state written inside the track, on the side the knob is not.
RectTransform& SettingsRow(Scene& scene, Transform* panel, const char* label,
                           SettingsToggle::Setting which, Icons::Id on, Icons::Id off) {
    ButtonParts row = MakeButton(scene, std::string("Toggle") + label, panel,
                                 {{0.5f, 1}, {0, 0}, {kSettingsRowWidth, 150}, {0.5f, 1}},
                                 Color(0.93f, 0.93f, 0.9f, 1), "", 0, 1, nullptr);
    Transform* rt = &row.face->GetTransform();
    TextLabel& icon = Text(scene, "Icon", rt, {{0, 0.5f}, {36, 0}, {90, 90}, {0, 0.5f}},
                           Icons::Icon(on, ""), 64, P::kInk, false);
    TextLabel& name =
        Text(scene, "Label", rt,
             {{0, 0.5f}, {kSettingsLabelLeft, 0}, {kSettingsLabelWidth, 90}, {0, 0.5f}}, label,
             kSettingsLabelSize, P::kInk, false);
    name.alignment = TextAlignment::Left;
    Image& track = Panel(scene, "Track", rt,
                         {{1, 0.5f}, {-36, 0}, {kSettingsTrackWidth, 100}, {1, 0.5f}}, P::kGreen);
    Transform* tt = &track.GetTransform();
    Image& knob = Panel(scene, "Knob", tt, {{0.5f, 0.5f}, {48, 0}, {84, 84}}, P::kWhite);
    TextLabel& state =
        Text(scene, "State", tt, {{0.5f, 0.5f}, {0, 0}, {100, 60}}, "ON", 40, P::kInk, false);
    auto& toggle = row.face->GetGameObject().AddComponent<SettingsToggle>();
    toggle.setting = which;
    toggle.button = row.button;
    toggle.imgTrack = &track;
    toggle.knob = knob.GetGameObject().GetComponent<RectTransform>();
    toggle.knobTravel = 48;
    toggle.textState = &state;
    toggle.stateTravel = 44;
    toggle.textIcon = &icon;
    toggle.iconOn = Icons::Icon(on, "");
    toggle.iconOff = Icons::Icon(off, "");
    toggle.Refresh();  // its parts are set only now
    return *row.root->GetComponent<RectTransform>();
}

void BuildSettingsView(Scene& scene, Transform* canvas, UIManager& ui) {
    ScreenView& view = MakeView(scene, "ViewSettings", canvas);
    Transform* t = &view.GetTransform();
    Dim(scene, t);
    t = &SafeArea(scene, t).GetTransform();
    view.GetGameObject().AddComponent<ViewSettingsController>().BindView(view);
    ui.viewSettings = &view;
    Image& panel =
        Panel(scene, "Panel", t, {{0.5f, 0.5f}, {0, 0}, {kSettingsCardWidth, 900}}, P::kPanel);
    Transform* pt = &panel.GetTransform();
    Text(scene, "Title", pt, {{0.5f, 1}, {0, -110}, {600, 110}}, "SETTINGS", 84, P::kInk, false);
    auto& layout = panel.GetGameObject().AddComponent<SettingsPanelLayout>();
    layout.panel = panel.GetGameObject().GetComponent<RectTransform>();
    layout.rows.push_back(&SettingsRow(scene, pt, "MUSIC", SettingsToggle::Setting::Music,
                                       Icons::Id::Music, Icons::Id::Music));
    layout.rows.push_back(&SettingsRow(scene, pt, "SOUND", SettingsToggle::Setting::SoundFx,
                                       Icons::Id::SoundOn, Icons::Id::SoundOff));
    RectTransform& vibration =
        SettingsRow(scene, pt, "VIBRATION", SettingsToggle::Setting::Vibration,
                    Icons::Id::Vibration, Icons::Id::Vibration);
    layout.rows.push_back(&vibration);
    layout.vibrationRow = &vibration;
    layout.rows.push_back(&SettingsRow(scene, pt, "REDUCED MOTION",
                                       SettingsToggle::Setting::ReducedMotion, Icons::Id::Pause,
                                       Icons::Id::Pause));
    layout.Apply();
    Ref<UIManager> manager = &ui;
    Ref<ScreenView> self = &view;
    MakeButton(scene, "ButtonClose", pt, {{1, 1}, {30, 30}, {140, 140}, {1, 1}}, P::kRed,
               Icons::Icon(Icons::Id::Close, "X"), 72, 1, [manager, self] {
                   if (UIManager* m = manager.Get()) m->HideView(self.Get());
               });
}

void BuildPauseView(Scene& scene, Transform* canvas, UIManager& ui) {
    ScreenView& view = MakeView(scene, "ViewPause", canvas);
    Transform* t = &view.GetTransform();
    Dim(scene, t);
    t = &SafeArea(scene, t).GetTransform();
    auto& c = view.GetGameObject().AddComponent<ViewPauseController>();
    c.view = &view;
    Ref<ViewPauseController> ctl = &c;
    OrientationPlaces& places = Places(canvas);
    // Landscape: the title over one row of the three buttons, resume in the middle.
    InLandscape(
        places,
        Text(scene, "Paused", t, {{0.5f, 0.5f}, {0, 380}, {900, 170}}, "PAUSED", 140, P::kWhite)
            .GetGameObject(),
        {{0.5f, 0.5f}, {0, 230}, {900, 170}});
    ButtonParts resume =
        MakeButton(scene, "ButtonResume", t, {{0.5f, 0.5f}, {0, 60}, {640, 200}}, P::kGreen,
                   Icons::WithIcon(Icons::Id::Play, "RESUME"), 100, 0, [ctl] {
                       if (ViewPauseController* p = ctl.Get()) p->OnButtonResumeClick();
                   });
    InLandscape(places, *resume.root, {{0.5f, 0.5f}, {0, -70}, {600, 200}});
    ButtonParts exit = MakeButton(scene, "ButtonExit", t, {{0.5f, 0.5f}, {0, -200}, {520, 160}},
                                  P::kRed, Icons::WithIcon(Icons::Id::Home, "EXIT"), 80, 1, [ctl] {
                                      if (ViewPauseController* p = ctl.Get())
                                          p->OnButtonExitClick();
                                  });
    InLandscape(places, *exit.root, {{0.5f, 0.5f}, {-560, -70}, {480, 160}});
    Ref<UIManager> manager = &ui;
    ButtonParts settings =
        MakeButton(scene, "ButtonSettings", t, {{0.5f, 0.5f}, {0, -420}, {520, 160}},
                   Color(0.16f, 0.19f, 0.32f, 0.95f), Icons::WithIcon(Icons::Id::Gear, "SETTINGS"),
                   64, 1, [manager] {
                       if (UIManager* m = manager.Get()) m->ShowView(m->viewSettings.Get());
                   });
    InLandscape(places, *settings.root, {{0.5f, 0.5f}, {560, -70}, {480, 160}});
}

}  // namespace

void PrepareGameScene(ScenePreparation& preparation) {
    // The sounds are synthesised a clip at a time: a music track is the longest step.
    preparation.Add("sounds", [] {
        AudioClipLibrary& clips = AudioClips();
        if (!clips.Loaded()) clips.BeginLoad();
        return clips.LoadNext();
    });
    // The icons join the font's atlas now, so the frames of the boot scene draw their
    // fields and upload the grown atlas, not the game scene's first frame.
    preparation.Add("icons", [] {
        Icons::LoadIcons();
        return false;
    });
}

void BuildAudio(Scene& scene) {
    AudioClipLibrary& clips = AudioClips();
    AudioManager& audio = scene.CreateObject("AudioManager").AddComponent<AudioManager>();
    audio.Track_Menu_BackgroundMusic = clips.Get("Track_Menu_BackgroundMusic");
    audio.Track_InGame_Run_Normal = clips.Get("Track_InGame_Run_Normal");
    audio.Track_InGame_Paused = clips.Get("Track_InGame_Paused");
    audio.Track_InGame_Finished = clips.Get("Track_InGame_Finished");
    audio.Sfx_Menu_Button_OnClick_Main_1 = clips.Get("Sfx_Menu_Button_OnClick_Main_1");
    audio.Sfx_Menu_Button_OnClick_Standard_1 = clips.Get("Sfx_Menu_Button_OnClick_Standard_1");
    audio.Sfx_Hit_01 = clips.Get("Sfx_Hit_01");
    audio.Sfx_Ingame_Player_Died = clips.Get("Sfx_Ingame_Player_Died");
    audio.Sfx_Menu_Coins_Collected = clips.Get("Sfx_Menu_Coins_Collected");
    audio.Sfx_InGame_Grabbed_Coin = clips.Get("Sfx_InGame_Grabbed_Coin");
}

void BuildViews(Scene& scene) {
    Icons::LoadIcons();
    scene.CreateObject("LeaderBoardJSONParse").AddComponent<LeaderBoardJSONParse>();
    GameObject& canvasObject = scene.CreateObject("UI");
    canvasObject.AddComponent<Canvas>().sortOrder = 10;
    canvasObject.AddComponent<FitCanvasToScreen>();
    OrientationPlaces& places = canvasObject.AddComponent<OrientationPlaces>();
    Transform* canvas = &canvasObject.GetTransform();
    UIManager& ui = canvasObject.AddComponent<UIManager>();

    // Later views draw on top: play, main, finish, pause, settings, loading.
    BuildPlayView(scene, canvas, ui);
    BuildMainView(scene, canvas, ui);
    BuildFinishView(scene, canvas, ui);
    BuildPauseView(scene, canvas, ui);
    BuildSettingsView(scene, canvas, ui);
    BuildLoadingView(scene, canvas, ui);

    // Over every view: a line while progress is not being saved, just under the top
    // row's buttons and wallet in portrait; under the wallet in landscape, where the
    // top row's middle holds the level row before a run and the hint stands left of
    // the character.
    Transform* safe = &SafeArea(scene, canvas).GetTransform();
    GameObject& watch = Node(scene, "SaveNotice", safe, {{0.5f, 1}, {0, -250}, {860, 76}});
    InLandscape(places, watch, {{1, 1}, {-40, -200}, {860, 76}, {1, 1}});
    Image& pill = Panel(scene, "SaveNoticePill", &watch.GetTransform(),
                        {{0.5f, 0.5f}, {0, 0}, {860, 76}}, Color(0.55f, 0.08f, 0.08f, 0.92f));
    pill.raycastTarget = false;
    Text(scene, "Text", &pill.GetTransform(), {{0.5f, 0.5f}, {0, 2}, {820, 60}},
         SaveNotice::strText, 40, P::kWhite, false);
    pill.GetGameObject().SetActive(false);
    watch.AddComponent<SaveNotice>().notice = &pill.GetGameObject();

    // Space and Enter press the main button of the view in front, front-most first.
    auto& keys = canvasObject.AddComponent<KeyboardControls>();
    keys.playView = ui.viewPlay;
    auto button = [&scene](const char* name) -> Button* {
        GameObject* o = scene.Find(name);
        return o ? o->GetComponentInChildren<Button>() : nullptr;
    };
    GameObject* pause = scene.Find("ViewPause");
    ScreenView* pauseView = pause ? pause->GetComponent<ScreenView>() : nullptr;
    keys.mainButtons = {{ui.viewSettings, button("ButtonClose")},
                        {pauseView, button("ButtonResume")},
                        {ui.viewFinish, button("ButtonNext")},
                        {ui.viewFinish, button("ButtonRetry")},
                        {ui.viewMain, button("ButtonPlay")}};
}

}  // namespace Tavrik
