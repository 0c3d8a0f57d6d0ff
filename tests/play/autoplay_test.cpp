#include "play/play_fixture.h"
namespace playtest {
TEST(AutoPlayProbe, Tutorial) {
  for (uint64_t seed = 1; seed <= 3; ++seed) {
    PlayWorld p({.room = 1, .seed = seed, .tutorial = true});
    p.Play(400);
    std::cout << "outcome " << static_cast<int>(p.player().outcome) << " t=" << p.Now() << " phase " << game::Tutorial::TutorialPhase
              << " refusals " << p.player().refusals << " errors " << p.ErrorLines().size() << "\n";
    int n = 0;
    for (auto& l : p.PlayerLines()) if (n++ < 8) std::cout << "  " << l << "\n";
    for (auto& l : p.ErrorLines()) std::cout << "  E " << l << "\n";
  }
}
TEST(AutoPlayProbe, Advance) {
  PlayWorld p({.room = 1, .seed = 5, .advance = true});
  p.Play(1000);
  std::cout << "outcome " << static_cast<int>(p.player().outcome) << " room " << p.player().room << " won " << p.player().roomsWon << " t=" << p.Now() << "\n";
  for (auto& l : p.PlayerLines()) if (l.find("room") != std::string::npos || l.find("press") != std::string::npos) std::cout << "  " << l << "\n";
  for (auto& l : p.ErrorLines()) std::cout << "  E " << l << "\n";
}
}
