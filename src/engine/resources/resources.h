// Resources by path: templates (scene objects built on demand), sprites and audio clips. A missing
// resource is reported once, with its path, and the caller gets nothing.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/render/sprite.h"

namespace engine {

class Engine;
class SceneObject;

class Resources {
 public:
  // Builds the template's objects under `parent` (or at the scene root) and returns the top one.
  using TemplateBuilder = std::function<SceneObject*(Engine&, SceneObject* parent)>;

  void RegisterTemplate(std::string path, TemplateBuilder builder) { templates_[std::move(path)] = std::move(builder); }
  bool HasTemplate(std::string_view path) const { return templates_.find(path) != templates_.end(); }
  // Takes a template away: content without it (a test's).
  void RemoveTemplate(std::string_view path) {
    if (auto it = templates_.find(path); it != templates_.end()) templates_.erase(it);
  }
  const TemplateBuilder* FindTemplate(std::string_view path) const;

  void RegisterSprite(std::string path, SpritePtr sprite) { sprites_[std::move(path)] = std::move(sprite); }
  bool HasSprite(std::string_view path) const { return sprites_.find(path) != sprites_.end(); }
  SpritePtr LoadSprite(std::string_view path) const;

  void RegisterClip(std::string path, AudioClipPtr clip) { clips_[std::move(path)] = std::move(clip); }
  AudioClipPtr LoadClip(std::string_view path) const;

  size_t TemplateCount() const { return templates_.size(); }
  std::vector<std::string> TemplatePaths() const;

  // Logs "what 'path' is missing" once per path.
  void ReportMissing(std::string_view what, std::string_view path) const;

 private:
  std::map<std::string, TemplateBuilder, std::less<>> templates_;
  std::map<std::string, SpritePtr, std::less<>> sprites_;
  std::map<std::string, AudioClipPtr, std::less<>> clips_;
  mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace engine
