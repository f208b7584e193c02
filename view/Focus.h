#pragma once
// The focus of the scene's active choice: the choice, how its parent is found and the node
// suggested as its parent, climbed until the choice accepts it; it draws the hint at the mouse.

#include "document/DocOpt.h"
#include "foundation/containers/SMaster.h"
#include "foundation/containers/SObject.h"

class Choice;
class Scene;
class Viewport;
class Wrap;

// 0 the prototype's suggestion (document objects), 1 the choice's suggestion, 2 the parent of the
// choice's own node, 3 none (whether the scene has a selection).
using e_FocusMode = int;

class Focus {
 public:
  unsigned long long key;
  SObject<Choice> proto;  // made from key by the class table; empty when it makes none
  SSlave<Choice> choice;
  e_FocusMode mode = 0;
  SSlave<Wrap> parent;

  explicit Focus(unsigned long long key);
  Focus(const Focus&) = delete;
  Focus& operator=(const Focus&) = delete;
  virtual ~Focus();

  bool Refresh(e_FocusMode m, SSlave<Choice> c, Scene& scene);
  // Method 1 the selected node, 2 the picked node, 0 the current one; then up the parents while
  // the choice rejects the node. Answers whether the choice accepts what remains.
  bool RefreshSuggest(const ec_Suggest& s, Choice& ch, Scene& scene);
  // False without an active choice; true for a choice that is not a tool, else whether its tool
  // is phased.
  bool IsChoicePhased() const;
  // Whether the active choice is alive and of class k or a class derived from it.
  bool IsChoiceInherited(unsigned long long k) const;
  // Frames the parent or the suggested parent with its name, lets the choice draw itself and
  // writes the hint 30 pixels above the mouse.
  void Draw(Viewport& viewport, Scene& scene);
};
