/*
 * Calls each helper pulse and compares the emphases and vibrations the haptics service recorded,
 * then checks start-up and an installed backend. The record is static state of the service, so
 * cases create a ServicesFixture before pulsing.
 */
#include <doctest/doctest.h>

#include <functional>
#include <memory>
#include <vector>

#include "game-flow/HapticsHelper.h"
#include "platform/GameObject.h"
#include "support/ServicesFixture.h"
#include "support/TestWorld.h"

using namespace Tavrik;
using Services::Haptics;
using Tavrik::Testing::ServicesFixture;
using Tavrik::Testing::TestWorld;

TEST_CASE("each pulse plays its emphases") {
    struct Row {
        const char* name;
        std::function<void()> pulse;
        std::vector<Services::HapticEmphasis> expect;
        int vibrations;
    };
    // LevelSuccess is the one pulse made of two emphases. VibrateHandheld goes through the
    // separate vibration counter, and the two continuous calls are expected to leave nothing at
    // all.
    const Row rows[] = {
        {"ShortLightPulse", HapticsHelper::ShortLightPulse, {{0.7f, 0.15f}}, 0},
        {"MidLightPulse", HapticsHelper::MidLightPulse, {{0.8f, 0.25f}}, 0},
        {"ShortStrongPulse", HapticsHelper::ShortStrongPulse, {{1.0f, 0.15f}}, 0},
        {"StrongPulse", HapticsHelper::StrongPulse, {{1.0f, 1.0f}}, 0},
        {"LevelFail", HapticsHelper::LevelFail, {{1.0f, 1.0f}}, 0},
        {"LevelSuccess", HapticsHelper::LevelSuccess, {{1.0f, 0.15f}, {1.0f, 0.15f}}, 0},
        {"CollectibleGrabbed", HapticsHelper::CollectibleGrabbed, {{0.7f, 0.15f}}, 0},
        {"VibrateHandheld", HapticsHelper::VibrateHandheld, {}, 1},
        {"StartContinuousHaptic", HapticsHelper::StartContinuousHaptic, {}, 0},
        {"StopContinous", HapticsHelper::StopContinous, {}, 0},
    };
    for (const Row& r : rows) {
        CAPTURE(r.name);
        // A fixture per row starts the record anew; otherwise the second row would find the
        // emphasis of the first.
        ServicesFixture f;
        r.pulse();
        const auto& got = Haptics::Recorded();
        // Stops the case on a wrong count, because the loop indexes both lists by the same
        // position.
        REQUIRE(got.size() == r.expect.size());
        for (size_t i = 0; i < got.size(); ++i) {
            CHECK(got[i].amplitude == doctest::Approx(r.expect[i].amplitude));
            CHECK(got[i].frequency == doctest::Approx(r.expect[i].frequency));
        }
        CHECK(Haptics::VibrateCount() == r.vibrations);
    }
}

TEST_CASE("the helper initialises the service on its first frame, once") {
    TestWorld w;
    ServicesFixture f;
    w.scene().CreateObject("Haptics").AddComponent<HapticsHelper>();
    // Attaching the component is not enough; the service is started by the first frame, and the
    // further frames must not start it again.
    CHECK(Haptics::InitializeCount() == 0);
    w.step(3);
    CHECK(Haptics::InitializeCount() == 1);
}

namespace {
// Counts through a pointer because the service takes ownership of the backend, so the test could
// not safely read a counter stored inside it.
struct CountingBackend : Services::HapticsBackend {
    int* emphases;
    explicit CountingBackend(int* n) : emphases(n) {}
    void Emphasis(float, float) override { ++*emphases; }
    void Vibrate() override {}
};
}  // namespace

TEST_CASE("an installed backend feels every pulse the record holds") {
    ServicesFixture f;
    int n = 0;
    Haptics::SetBackend(std::make_unique<CountingBackend>(&n));
    HapticsHelper::LevelSuccess();
    HapticsHelper::LevelFail();
    // Taken out while n is still alive, since the backend holds its address.
    Haptics::SetBackend(nullptr);
    // Two emphases from LevelSuccess and one from LevelFail.
    CHECK(n == 3);
    CHECK(Haptics::Recorded().size() == 3);
}
