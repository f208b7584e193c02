#pragma once
// Scene nodes around document objects. Wrap holds what every platform shares: its own master
// (slave references to a node read empty once it is gone), its scene, its kind (0 no object,
// 3 a document object, 4 a generic mesh object), its edit buffer and the tree algorithms; the
// platform's scene graph is reached through the virtual operations. LwWrap is the host's form:
// one object, a fixed world frame with Y and Z exchanged, no parent and no children.

#include "cells/HCell.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/SMaster.h"
#include "foundation/containers/SObject.h"
#include "foundation/text/DynamicString.h"
#include "math/BBox.h"
#include "math/CSys.h"

class Elements;
class GObj;
class KelboObj;
class QuadElem;
class Scene;
class Viewport;
class Wrap;

// The edit buffer of a node: the down coordinate system, deferred input elements, a held object,
// the object a utility edits and a snap copy of the node's geometry. No class key of its own.
class WrapBuff : public HCell {
 public:
  Wrap* node;
  SObject<CSys<double> > downCs;
  SObject<QuadElem> elemIn;
  SObject<GObj> held;
  SSlave<GObj> editObj;
  SObject<GObj> snapCopy;

  explicit WrapBuff(Wrap& node);
  ~WrapBuff() override;

  // The node's object when it builds and its own build wrote last; else empty.
  SSlave<GObj> SnapGObjSrc() const;
  SSlave<GObj> SnapGObjDefer() const;
  SSlave<GObj> SnapGObjBuff() const;
  // The object a utility edits when it is kept for the flags; none is kept in this host.
  SSlave<GObj> EditObjDefer(uint32_t flags) const;
  // Releases the previous edit object and reads a fresh one, by the allocation flags, from the
  // node's input elements (the deferred ones, else its object's store); empty when there is
  // nothing to edit.
  SSlave<GObj> BeginEditByUtil(uint32_t flags);
  QuadElem* ElemInDefer() const { return elemIn.object; }
  // Frees the deferred elements, the held object, the snap copy and the down system.
  void ResetWrapBuff();
  void EndEditByGObj();
  void EndEditByUtil() {}
  // The down system becomes a copy of cs.
  void SetDownCSys(const CSys<double>& cs);
  // Whether the buffer holds anything of an edit.
  bool IsActive() const { return downCs.object || elemIn.object || held.object || snapCopy.object; }
  // Only while "WrapSnapBuff" is on: the snap source in style 2 and the snap copy in style 5.
  void Draw(Viewport& viewport);
};

class Wrap {
 public:
  // Kinds of node; kind 4 holds the generic mesh object (KelboObj).
  enum { KIND_NONE = 0, KIND_GOBJ = 3, KIND_KELBO = 4 };

  SMaster<Wrap> self;
  Scene* scene;  // not owned
  int kind = -1;
  WrapBuff buff;

  Wrap(Scene& scene, SSlave<GObj> object);
  Wrap(const Wrap&) = delete;
  Wrap& operator=(const Wrap&) = delete;
  virtual ~Wrap();

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<Wrap>* ThisSMC() const { return &self; }
  virtual const SSlave<Wrap>* ThisSLC() const { return &self; }
  virtual SMaster<Wrap>* ThisSM() { return &self; }
  virtual SSlave<Wrap>* ThisSL() { return &self; }

  virtual SSlave<Wrap> ClonePlatfNode(int) { return SSlave<Wrap>(); }
  // A new node of the platform's form, of kind 4 around a new generic object that the node
  // owns, handed to the scene (list growth step); empty where the platform makes no nodes.
  virtual SSlave<Wrap> NewKelboNode(int step) { return SSlave<Wrap>(); }
  virtual void DirtyPlatfObj() {}
  virtual bool IsValid() const = 0;
  virtual bool IsGObj() const = 0;
  virtual bool IsParent() const = 0;
  virtual bool IsEqual(Wrap& other) const = 0;
  virtual bool IsHidden() const = 0;
  virtual void SetNodeName(const DynamicString<char>& name) = 0;
  virtual CSys<double> GetPlatfObjCSys() const = 0;
  virtual void SetPlatfObjCSys(const CSys<double>& cs, bool) = 0;
  virtual void CopyMaterials(Wrap& other) = 0;
  virtual void SelectNodeInScene() = 0;
  // Tells the undo recorder that this node and the child change; false unless both are valid.
  virtual bool AttachChild(Wrap& child);
  // Tells the undo recorder that this node and its parent change; false without a parent.
  virtual bool DetachFromParent();
  virtual bool ImportPlatfMeshFromElemOut(Elements& store);
  virtual void ExportPlatfMeshToElemIn(Elements& store) = 0;
  virtual void ExportPlatfMeshToElemIn(KelboObj& object) = 0;
  virtual DynamicString<char> Name() const = 0;
  virtual SSlave<Wrap> ParentSL() const { return SSlave<Wrap>(); }
  // Appends references to the node's children.
  virtual void ChildrenSL(Container<SSlave<Wrap> >& out) const {}
  virtual BBox<double> BoxWorld(const CSys<double>* cs) const = 0;
  virtual const GObj* GObjC() const = 0;
  virtual GObj* GObjP() = 0;
  virtual GObj* GObjM() = 0;

  bool IsDocNode() const { return kind == KIND_GOBJ || kind == KIND_KELBO; }

  // Tells the undo recorder that the node goes; the platform removes it. False for an empty
  // reference or an invalid node.
  static bool DeleteNode(SSlave<Wrap> node);
  // The frame of every node: the identity.
  static CSys<double> CalcWrapCSys();
  // The parent's geometry as volumes of out (flags 0x18); false without a parent or for an
  // unknown source.
  bool CalcParent_nvol(GObj& out, bool, int transf, int from);
  // The parent's mesh in this node's frame, with the parent's box diagonal / 10000 as tolerance.
  void CalcParentGObjCs_npol(SObject<GObj>& out, bool, double& tolerance);
  // The nodes to rebuild: builders and modifiers of nodes, the building parents of modifiers and
  // the children of builders; no node twice in a list (by identity).
  static void CalcIncidBuildModif(Container<SSlave<Wrap> >& build, Container<SSlave<Wrap> >& modif,
                                  Container<SSlave<Wrap> >& nodes);
  // Puts node in the place of old, keeping the coordinate systems of the nodes moved.
  static void Reconnect(Wrap& node, Wrap& old);

  // ---- collapsing nodes ----
  // Turns the nodes with their modifiers into generic objects holding the built mesh: generic
  // objects of the rebuild set are rebuilt in place from their store's output, other nodes of
  // it and the non-document nodes are cloned into new generic-object nodes; the last clone is
  // selected. Kind-0 nodes are skipped.
  static void CollapseToKelbo(Container<SSlave<Wrap> >& nodes);
  // Turns the first node of the rebuild set into a platform mesh (ClonePlatfMesh).
  static void ConvertToMesh(Container<SSlave<Wrap> >& nodes);
  // Visits the parentless document nodes; removing modifiers is not defined, so nothing changes.
  static void CleanupModifiers(Container<SSlave<Wrap> >& nodes);
  // The node's generic object rebuilt from its store's input, its tags then holding the mesh.
  void AllocKelboObjMeshFromInElem();
  // A new node of kind 4 named after this one, holding this node's built mesh (exported by the
  // platform into its object); empty when the platform makes no node.
  SSlave<Wrap> CloneKelboObj(int step);
  // This node as a platform mesh. This host keeps meshes itself and has no mesh node to make:
  // empty, nothing changed.
  SSlave<Wrap> ClonePlatfMesh(int step);
};

class LwWrap : public Wrap {
 public:
  CSys<double> worldCs{Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 0)};
  SSlave<GObj> object;

  // The host node: no object.
  explicit LwWrap(Scene& scene);
  LwWrap(Scene& scene, GObj& object);
  ~LwWrap() override;

  bool IsValid() const override;
  bool IsGObj() const override { return false; }
  bool IsParent() const override { return false; }
  bool IsEqual(Wrap&) const override { return false; }
  bool IsHidden() const override { return false; }
  void SetNodeName(const DynamicString<char>&) override {}
  CSys<double> GetPlatfObjCSys() const override { return worldCs; }
  void SetPlatfObjCSys(const CSys<double>&, bool) override {}
  void CopyMaterials(Wrap&) override {}
  void SelectNodeInScene() override {}
  bool AttachChild(Wrap&) override { return false; }
  bool DetachFromParent() override { return false; }
  void ExportPlatfMeshToElemIn(Elements&) override {}
  void ExportPlatfMeshToElemIn(KelboObj&) override {}
  DynamicString<char> Name() const override { return DynamicString<char>(); }
  BBox<double> BoxWorld(const CSys<double>*) const override { return BBox<double>(); }
  const GObj* GObjC() const override;
  GObj* GObjP() override;
  GObj* GObjM() override;
};
