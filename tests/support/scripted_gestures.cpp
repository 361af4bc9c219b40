/*
 * Turns a drag in the world into input script lines and plays such lines to an engine. DragLines
 * writes the text with viewport positions; ScriptedGestures parses it with the app's own parser,
 * attaches the resulting input to the engine and clears the engine's input source when destroyed.
 */
#include "support/scripted_gestures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <variant>

#include "app/input_script.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"

namespace kc::test {

namespace {

std::vector<app::ScriptEvent> Parsed(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  app::ScriptParseResult parsed = app::ParseInputScript(text, "gestures.txt");
  if (const auto* error = std::get_if<app::ScriptError>(&parsed)) {
    // This failure does not stop the test, which goes on with no events.
    ADD_FAILURE() << error->message;
    return {};
  }
  return std::get<std::vector<app::ScriptEvent>>(parsed);
}

}  // namespace

std::vector<std::string> DragLines(const Camera& camera, const Screen& screen, Vec3 from, Vec2 by, double now,
                                   double after) {
  const Vec2 start = camera.WorldToViewport(from);
  const auto line = [&](double at, const char* kind, float share) {
    char text[128];
    // Pixels become shares of the screen: 108 pixels on a width of 1080 move x by 0.1, with 0.05
    // of it at the first move.
    std::snprintf(text, sizeof text, "%.6f %s %.6f %.6f", now + after + at, kind,
                  start.x + share * by.x / static_cast<float>(screen.width),
                  start.y + share * by.y / static_cast<float>(screen.height));
    return std::string(text);
  };
  return {line(0, "down", 0), line(0.05, "move", 0.5f), line(0.1, "move", 1), line(0.15, "up", 1)};
}

ScriptedGestures::ScriptedGestures(Engine& engine, const std::vector<std::string>& lines)
    : engine_(engine), input_(Parsed(lines)) {
  input_.AttachTo(engine_, action_);
}

// The engine must outlive this object, as it is still used here.
ScriptedGestures::~ScriptedGestures() { engine_.SetInputSource(nullptr); }

}  // namespace kc::test
