// The busy workload on kidcards' wasm build (busy_page.cpp), offered to the runner;
// with ?named, the copy that keeps its functions' names, for profiles.
import { kHeight, kWidth } from './busy_workload.mjs';
import { offer } from './frame_clock.mjs';

const build = new URLSearchParams(location.search).has('named') ? '/engine/named/' : '/engine/';

offer((sprites) => new Promise((resolve, reject) => {
  const canvas = document.getElementById('canvas');
  window.Module = {
    canvas,
    locateFile: (file) => build + file,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onRuntimeInitialized() {
      const page = Module._kc_busy_start(sprites, kWidth, kHeight);
      if (!page) {
        reject(new Error('the engine did not start (see the console)'));
        return;
      }
      resolve({
        canvas,
        frame: () => Module._kc_busy_frame(page),
        hits: () => Module._kc_busy_hits(page),
        drawn: () => Module._kc_busy_drawn(page),
      });
    },
  };
  const script = document.createElement('script');
  script.src = `${build}kidcards_busy_web.js`;
  script.onerror = () => reject(new Error(`no ${script.src}: build it with bench/web/setup.sh`));
  document.body.append(script);
}));
