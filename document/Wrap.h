#pragma once
// A node of the scene around one document object; element stores receive it when a build begins.

#include "math/CSys.h"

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

// The host's form of a node: one object and a fixed world frame with Y and Z exchanged.
class LwWrap : public Wrap {
 public:
  CSys<double> worldCs{Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 0)};

  explicit LwWrap(Scene& s) : Wrap(&s) {}
};
