// The browser's side of web_microphone.h: getUserMedia, and the captured sound
// gathered on an audio context of its own (mono, at that context's rate) until the
// game takes it. Start's answers: 0 recording, 1 asking the user, 2 refused, 3 no
// microphone, 4 not offered to this page, 5 failed otherwise.
mergeInto(LibraryManager.library, {
  $kcMicrophone: {
    state: 'idle',  // idle, asking, granted, released, refused, missing, failed
    // The microphone is let go this long after a recording ends, so the browser's
    // "recording" sign does not stay on while the child plays; the grown-up said
    // yes already, and the next recording opens it again without asking.
    releaseMs: 10000,
    releaseTimer: null,
    context: null,
    stream: null,
    source: null,
    processor: null,
    recording: false,
    chunks: [],  // Float32Arrays captured and not yet taken
    queued: 0,   // samples in them
    rate: 0,     // of the capture; kept while the microphone is let go

    ask: function() {
      var mic = kcMicrophone;
      mic.state = 'asking';
      // The raw voice: the browser's call-oriented processing would pump the
      // silence between words and change the level the clip is normalised from.
      navigator.mediaDevices.getUserMedia({
        audio: {echoCancellation: false, noiseSuppression: false, autoGainControl: false, channelCount: 1},
      }).then(function(stream) {
        mic.listen(stream);
      }, function(error) {
        var name = error && error.name;
        mic.state = name === 'NotFoundError' || name === 'OverconstrainedError' ? 'missing'
                  : name === 'NotAllowedError' || name === 'SecurityError' ? 'refused' : 'failed';
        if (mic.state === 'failed') console.warn('kidcards: the microphone could not be started: ' + error);
      });
    },

    // Stops the stream and its audio context.
    release: function() {
      var mic = kcMicrophone;
      clearTimeout(mic.releaseTimer);
      mic.releaseTimer = null;
      if (mic.stream) mic.stream.getTracks().forEach(function(track) { track.stop(); });
      if (mic.context) mic.context.close().catch(function() {});
      mic.stream = mic.context = mic.source = mic.processor = null;
    },

    listen: function(stream) {
      var mic = kcMicrophone;
      if (mic.context) mic.context.close().catch(function() {});
      try {
        var AudioContext = window.AudioContext || window.webkitAudioContext;
        mic.context = new AudioContext();
        mic.source = mic.context.createMediaStreamSource(stream);
        // A script processor runs everywhere, and its blocks of 4096 samples (85 ms
        // at 48 kHz) are shorter than any frame a meter would miss; it must reach
        // the destination to run, through a silent gain.
        mic.processor = mic.context.createScriptProcessor(4096, 1, 1);
        var silent = mic.context.createGain();
        silent.gain.value = 0;
        mic.processor.onaudioprocess = function(event) {
          if (!mic.recording) return;
          var block = event.inputBuffer.getChannelData(0);
          mic.chunks.push(new Float32Array(block));
          mic.queued += block.length;
        };
        mic.source.connect(mic.processor);
        mic.processor.connect(silent);
        silent.connect(mic.context.destination);
        mic.stream = stream;
        mic.rate = mic.context.sampleRate;
        mic.state = 'granted';
        // The record tap that asked has passed; the page has had a gesture, so the
        // context may start.
        if (mic.context.state !== 'running') mic.context.resume().catch(function() {});
      } catch (e) {
        stream.getTracks().forEach(function(track) { track.stop(); });
        mic.state = 'failed';
        console.warn('kidcards: the microphone could not be started: ' + e);
      }
    },
  },

  kc_web_microphone_start__deps: ['$kcMicrophone'],
  kc_web_microphone_start: function() {
    var mic = kcMicrophone;
    clearTimeout(mic.releaseTimer);
    mic.releaseTimer = null;
    if (mic.state === 'released' && navigator.mediaDevices) {
      // Allowed before: recording starts now and takes the sound from when the
      // stream is back, a moment later.
      mic.chunks = [];
      mic.queued = 0;
      mic.recording = true;
      mic.ask();
      return 0;
    }
    if (mic.state === 'granted') {
      // A track ends when the device goes away (unplugged, or taken back in the
      // browser's settings): ask again.
      var live = mic.stream.getAudioTracks().some(function(track) { return track.readyState === 'live'; });
      if (live) {
        if (mic.context.state !== 'running') mic.context.resume().catch(function() {});
        mic.chunks = [];
        mic.queued = 0;
        mic.recording = true;
        return 0;
      }
      mic.stream = null;
    }
    if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) return 4;
    if (mic.state === 'asking') return 1;
    var before = mic.state;
    mic.ask();
    return before === 'refused' ? 2 : before === 'missing' ? 3 : before === 'failed' ? 5 : 1;
  },

  kc_web_microphone_stop__deps: ['$kcMicrophone'],
  kc_web_microphone_stop: function() {
    var mic = kcMicrophone;
    mic.recording = false;
    mic.chunks = [];
    mic.queued = 0;
    if (mic.state !== 'granted') return;
    clearTimeout(mic.releaseTimer);
    mic.releaseTimer = setTimeout(function() {
      if (mic.recording || mic.state !== 'granted') return;
      mic.release();
      mic.state = 'released';
    }, mic.releaseMs);
  },

  kc_web_microphone_close__deps: ['$kcMicrophone'],
  kc_web_microphone_close: function() {
    var mic = kcMicrophone;
    mic.recording = false;
    mic.release();
    mic.state = 'idle';
  },

  kc_web_microphone_available__deps: ['$kcMicrophone'],
  kc_web_microphone_available: function() { return kcMicrophone.queued; },

  // Copies up to `most` of the oldest samples to `out`; returns how many.
  kc_web_microphone_take__deps: ['$kcMicrophone'],
  kc_web_microphone_take: function(out, most) {
    var mic = kcMicrophone;
    var done = 0;
    while (mic.chunks.length && done < most) {
      var chunk = mic.chunks[0];
      var n = Math.min(chunk.length, most - done);
      HEAPF32.set(chunk.subarray(0, n), (out >> 2) + done);
      done += n;
      if (n === chunk.length) mic.chunks.shift(); else mic.chunks[0] = chunk.subarray(n);
    }
    mic.queued -= done;
    return done;
  },

  kc_web_microphone_rate__deps: ['$kcMicrophone'],
  kc_web_microphone_rate: function() { return kcMicrophone.rate; },
});
