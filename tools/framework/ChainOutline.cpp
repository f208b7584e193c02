/*
 * Refreshes a local viewport on each call, passes it every non-null outline curve once started,
 * and sets redraw to 0 either way.
 */
#include "tools/framework/ChainOutline.h"

#include "geometry/curves/Curs.h"
#include "tools/framework/LwTool.h"
#include "view/LwViewport.h"

void DrawChainOutline(LwToolData& d, st_LWWireDrawAccess* access, bool started, const Curs& outline) {
  LwViewport vp;
  vp.RefreshDraw(access, nullptr);
  if (started) {
    for (int i = 0; i < outline.curves.count; ++i)
      if (outline.curves.items[i]) vp.DRAW_CUR(outline.C(i).segs, true, 1);
  }
  d.redraw = 0;
}
