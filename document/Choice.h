#pragma once
// Choice: the base cell of everything a user edits in a scene (document objects and utilities).
// Its one tag "SetSuggest" holds where the choice stands in picking a parent (0 idle, 1 pick
// requested, 2 a press of ordinary work, 3 a press while picking); its virtual row answers the
// scene and the focus about its tool, captions and accepted parents, by default "no" or by
// forwarding to the tool. Choice_SetSuggest is the message that starts picking a parent.

#include "cells/HCell.h"
#include "document/DocOpt.h"
#include "math/BBox.h"

class BTool;
class Scene;
class Viewport;
class Wrap;

class Choice : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x3a9e34b7ae983b10ull;  // "Choice"
  enum { TAG_SET_SUGGEST = 0 };
  // The legacy "ParentName" of data up to this version is read and dropped.
  static constexpr double PARENT_NAME_VERSION = 5.5;

  Choice();
  ~Choice() override;

  SSlave<Cell> Processing(const Cell& message) override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  void AllocTags() override;
  void DefaultTags() override;
  void AllocLegacyTag(int entry, SObject<LegacyTag>& holder) override;
  int LegacyTagFindByVerName(double version, const char* name, double maxDelta) override;
  int LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key, double maxDelta) override;
  static unsigned long long BaseCellSKeyStat();

  virtual void Reset();
  virtual void ResetDrawBuff() {}
  virtual ec_Suggest CalcSuggestSelMethod() { return ec_Suggest(0); }
  virtual bool CalcVptBox(BBox2D<double>& box, const Viewport& viewport) { return false; }
  virtual bool IsTool() const { return false; }
  // A parent must be linked before the choice can be made.
  virtual bool IsSuggestNecessary() const { return false; }
  // The base accepts no parent: true only for an empty reference or a node that is gone.
  virtual bool IsSuggestValid(SSlave<Wrap>& candidate);
  // The scene's current event handed to the tool by its kind; 0 without a tool.
  virtual int Mouse(Scene& scene);
  virtual void Draw(Viewport& viewport, Scene& scene);
  virtual const char* StartNote() const { return nullptr; }
  virtual const char* SuggestNoteA() const { return "Parent Object must be linked!"; }
  virtual const char* SuggestNoteB() const { return nullptr; }
  virtual const BTool* Tool() const { return nullptr; }
  virtual BTool* ToolM() { return nullptr; }
  virtual HCell* PanelM() { return nullptr; }

  // "SetSuggest" to 0, marked dirty.
  void SetSuggestDefault();
  // The "SetSuggest" value; 0 when the tag is missing.
  int SetSuggest() const;
  // Sets "SetSuggest"; marks the tag dirty when asked.
  void SetSuggestValue(int value, bool dirty);
  // Whether the choice's tool is a T, by its class key and its ancestors in the class table.
  template <class T>
  bool IsToolCast() const;

 protected:
  // A choice without tags: copies that take no tags.
  struct NoTags {};
  explicit Choice(NoTags) {}
};

// The message that starts picking a parent.
class Choice_SetSuggest : public Cell {
 public:
  static constexpr unsigned long long SKEY = 0x7ed2014b0409257aull;  // "Choice_SetSuggest"
  ~Choice_SetSuggest() override;
  unsigned long long BaseCellSKey() const override;
  unsigned long long CellSKey() const override;
  const char* CellName() const override;
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat();
};

class CsTool;
class EditTool;
extern template bool Choice::IsToolCast<CsTool>() const;
extern template bool Choice::IsToolCast<EditTool>() const;
