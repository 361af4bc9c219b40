// What both benchmark pages share: each animation frame, the page's `frame()` is
// called and timed from the callback's start to the end of its work with
// performance.now() (fine-grained, as the page is cross-origin isolated), and
// which WebGL the page's canvas got.

// Runs `frame` in `warmUp` + `timed` animation frames; resolves to the timed
// frames' durations in milliseconds.
export function timeFrames(frame, warmUp, timed) {
  return new Promise((resolve, reject) => {
    const times = [];
    let n = 0;
    const tick = () => {
      const start = performance.now();
      try {
        frame();
      } catch (e) {
        reject(e);
        return;
      }
      const spent = performance.now() - start;
      if (n++ >= warmUp) times.push(spent);
      if (times.length < timed) requestAnimationFrame(tick);
      else resolve(times);
    };
    requestAnimationFrame(tick);
  });
}

// The canvas's own WebGL context (asking for the kind it has returns it) and
// the renderer behind it, unmasked.
export function webglOf(canvas) {
  for (const [kind, version] of [['webgl2', 'WebGL 2'], ['webgl', 'WebGL 1']]) {
    const gl = canvas.getContext(kind);
    if (!gl) continue;
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    return { version, renderer: info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER) };
  }
  return { version: 'none', renderer: 'none' };
}

// The page's answer to the runner: `start(sprites)` resolves to
// { frame, canvas, hits(), drawn() } once the page is ready to run.
export function offer(start) {
  const sprites = Number(new URLSearchParams(location.search).get('sprites')) || 2000;
  const ready = start(sprites);
  window.busyBench = {
    sprites,
    isolated: window.crossOriginIsolated,
    async run(warmUp, timed) {
      const page = await ready;
      const times = await timeFrames(page.frame, warmUp, timed);
      return { times, webgl: webglOf(page.canvas), hits: page.hits(), drawn: page.drawn() };
    },
  };
}
