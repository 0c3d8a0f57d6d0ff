// The web host: calls into the page's host object, and the page's reward answers back.
#include "platform/web/web_host.h"

#include <emscripten.h>

#include "engine/core/log.h"

namespace engine {

namespace {

WebHost* gCurrent = nullptr;

// 1 when the page's host object had the method and it returned; otherwise 0 with the reason in `error`.
// clang-format off
EM_JS(int, tr_call_page_host, (const char* method, char* error, int errorSize), {
  var name = UTF8ToString(method);
  var host = typeof window !== 'undefined' ? window.tidyRoomsHost : undefined;
  try {
    if (!host || typeof host[name] !== 'function') {
      stringToUTF8('the page has no host method ' + name, error, errorSize);
      return 0;
    }
    host[name]();
    return 1;
  } catch (e) {
    stringToUTF8('the page host method ' + name + ' failed: ' + e, error, errorSize);
    return 0;
  }
});
// clang-format on

}  // namespace

WebHost::WebHost() { gCurrent = this; }

WebHost::~WebHost() {
  if (gCurrent == this) gCurrent = nullptr;
}

WebHost* WebHost::Current() { return gCurrent; }

bool WebHost::Call(const std::string& method, std::string* error) {
  calls_.push_back(method);
  char reason[256] = {};
  if (tr_call_page_host(method.c_str(), reason, static_cast<int>(sizeof reason)) != 0) return true;
  if (error) *error = reason;
  return false;
}

}  // namespace engine

// The page's answers. Each returns 1 when a web host took it, 0 when there is none yet.
extern "C" {
EMSCRIPTEN_KEEPALIVE int tr_grant_hint() {
  engine::WebHost* host = engine::WebHost::Current();
  if (!host) return 0;
  host->Grant(engine::host_names::kAddHintCallback);
  return 1;
}

EMSCRIPTEN_KEEPALIVE int tr_grant_time() {
  engine::WebHost* host = engine::WebHost::Current();
  if (!host) return 0;
  host->Grant(engine::host_names::kAddTimeCallback);
  return 1;
}
}
