// The engine's demo scene.
#pragma once

namespace engine {
class Engine;
}

namespace scenes {
void RegisterDemoScene(engine::Engine& engine);
}
