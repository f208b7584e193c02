/*
 * Sets up the server that copies by rotation: the angle tool's depth tags are linked to the radial
 * clone options and its clone count to their copy count.
 */
#include <utility>

#include "cells/Tag.h"
#include "cells/TagValue.h"
#include "tools/clone/CloneObj.h"
#include "tools/clone/CloneOpt.h"
#include "tools/clone/CopyServers.h"
#include "tools/construction/AngleTool.h"

st_RadialCloneData::st_RadialCloneData() : st_RotData(RADIAL_CLONE) {
  Tag* child = CloneOptChild("RadialClone");
  HCell* radial = TagValueAs<HCell>(child);
  if (radial)
    for (const auto& [own, opt] : {std::pair{int(CsTool::TAG_DEPTH_TYPE), int(RadialCloneOpt::TAG_DEPTH_TYPE)},
                                   std::pair{int(CsTool::TAG_DEPTH), int(RadialCloneOpt::TAG_DEPTH)}})
      if (Tag* a = tool->TagAt(own))
        if (Tag* b = radial->TagAt(opt)) a->ConnectOptRecur(*b);
  // When the options are missing, a null count is passed: the clone switches are still turned on
  // and the tool's count stays unlinked.
  BindCopyServerClone(*tool, radial ? radial->TagAt(RadialCloneOpt::TAG_COPY_COUNT) : nullptr);
  tool->FocusOptTags();
  test = 1;
}

int Activate_RadialClone(int version, HostGlobalFunc global, void* local, void*) {
  return ActivateLwTool<st_RadialCloneData>(version, global, local, RotPanel, START_KEPT);
}
