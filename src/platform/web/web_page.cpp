// The page side of the browser build. The JavaScript here talks to objects the page may or may not
// have defined (window.tidyRoomsPage); without them the calls do nothing.
#include "platform/web/web_page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <string>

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

  // What is wrong with one record of the folder's store (nothing when nothing is). The folder is flat and
  // holds files, each with its time and its bytes, as the folder's copy to IndexedDB writes them.
  function damage(key, v) {
    if (typeof key !== 'string') return 'has a key that is not a file name';
    if (key === path) return "";  // the folder itself
    var name = key.slice(path.length + 1);
    if (key.indexOf(path + '/') !== 0 || !name || name === '.' || name === '..' || name.indexOf('/') >= 0)
      return 'is not a file of the save folder';
    if (!v || typeof v !== 'object') return 'is not a record';
    if (Object.prototype.toString.call(v.timestamp) !== '[object Date]' || isNaN(v.timestamp.getTime())) return 'has no valid time';
    if (typeof v.mode !== 'number') return 'says not what it is';
    if (FS.isDir(v.mode)) return 'is marked as a folder';
    if (!FS.isFile(v.mode)) return 'is neither a file nor a folder';
    if (!ArrayBuffer.isView(v.contents) && typeof v.contents !== 'string') return 'holds no contents';
    return "";
  }
  function bytesOf(v) {
    var c = v && typeof v === 'object' ? v.contents : undefined;
    if (ArrayBuffer.isView(c)) return new Uint8Array(c.buffer, c.byteOffset, c.byteLength).slice();
    if (c instanceof ArrayBuffer) return new Uint8Array(c.slice(0));
    if (typeof c === 'string') return new TextEncoder().encode(c);
    return new Uint8Array(0);
  }
  // Damaged records are set aside first, as a corrupt file is ("<name>.corrupt-N", a plain file of
  // whatever bytes they held): a folder that cannot be read back would otherwise turn saving off for
  // good. Only a browser that refuses the database fails here.
  function setAsideDamaged(then) {
    var answered = false;
    function answer(err) {
      if (!answered) {
        answered = true;
        then(err);
      }
    }
    IDBFS.getDB(path, function(err, db) {
      if (err) return answer(err);
      var tx, store;
      try {
        tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        store = tx.objectStore(IDBFS.DB_STORE_NAME);
      } catch (e) {
        return answer(e);
      }
      tx.oncomplete = function() { answer(null); };
      tx.onerror = function(e) {
        e.preventDefault();
        answer(tx.error || 'the browser refused to change its storage');
      };
      tx.onabort = function() { answer(tx.error || 'the browser refused to change its storage'); };
      var records = [], taken = {};
      store.openCursor().onsuccess = function(ev) {
        var cursor = ev.target.result;
        if (cursor) {
          records.push([cursor.primaryKey, cursor.value]);
          taken[String(cursor.primaryKey)] = true;
          cursor.continue();
          return;
        }
        records.forEach(function(r) {
          var why = damage(r[0], r[1]);
          if (!why) return;
          var base = typeof r[0] === 'string' ? r[0].split('/').pop() : "";
          if (!base || base === '.' || base === '..') base = 'record';
          var to, n = 1;
          do to = path + '/' + base + '.corrupt-' + n++; while (taken[to]);
          taken[to] = true;
          store.delete(r[0]);
          store.put({ timestamp: new Date(), mode: 33206, contents: bytesOf(r[1]) }, to);
          Module.trStorageNotes.push('Preferences: the record ' + JSON.stringify(String(r[0])) + " in the browser's storage " + why +
                                     '; set it aside as ' + JSON.stringify(to));
        });
      };
    });
  }
  Module.trStorageNotes = [];
  setAsideDamaged(function(err) {
    if (err) {
      finish(false, String(err && err.message || err));
      return;
    }
    FS.syncfs(true, function(err) { finish(!err, err ? String(err && err.message || err) : ""); });
  });
});

// The lines the storage's check left for the log, one a line.
EM_JS(char*, tr_js_storage_notes, (), {
  var s = (Module.trStorageNotes || []).join('\n');
  Module.trStorageNotes = [];
  var n = lengthBytesUTF8(s) + 1;
  var p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});

// The caller owns the returned buffer and must free it. Its size counts UTF-8 bytes plus the
// terminator: "é" takes 2 + 1 = 3.
EM_JS(char*, tr_js_storage_error, (), {
  var s = Module.trStorageError || 'unknown reason';
  var n = lengthBytesUTF8(s) + 1;
  var p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});

// With false, syncfs copies from memory to IndexedDB; the true used at mounting copies the other
// way.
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

EM_JS(int, tr_js_prefers_reduced_motion, (), {
  if (typeof window === 'undefined' || typeof window.matchMedia !== 'function') return 0;
  return window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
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
  // Set before mounting, because a failed mount calls tr_storage_ready(0) before
  // tr_js_mount_storage returns, and a later assignment would overwrite Refused.
  gStorage = StorageState::Loading;
  tr_js_mount_storage(kSaveDir);
}

StorageState Storage() { return gStorage; }

void LogStorageNotes() {
  char* s = tr_js_storage_notes();
  std::string notes = s ? s : "";
  std::free(s);
  for (size_t at = 0; at < notes.size();) {
    size_t end = notes.find('\n', at);
    if (end == std::string::npos) end = notes.size();
    if (end > at) Log::Warning(notes.substr(at, end - at));
    at = end + 1;
  }
}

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

// Statements after a call to this do not run, and `arg` must stay valid for as long as frames are
// delivered.
void RunFrames(void (*frame)(void*), void* arg) {
  // 0: at the display's own rate; 1: unwinds instead of returning, as the browser now owns the loop.
  emscripten_set_main_loop_arg(frame, arg, 0, 1);
}

void StopFrames() { emscripten_cancel_main_loop(); }

bool PrefersReducedMotion() { return tr_js_prefers_reduced_motion() != 0; }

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
// Uses the notice channel with a kind of its own, "fatal", by which the page can tell it from the
// others.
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
  engine::web::LogStorageNotes();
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
