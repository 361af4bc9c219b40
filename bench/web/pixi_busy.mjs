// The busy workload on PixiJS 8, written the plain way: a sprite a box, added in
// drawing order (farther first), its tint set when its cycle restarts, both
// tweens worked out by hand each frame with the engine's easing formulas, the
// pointer tested against every box, then one render of the stage.
import { Application, Assets, Sprite } from '/pixi/pixi.min.mjs';

import {
  cycleTime, inOutSine, kBackground, kFrameStep, kHeight, kHitBox, kLargeScale, kOrthographicSize, kPixelsPerUnit, kSmallScale,
  kWidth, nextY, outBack, pointerAt, startOf, tintOf,
} from './busy_workload.mjs';
import { offer } from './frame_clock.mjs';

offer(async (sprites) => {
  const app = new Application();
  await app.init({
    canvas: document.getElementById('canvas'), width: kWidth, height: kHeight, resolution: 1,
    preference: 'webgl', background: kBackground, antialias: false, autoStart: false, sharedTicker: false,
  });
  const texture = await Assets.load('/assets/pictures/count_marker.png');
  const ppu = kHeight / (2 * kOrthographicSize);
  const size = texture.width / kPixelsPerUnit;  // a sprite's side in world units, before its scale

  const items = [];
  for (let i = 0; i < sprites; ++i) {
    const { x, y, z } = startOf(i);
    const sprite = new Sprite(texture);
    sprite.anchor.set(0.5);
    const item = { sprite, x, y, z, scale: 1, cycle: 0, grow: false, startedAt: 0, time: 1, scaleFrom: 1, scaleTo: 1,
      yFrom: y, yTo: y };
    items.push(item);
  }
  // Both tweens start together, from where the last cycle left the sprite.
  const nextCycle = (item, index, now) => {
    item.grow = !item.grow;
    item.sprite.tint = tintOf(index, item.cycle++);
    item.startedAt = now;
    item.time = cycleTime(index);
    item.scaleFrom = item.scale;
    item.scaleTo = item.grow ? kLargeScale : kSmallScale;
    item.yFrom = item.y;
    item.yTo = nextY(item.y);
  };
  items.forEach((item, i) => nextCycle(item, i, 0));
  // The depths never change: farther sprites are put first once.
  [...items].sort((a, b) => b.z - a.z).forEach((item) => app.stage.addChild(item.sprite));

  let now = 0, frameNumber = 0, hits = 0;
  const frame = () => {
    now += kFrameStep;
    const toPixels = size * ppu / texture.width;
    for (let i = 0; i < items.length; ++i) {
      const item = items[i];
      const u = Math.min(1, (now - item.startedAt) / item.time);
      const s = outBack(u), m = inOutSine(u);
      item.scale = (1 - s) * item.scaleFrom + s * item.scaleTo;
      item.y = (1 - m) * item.yFrom + m * item.yTo;
      if (u >= 1) nextCycle(item, i, now);
      item.sprite.scale.set(item.scale * toPixels);
      item.sprite.position.set(kWidth / 2 + item.x * ppu, kHeight / 2 - item.y * ppu);
    }
    const pointer = pointerAt(++frameNumber, kWidth, kHeight);
    const px = (pointer.x - kWidth / 2) / ppu, py = (pointer.y - kHeight / 2) / ppu;
    let nearest = null;
    for (const item of items) {
      const half = kHitBox / 2 * item.scale;
      if (Math.abs(px - item.x) <= half && Math.abs(py - item.y) <= half && (!nearest || item.z < nearest.z)) nearest = item;
    }
    if (nearest) ++hits;
    app.renderer.render(app.stage);
  };
  return { canvas: app.canvas, frame, hits: () => hits, drawn: () => app.stage.children.filter((c) => c.visible).length };
});
