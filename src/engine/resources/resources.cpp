// Resource lookup by path.
#include "engine/resources/resources.h"

#include "engine/core/log.h"

namespace engine {

// Finds templates, sprites and clips by path. A group registered on demand is only stored with its
// prefixes; the template and sprite lookups call Materialise first, which takes the matching
// groups off the list and has Run let them fill the same maps the lookup then searches. A path
// still absent is reported and yields null.
void Resources::RegisterOnDemand(std::vector<std::string> prefixes, GroupLoader load) {
  onDemand_.push_back({std::move(prefixes), std::move(load)});
}

void Resources::Materialise(std::string_view path) const {
  if (onDemand_.empty()) return;
  // Loaders are collected here and run after the loop, because registering from inside one calls
  // Materialise again and could change onDemand_ under the iterator.
  std::vector<GroupLoader> loads;
  for (auto it = onDemand_.begin(); it != onDemand_.end();) {
    bool ours = false;
    for (const std::string& p : it->prefixes) ours = ours || path.substr(0, p.size()) == p;
    if (ours) {
      loads.push_back(std::move(it->load));
      it = onDemand_.erase(it);
    } else {
      ++it;
    }
  }
  Run(loads);
}

void Resources::MaterialiseAll() const {
  std::vector<GroupLoader> loads;
  for (OnDemand& d : onDemand_) loads.push_back(std::move(d.load));
  onDemand_.clear();
  Run(loads);
}

void Resources::Run(std::vector<GroupLoader>& loads) const {
  // Taken off the list first, so that what a group registers does not run it again. The object is
  // never const itself: only the lookups are.
  for (GroupLoader& load : loads) load(const_cast<Resources&>(*this));
}

const Resources::TemplateBuilder* Resources::FindTemplate(std::string_view path) const {
  Materialise(path);
  auto it = templates_.find(path);
  if (it == templates_.end()) {
    ReportMissing("template", path);
    return nullptr;
  }
  // Points into the map, so it holds only until this template is removed.
  return &it->second;
}

SpritePtr Resources::LoadSprite(std::string_view path) const {
  Materialise(path);
  auto it = sprites_.find(path);
  if (it == sprites_.end()) {
    ReportMissing("sprite", path);
    return nullptr;
  }
  return it->second;
}

AudioClipPtr Resources::LoadClip(std::string_view path) const {
  auto it = clips_.find(path);
  if (it == clips_.end()) {
    ReportMissing("audio clip", path);
    return nullptr;
  }
  return it->second;
}

std::vector<std::string> Resources::TemplatePaths() const {
  MaterialiseAll();
  std::vector<std::string> out;
  for (const auto& [k, v] : templates_) out.push_back(k);
  return out;
}

void Resources::ReportMissing(std::string_view what, std::string_view path) const {
  // The key includes the kind, so one path missing both as template and as sprite is logged twice,
  // once for each.
  if (reported_.insert(std::string(what) + ":" + std::string(path)).second)
    Log::Error("Missing " + std::string(what) + " '" + std::string(path) + "'");
}

}  // namespace engine
