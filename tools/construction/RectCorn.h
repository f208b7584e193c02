#pragma once
// The corner and edge toggle buttons of a rectangle input: two "corn" buttons beside the left and
// right side handles for the cell's own corner options, and four "edge" buttons beside the four
// side handles for options held elsewhere (external links), shown while the "Edg" option is on.
// The buttons belong to the owner tool; the cell only refers to them and re-anchors them to the
// side handles at every refresh, so a mirrored rectangle keeps "left" on the visual left.

#include "cells/CellDecl.h"
#include "cells/HCell.h"
#include "foundation/containers/SMaster.h"

class RectTool;
class UcsBut;

class RectCorn : public HCell {
 public:
  static constexpr unsigned long long SKEY = 0x96135648d53f26f9ull;  // "RectCorn"
  enum {
    TAG_ENABLED = 0,
    TAG_LEFT_CORN = 1,
    TAG_RIGHT_CORN = 2,
    TAG_EDG = 3,
    TAG_LEFT_EDG = 4,
    TAG_RIGHT_EDG = 5,
    TAG_DOWN_EDG = 6,
    TAG_UP_EDG = 7,
    TAG_COUNT = 8
  };
  // Files of this data version or older named the corner options "Left" and "Right".
  static constexpr double LEFT_RIGHT_VERSION = 5.5103;

  SSlave<UcsBut> leftCornBut, rightCornBut, leftEdgBut, rightEdgBut, upEdgBut, downEdgBut;
  bool ShowLeftCorn = false;
  bool ShowRightCorn = false;

  RectCorn();
  ~RectCorn() override;
  void Refresh() override;
  void AllocTags() override;
  // RightCorn, LeftCorn, Enabled back to 0, each marked dirty.
  void DefaultTags() override;
  void AllocLegacyTag(int entry, SObject<LegacyTag>& holder) override;
  int LegacyTagFindByVerName(double version, const char* name, double maxDelta) override;
  int LegacyTagFindByVerNameKey(double version, const char* name, unsigned long long key, double maxDelta) override;
  KELBO_CELL_KEYS_DECL()

  static int StatTagFind(const char* name);

  // Re-link tag Edg, LeftEdg, RightEdg, DownEdg or UpEdg to tag.
  void SetEdg(Tag& tag);
  void SetLeftEdg(Tag& tag);
  void SetRightEdg(Tag& tag);
  void SetDownEdg(Tag& tag);
  void SetUpEdg(Tag& tag);

  // The rectangle tool holding this cell in one of its tags; null otherwise.
  RectTool* OwnerTool() const;
  // The tag linked by external tag i when it has a value; null otherwise.
  Tag* LinkedTag(int i) const;
};
