// The page side of the browser build. The JavaScript here talks to objects the page may or may not
// have defined (window.tidyRoomsPage); without them the calls do nothing.
#include "platform/web/web_page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>

// web/library_tidyrooms.js: brings in the JavaScript helpers SDL needs.
extern "C" void tr_js_bring_in_sdl_helpers();

namespace engine::web {

namespace {

StorageState gStorage = StorageState::Loading;
bool gPersisting = false;
bool gPersistAgain = false;

// clang-format off
EM_JS(void, tr_js_mount_storage, (const char* dir), {
  var path = UTF8ToString(dir);
  var done = false;
  function finish(ok, why) {
    if (done) return;
    done = true;
    Module.trStorageError = why || "";
    Module._tr_storage_ready(ok ? 1 : 0);
  }
  try {
    if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('this browser offers no IndexedDB');
    FS.mkdir(path);
    FS.mount(IDBFS, {}, path);
  } catch (e) {
    finish(false, String(e && e.message || e));
    return;
  }
  // A browser that never answers is treated as one that refused.
  setTimeout(function() { finish(false, 'IndexedDB did not answer'); }, 8000);
  FS.syncfs(true, function(err) { finish(!err, err ? String(err && err.message || err) : ""); });
});

EM_JS(char*, tr_js_storage_error, (), {
  var s = Module.trStorageError || 'unknown reason';
  var n = lengthBytesUTF8(s) + 1;
  var p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});

EM_JS(void, tr_js_persist, (), {
  FS.syncfs(false, function(err) { Module._tr_storage_persisted(err ? 0 : 1); });
});

// The device's ratio as the browser has it, kept apart from the one the canvas is drawn at, which
// SDL reads (through window.devicePixelRatio) whenever it sizes the canvas.
EM_JS(double, tr_js_device_pixel_ratio, (), {
  if (!Module.trDeviceRatio) {
    var own = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio') || Object.getOwnPropertyDescriptor(Window.prototype, 'devicePixelRatio');
    Module.trDeviceRatio = own && own.get ? function() { return own.get.call(window) || 1; } : function() { return 1; };
  }
  return Module.trDeviceRatio();
});
EM_JS(void, tr_js_draw_at_pixel_ratio, (double ratio), {
  var device = Module.trDeviceRatio;
  Object.defineProperty(window, 'devicePixelRatio', { configurable: true, get: function() { return Math.min(device(), ratio); } });
  window.dispatchEvent(new Event('resize'));
});

EM_JS(void, tr_js_notice, (const char* kind, const char* text), {
  var page = typeof window !== 'undefined' ? window.tidyRoomsPage : undefined;
  if (page && page.notice) page.notice(UTF8ToString(kind), UTF8ToString(text));
});

EM_JS(void, tr_js_page_event, (const char* name), {
  var page = typeof window !== 'undefined' ? window.tidyRoomsPage : undefined;
  var n = UTF8ToString(name);
  if (page && typeof page[n] === 'function') page[n]();
});

EM_JS(void, tr_js_console, (int level, const char* text), {
  var s = UTF8ToString(text);
  if (level == 2) console.error(s);
  else if (level == 1) console.warn(s);
  else console.log(s);
});
// clang-format on

}  // namespace

void StartLoadingStorage() {
  tr_js_bring_in_sdl_helpers();
  gStorage = StorageState::Loading;
  tr_js_mount_storage(kSaveDir);
}

StorageState Storage() { return gStorage; }

std::string StorageRefusal() {
  char* s = tr_js_storage_error();
  std::string out = s ? s : "";
  std::free(s);
  return out;
}

void Persist() {
  if (gStorage != StorageState::Ready) return;
  // One copy at a time: a write during a copy is copied once that one is done.
  if (gPersisting) {
    gPersistAgain = true;
    return;
  }
  gPersisting = true;
  tr_js_persist();
}

bool Persisting() { return gPersisting; }

void RunFrames(void (*frame)(void*), void* arg) {
  // 0: at the display's own rate; 1: unwinds instead of returning, as the browser now owns the loop.
  emscripten_set_main_loop_arg(frame, arg, 0, 1);
}

void StopFrames() { emscripten_cancel_main_loop(); }

double CanvasCssWidth() {
  double w = 0, h = 0;
  if (emscripten_get_element_css_size("#canvas", &w, &h) != EMSCRIPTEN_RESULT_SUCCESS) return 0;
  return w;
}

double DevicePixelRatio() { return tr_js_device_pixel_ratio(); }
void DrawAtPixelRatio(double ratio) {
  tr_js_device_pixel_ratio();
  tr_js_draw_at_pixel_ratio(ratio);
}

void Notice(const std::string& kind, const std::string& text) { tr_js_notice(kind.c_str(), text.c_str()); }
void Failed(const std::string& text) { tr_js_notice("fatal", text.c_str()); }
void FirstFrameDrawn() { tr_js_page_event("firstFrame"); }
void GameEnded() { tr_js_page_event("ended"); }

void ConsoleLogSink::Write(const LogLine& line) {
  int level = line.level == LogLevel::Error ? 2 : line.level == LogLevel::Warning ? 1 : 0;
  tr_js_console(level, StripMarkup(line.text).c_str());
}

}  // namespace engine::web

extern "C" {
EMSCRIPTEN_KEEPALIVE void tr_storage_ready(int ok) {
  engine::web::gStorage = ok ? engine::web::StorageState::Ready : engine::web::StorageState::Refused;
}

EMSCRIPTEN_KEEPALIVE void tr_storage_persisted(int ok) {
  engine::web::gPersisting = false;
  if (!ok) engine::Log::Error("Preferences could not be written to the browser's storage");
  if (engine::web::gPersistAgain) {
    engine::web::gPersistAgain = false;
    engine::web::Persist();
  }
}
}
