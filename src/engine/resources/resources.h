// Resources by path: templates (scene objects built on demand), sprites and audio clips. A missing
// resource is reported once, with its path, and the caller gets nothing. A group of them can be
// registered on demand: registered when one of its paths is first asked for.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/render/sprite.h"

namespace engine {

class Engine;
class SceneObject;

class Resources {
 public:
  // Builds the template's objects under `parent` (or at the scene root) and returns the top one.
  using TemplateBuilder = std::function<SceneObject*(Engine&, SceneObject* parent)>;

  // What is registered (or taken away) for a path replaces what its group on demand would give.
  void RegisterTemplate(std::string path, TemplateBuilder builder) {
    Materialise(path);
    templates_[std::move(path)] = std::move(builder);
  }
  bool HasTemplate(std::string_view path) const {
    Materialise(path);
    return templates_.find(path) != templates_.end();
  }
  // Takes a template away: content without it (a test's).
  void RemoveTemplate(std::string_view path) {
    Materialise(path);
    if (auto it = templates_.find(path); it != templates_.end()) templates_.erase(it);
  }
  const TemplateBuilder* FindTemplate(std::string_view path) const;

  void RegisterSprite(std::string path, SpritePtr sprite) {
    Materialise(path);
    sprites_[std::move(path)] = std::move(sprite);
  }
  bool HasSprite(std::string_view path) const {
    Materialise(path);
    return sprites_.find(path) != sprites_.end();
  }
  SpritePtr LoadSprite(std::string_view path) const;

  // `load` registers the templates and sprites whose paths begin with one of `prefixes`; it runs
  // once, when the first of them (or the list of every template) is asked for.
  using GroupLoader = std::function<void(Resources&)>;
  void RegisterOnDemand(std::vector<std::string> prefixes, GroupLoader load);

  void RegisterClip(std::string path, AudioClipPtr clip) { clips_[std::move(path)] = std::move(clip); }
  AudioClipPtr LoadClip(std::string_view path) const;

  size_t TemplateCount() const {
    MaterialiseAll();
    return templates_.size();
  }
  std::vector<std::string> TemplatePaths() const;

  // Logs "what 'path' is missing" once per path.
  void ReportMissing(std::string_view what, std::string_view path) const;

 private:
  // Runs the groups that `path` belongs to, or every group. Registering on demand does not change
  // what the resources hold, only when it is made, so the lookups stay const.
  void Materialise(std::string_view path) const;
  void MaterialiseAll() const;
  void Run(std::vector<GroupLoader>& loads) const;

  struct OnDemand {
    std::vector<std::string> prefixes;
    GroupLoader load;
  };
  mutable std::vector<OnDemand> onDemand_;
  mutable std::map<std::string, TemplateBuilder, std::less<>> templates_;
  mutable std::map<std::string, SpritePtr, std::less<>> sprites_;
  std::map<std::string, AudioClipPtr, std::less<>> clips_;
  mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace engine
