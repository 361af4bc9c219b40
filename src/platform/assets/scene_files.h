#pragma once
// The pictures and sounds a scene file shows and plays, found without making any
// of its objects: every string field naming a .png, .ogg or .wav file, in the scene
// and in the template files it refers to (and theirs), each once. Loading a scene
// loads the sounds of every deck it names, but the renderer decodes only pictures
// that are drawn: those of decks (the resource folder) and of their cards show
// only once a deck is opened, and are not listed.
// Code finds the resource folder's templates, and the user's own decks, by plain
// name (the category board lists them all), so no scene file names them; their
// sounds are listed apart, after the scene's own, each not already among those.
// What is not readable is left out; loading the scene reports it as usual.
#include <string>
#include <vector>

namespace kc {

class Assets;

struct SceneFiles {
  std::vector<std::string> pictures;
  std::vector<std::string> sounds;
  std::vector<std::string> resourceSounds;  // of the resource folder's templates and the own decks
};

SceneFiles FilesOfScene(const Assets& assets, const std::string& sceneName);

}  // namespace kc
