#pragma once
// The scene's event filled from the host's tool events: at a press (Down) the view, flags,
// position, direction, host point, view-plane point and principal axis; during a drag (Adjust)
// the position, direction, host point and view-plane point. Lengths snap to the snap options'
// grid step; points are left as the host gave them.

#include "tools/framework/BEvent.h"

struct st_LWToolEvent;
class LwViewport;

class LwEvent : public BEvent {
 public:
  ~LwEvent() override;

  void Down(const st_LWToolEvent* event, LwViewport* viewport);
  void Adjust(const st_LWToolEvent* event);

  // The principal axis recognised at the last press (6 for none).
  e_PAxis PAxis() const override { return pAxis; }
  // Under snap mode 1 or 2 with the grid on, the length becomes the nearest multiple of the grid
  // step and the number of steps is answered; otherwise, or for a step or length that cannot be
  // counted in steps, the length stays and the answer is 0.
  int SnapPlatfLenght(double& length) override;
  Vec3<double> SnapPlatfPnt() override { return snapOut; }
  double SnapPlatfDragLenght() const override { return platfDrag; }

 private:
  double platfDrag = 0;  // the host-snapped travel along the screen's right; 0 at the press
  // Position, direction and host point of either callback.
  void FillPosition(const st_LWToolEvent* event);
};
