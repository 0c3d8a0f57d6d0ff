// Resource lookup by path.
#include "engine/resources/resources.h"

#include "engine/core/log.h"

namespace engine {

const Resources::TemplateBuilder* Resources::FindTemplate(std::string_view path) const {
  auto it = templates_.find(path);
  if (it == templates_.end()) {
    ReportMissing("template", path);
    return nullptr;
  }
  return &it->second;
}

SpritePtr Resources::LoadSprite(std::string_view path) const {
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
  std::vector<std::string> out;
  for (const auto& [k, v] : templates_) out.push_back(k);
  return out;
}

void Resources::ReportMissing(std::string_view what, std::string_view path) const {
  if (reported_.insert(std::string(what) + ":" + std::string(path)).second)
    Log::Error("Missing " + std::string(what) + " '" + std::string(path) + "'");
}

}  // namespace engine
