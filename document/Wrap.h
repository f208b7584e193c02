#pragma once
// A node of the scene around one document object; element stores receive it when a build begins.

class Scene;

class Wrap {
 public:
  Scene* scene = nullptr;  // the scene the node belongs to; not owned

  Wrap() = default;
  explicit Wrap(Scene* s) : scene(s) {}
  Wrap(const Wrap&) = delete;
  Wrap& operator=(const Wrap&) = delete;
  virtual ~Wrap() = default;
};
