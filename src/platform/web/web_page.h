// The browser build's ties to its page: saved preferences on an IndexedDB-backed folder, the
// engine log on the browser console, and notices the page shows over the game.
#pragma once
#include <memory>
#include <string>

#include "engine/core/log.h"

namespace engine::web {

// Where the page's downloaded data (rooms, pictures, sounds, fonts) is unpacked.
inline constexpr const char* kDataDir = "/data";
// The folder the preferences file lives in; its contents are kept in IndexedDB.
inline constexpr const char* kSaveDir = "/save";

enum class StorageState { Loading, Ready, Refused };

// Mounts the save folder and starts reading it back from IndexedDB (the browser answers later).
void StartLoadingStorage();
StorageState Storage();
// Why IndexedDB was refused, once Storage() says so.
std::string StorageRefusal();
// Logs, as warnings, each damaged record that loading the save folder set aside.
void LogStorageNotes();

// Starts writing the save folder to IndexedDB; Persisting() is true until the browser has it.
void Persist();
bool Persisting();

// A line the page shows over the game (an error the player should know of); kind is "error",
// "warning" or "info".
void Notice(const std::string& kind, const std::string& text);
// Tells the page the game cannot start, with the reason; the page shows it instead of the game.
void Failed(const std::string& text);
// Tells the page that the game drew its first frame, or ended.
void FirstFrameDrawn();
void GameEnded();

// Hands the frame loop to the browser, which calls `frame` once per display frame from then on;
// does not return to the caller. StopFrames() ends the calls.
void RunFrames(void (*frame)(void*), void* arg);
void StopFrames();
// Whether the browser's `prefers-reduced-motion` media query asks for less motion.
bool PrefersReducedMotion();
// The canvas's width in CSS pixels (the page's unit), 0 when there is no canvas.
double CanvasCssWidth();
// The device's own pixels per CSS pixel, and the ratio the canvas is drawn at from now on (at
// most the device's): the canvas is sized again at once.
double DevicePixelRatio();
void DrawAtPixelRatio(double ratio);

// Engine log lines on the browser console: info as log, warnings as warn, errors as error.
class ConsoleLogSink : public LogSink {
 public:
  void Write(const LogLine& line) override;
};

}  // namespace engine::web
