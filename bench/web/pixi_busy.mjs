// The busy workload on PixiJS 8, written the plain way: a sprite a box, added in
// drawing order (farther first), its tint set when its cycle restarts, both
// tweens worked out by hand each frame with the engine's easing formulas, the
// pointer tested against every box, then one render of the stage. With
// ?particles, the boxes are the particles of one ParticleContainer instead,
// PixiJS's own way to draw many copies of one texture (position, scale and
// colour updated every frame).
import { Application, Assets, Particle, ParticleContainer, Sprite } from '/pixi/pixi.min.mjs';

import {
  cycleTime, inOutSine, kBackground, kFrameStep, kHeight, kHitBox, kLargeScale, kOrthographicSize, kPixelsPerUnit,
  kSmallScale, kWidth, nextY, outBack, pointerAt, startOf, tintOf,
} from './busy_workload.mjs';
import { offer } from './frame_clock.mjs';

const particles = new URLSearchParams(location.search).has('particles');

offer(async (sprites) => {
  const app = new Application();
  await app.init({
    canvas: document.getElementById('canvas'), width: kWidth, height: kHeight, resolution: 1,
    preference: 'webgl', background: kBackground, antialias: false, autoStart: false, sharedTicker: false,
  });
  const texture = await Assets.load('/assets/pictures/count_marker.png');
  const ppu = kHeight / (2 * kOrthographicSize);
  const size = texture.width / kPixelsPerUnit;  // a sprite's side in world units, before its scale
  const toPixels = size * ppu / texture.width;  // a box's scale to PixiJS's

  const newView = particles ? () => new Particle({ texture, anchorX: 0.5, anchorY: 0.5 }) : () => {
    const sprite = new Sprite(texture);
    sprite.anchor.set(0.5);
    return sprite;
  };
  const place = particles ? (view, x, y, scale) => {
    view.x = x;
    view.y = y;
    view.scaleX = view.scaleY = scale;
  } : (view, x, y, scale) => {
    view.position.set(x, y);
    view.scale.set(scale);
  };
  const items = [];
  for (let i = 0; i < sprites; ++i) {
    const { x, y, z } = startOf(i);
    items.push({ view: newView(), x, y, z, scale: 1, cycle: 0, grow: false, startedAt: 0, time: 1, scaleFrom: 1,
      scaleTo: 1, yFrom: y, yTo: y });
  }
  // Both tweens start together, from where the last cycle left the sprite.
  const nextCycle = (item, index, now) => {
    item.grow = !item.grow;
    item.view.tint = tintOf(index, item.cycle++);
    item.startedAt = now;
    item.time = cycleTime(index);
    item.scaleFrom = item.scale;
    item.scaleTo = item.grow ? kLargeScale : kSmallScale;
    item.yFrom = item.y;
    item.yTo = nextY(item.y);
  };
  items.forEach((item, i) => nextCycle(item, i, 0));
  // The depths never change: farther sprites are put first once.
  const inOrder = [...items].sort((a, b) => b.z - a.z).map((item) => item.view);
  let drawn;
  if (particles) {
    const container = new ParticleContainer({
      texture, dynamicProperties: { position: true, vertex: true, color: true, rotation: false, uvs: false } });
    container.addParticle(...inOrder);
    app.stage.addChild(container);
    drawn = () => container.particleChildren.length;
  } else {
    app.stage.addChild(...inOrder);
    drawn = () => app.stage.children.filter((c) => c.visible).length;
  }

  let now = 0, frameNumber = 0, hits = 0;
  const frame = () => {
    now += kFrameStep;
    for (let i = 0; i < items.length; ++i) {
      const item = items[i];
      const u = Math.min(1, (now - item.startedAt) / item.time);
      const s = outBack(u), m = inOutSine(u);
      item.scale = (1 - s) * item.scaleFrom + s * item.scaleTo;
      item.y = (1 - m) * item.yFrom + m * item.yTo;
      if (u >= 1) nextCycle(item, i, now);
      place(item.view, kWidth / 2 + item.x * ppu, kHeight / 2 - item.y * ppu, item.scale * toPixels);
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
  return { canvas: app.canvas, frame, hits: () => hits, drawn };
});
