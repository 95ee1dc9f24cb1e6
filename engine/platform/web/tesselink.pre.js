// The page side of the engine's browser backends, bundled into each game's
// .js: the canvas the cells are drawn on, the input queue, Web Audio, the
// log in the console and the records kept in IndexedDB. Any page works; one
// with a <canvas id="canvas"> and an element with id "tq-message" shows the
// game there and its messages in that element.
Module['tq'] = (function () {
  'use strict';
  var FONT_FAMILY = 'TqFont';
  // The game's own font, when it chose one; the engine's font draws what
  // it lacks.
  var GAME_FONT_FAMILY = 'TqGameFont';
  // Tinted tiles kept ready, per tile and colour, up to this many.
  var TINTED_MAX = 4096;
  var RECORDS_DIR = '/home/web_user/.local/share';
  var tq = {
    canvas: null, ctx: null, columns: 0, rows: 0, cellWidth: 0, cellHeight: 0, fontSize: 0,
    scale: 1, ratio: 1, pixelScale: 0, image: null, imageAt: 0, whole: true, repeat: false, events: [], listening: false,
    audio: null, audioFailed: false, gestured: false, voices: {}, nextVoice: 1,
    frames: 0, frameMsSum: 0, frameMsMax: 0, titleAt: 0, over: false,
    shapes: new Map(), gameFont: null, fontState: 0, sheet: null, sheetState: 0
  };
  Module['tqStats'] = tq;

  function message(text) {
    var el = document.getElementById('tq-message');
    if (el) {
      el.textContent = text;
      el.hidden = false;
    }
    console.warn(text);
  }
  tq.message = message;

  // Display -----------------------------------------------------------------

  function font() {
    var families = FONT_FAMILY + ', monospace';
    if (tq.gameFont && tq.fontState > 0) {
      families = GAME_FONT_FAMILY + ', ' + families;
    }
    return 'bold ' + tq.fontSize + 'px ' + families;
  }

  // The bytes of a font file from the heap, as the game's font. fontState
  // goes 0 (loading), 1 (in use) or -1 (the browser could not read it: the
  // engine's font stays).
  tq.loadFont = function (bytes, length) {
    tq.fontState = 0;
    if (tq.gameFont && document.fonts) {
      document.fonts.delete(tq.gameFont); // the one of an earlier start-up
    }
    tq.gameFont = null;
    if (typeof FontFace === 'undefined' || !document.fonts) {
      tq.fontState = -1;
      return;
    }
    var face;
    try {
      face = new FontFace(GAME_FONT_FAMILY, HEAPU8.slice(bytes, bytes + length).buffer);
    } catch (e) {
      tq.fontState = -1;
      return;
    }
    tq.gameFont = face;
    face.load().then(function () {
      if (tq.gameFont !== face) {
        return;
      }
      document.fonts.add(face);
      tq.fontState = 1;
      tq.whole = true;
    }, function () {
      if (tq.gameFont === face) {
        tq.gameFont = null;
        tq.fontState = -1;
      }
    });
  };

  // Shapes the engine draws itself, from [code point, rectangle count, then
  // left, top, width, height and coverage (0-255) per rectangle] on the heap,
  // in pixels of the cell.
  tq.addShapes = function (table, length) {
    var at = table >> 2, end = at + length;
    while (at + 1 < end) {
      var code = HEAP32[at], count = HEAP32[at + 1];
      var rects = [];
      at += 2;
      for (var i = 0; i < count && at + 4 < end; ++i, at += 5) {
        rects.push([HEAP32[at], HEAP32[at + 1], HEAP32[at + 2], HEAP32[at + 3],
                    HEAP32[at + 4] / 255]);
      }
      tq.shapes.set(code, rects);
    }
  };

  // Edges on whole device pixels: at a screen's fractional pixel ratio a
  // line leaving one cell still meets the next cell's without a faint seam.
  function snap(at) {
    var k = tq.scale * tq.ratio;
    return k > 0 ? Math.round(at * k) / k : at;
  }

  function drawShape(ctx, rects, x, y, color) {
    ctx.fillStyle = color;
    for (var i = 0; i < rects.length; ++i) {
      var r = rects[i];
      var left = snap(x + r[0]), top = snap(y + r[1]);
      ctx.globalAlpha = r[4];
      ctx.fillRect(left, top, snap(x + r[0] + r[2]) - left, snap(y + r[1] + r[3]) - top);
    }
    ctx.globalAlpha = 1;
  }

  // A tile sheet's PNG bytes from the heap, decoded by the browser. Its
  // tiles are columns x rows of tileWidth x tileHeight pixels; tinted ones
  // show the foreground through the tile's alpha (its grey level when the
  // sheet has no transparency) over the background, the others their own
  // pixels. sheetState goes 0 (decoding), 1 (in use) or -1 (the font draws).
  tq.loadSheet = function (bytes, length, columns, rows, tileWidth, tileHeight, tinted) {
    tq.sheet = null;
    tq.sheetState = 0;
    if (typeof createImageBitmap === 'undefined') {
      tq.sheetState = -1;
      return;
    }
    var blob = new Blob([HEAPU8.slice(bytes, bytes + length)], {type: 'image/png'});
    var loading = createImageBitmap(blob).then(function (image) {
      if (image.width !== columns * tileWidth || image.height !== rows * tileHeight) {
        throw new Error('the sheet is ' + image.width + ' x ' + image.height);
      }
      var sheet = {image: image, columns: columns, count: columns * rows, width: tileWidth,
                   height: tileHeight, tinted: !!tinted, mask: null, ready: new Map(),
                   rgba: rgbaOf(image)};
      if (sheet.tinted) {
        sheet.mask = maskOf(image);
      }
      return sheet;
    });
    tq.sheetLoading = loading;
    loading.then(function (sheet) {
      if (tq.sheetLoading === loading) {
        tq.sheet = sheet;
        tq.sheetState = 1;
        tq.whole = true;
      }
    }, function (e) {
      if (tq.sheetLoading === loading) {
        console.warn('Tesselink: the tile sheet could not be used: ' + e);
        tq.sheetState = -1;
      }
    });
  };

  function canvasOf(width, height) {
    var canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    return canvas;
  }

  // The decoded pixels, for the engine's compositor. A canvas keeps its
  // colours premultiplied, so a part-transparent pixel's colour may come
  // back off by a step; tinted tiles use the alpha alone, which is exact.
  function rgbaOf(image) {
    var canvas = canvasOf(image.width, image.height);
    var ctx = canvas.getContext('2d', {willReadFrequently: true});
    ctx.drawImage(image, 0, 0);
    return ctx.getImageData(0, 0, image.width, image.height).data;
  }

  // The sheet's RGBA onto the heap; -1 for no sheet of that size.
  tq.sheetPixels = function (rgba, length) {
    var sheet = tq.sheet;
    if (!sheet || !sheet.rgba || sheet.rgba.length !== length) {
      return -1;
    }
    HEAPU8.set(sheet.rgba, rgba);
    return 0;
  };

  // The sheet as white through its alpha; a sheet with no transparency
  // lends its grey level as the alpha.
  function maskOf(image) {
    var canvas = canvasOf(image.width, image.height);
    var ctx = canvas.getContext('2d');
    ctx.drawImage(image, 0, 0);
    var pixels = ctx.getImageData(0, 0, image.width, image.height);
    var d = pixels.data, opaque = true;
    for (var i = 3; i < d.length; i += 4) {
      if (d[i] < 255) {
        opaque = false;
        break;
      }
    }
    for (var j = 0; j < d.length; j += 4) {
      var alpha = opaque ? Math.round((d[j] + d[j + 1] + d[j + 2]) / 3) : d[j + 3];
      d[j] = d[j + 1] = d[j + 2] = 255;
      d[j + 3] = alpha;
    }
    ctx.putImageData(pixels, 0, 0);
    return canvas;
  }

  // A tile in one colour, made once and kept.
  function tinted(sheet, tile, rgb) {
    var key = tile * 0x1000000 + (rgb & 0xffffff);
    var ready = sheet.ready.get(key);
    if (ready) {
      return ready;
    }
    if (sheet.ready.size >= TINTED_MAX) {
      sheet.ready.clear();
    }
    ready = canvasOf(sheet.width, sheet.height);
    var ctx = ready.getContext('2d');
    ctx.fillStyle = css(rgb);
    ctx.fillRect(0, 0, sheet.width, sheet.height);
    ctx.globalCompositeOperation = 'destination-in';
    ctx.drawImage(sheet.mask, (tile % sheet.columns) * sheet.width,
                  Math.floor(tile / sheet.columns) * sheet.height, sheet.width, sheet.height,
                  0, 0, sheet.width, sheet.height);
    sheet.ready.set(key, ready);
    return ready;
  }

  function drawTile(ctx, sheet, tile, x, y, cw, chh, rgb) {
    ctx.imageSmoothingEnabled = false;
    if (sheet.tinted) {
      ctx.drawImage(tinted(sheet, tile, rgb), 0, 0, sheet.width, sheet.height, x, y, cw, chh);
    } else {
      ctx.drawImage(sheet.image, (tile % sheet.columns) * sheet.width,
                    Math.floor(tile / sheet.columns) * sheet.height, sheet.width, sheet.height,
                    x, y, cw, chh);
    }
  }

  tq.open = function (columns, rows, cellWidth, cellHeight, fontSize) {
    var canvas = Module['canvas'] || document.getElementById('canvas');
    if (!canvas) {
      canvas = document.createElement('canvas');
      document.body.appendChild(canvas);
    }
    var ctx = canvas.getContext && canvas.getContext('2d', {alpha: false});
    if (!ctx) {
      return -1;
    }
    tq.canvas = canvas;
    tq.ctx = ctx;
    tq.columns = columns;
    tq.rows = rows;
    tq.cellWidth = cellWidth;
    tq.cellHeight = cellHeight;
    tq.fontSize = fontSize;
    tq.scale = 0;
    tq.whole = true;
    tq.shapes = new Map();
    listen();
    // Cells drawn before the web font arrives are drawn again in it.
    if (document.fonts && document.fonts.load) {
      document.fonts.load(font()).then(function () { tq.whole = true; }, function () {});
    }
    return 0;
  };

  tq.close = function () { tq.events = []; };

  // Room for the canvas: the stage element's, else the page's.
  tq.space = function () {
    var stage = document.getElementById('tq-stage');
    if (stage && stage.clientWidth > 0) {
      return [stage.clientWidth, stage.clientHeight];
    }
    return [window.innerWidth, window.innerHeight];
  };

  tq.setScale = function (scale, pixelScale) {
    var width = tq.columns * tq.cellWidth, height = tq.rows * tq.cellHeight;
    // Drawn at the shown size in device pixels, so glyphs stay sharp at
    // every whole scale and on screens of more pixels per page pixel.
    var ratio = window.devicePixelRatio || 1;
    tq.scale = scale;
    tq.ratio = ratio;
    tq.pixelScale = pixelScale || 0;
    tq.image = null;
    if (tq.pixelScale > 0) {
      // The engine's pixels at their own scale, stretched by the browser to
      // the shown size: by whole device pixels each, where they fit so.
      var stretch = scale * ratio / tq.pixelScale;
      tq.canvas.width = width * tq.pixelScale;
      tq.canvas.height = height * tq.pixelScale;
      tq.canvas.style.imageRendering =
          Math.abs(stretch - Math.round(stretch)) < 1e-6 ? 'pixelated' : 'auto';
      fit();
      tq.ctx.setTransform(1, 0, 0, 1, 0, 0);
      tq.ctx.fillStyle = '#000000';
      tq.ctx.fillRect(0, 0, tq.canvas.width, tq.canvas.height);
      tq.whole = true;
      return;
    }
    tq.canvas.style.imageRendering = '';
    tq.canvas.width = Math.round(width * scale * ratio);
    tq.canvas.height = Math.round(height * scale * ratio);
    fit();
    tq.ctx.setTransform(scale * ratio, 0, 0, scale * ratio, 0, 0);
    tq.ctx.fillStyle = '#000000';
    tq.ctx.fillRect(0, 0, width, height);
    tq.whole = true;
  };

  // Shown at its scale, or shrunk to the room a small page has: never
  // stretched by a part of a pixel, and never cut off.
  function fit() {
    if (!tq.canvas || !tq.scale) {
      return;
    }
    if ((window.devicePixelRatio || 1) !== tq.ratio) {
      tq.setScale(tq.scale, tq.pixelScale); // zoomed, or moved to another screen
      return;
    }
    var room = tq.space();
    var width = tq.columns * tq.cellWidth * tq.scale, height = tq.rows * tq.cellHeight * tq.scale;
    var shrink = Math.min(1, room[0] / width, room[1] / height);
    if (!(shrink > 0)) {
      shrink = 1;
    }
    tq.canvas.style.width = Math.floor(width * shrink) + 'px';
    tq.canvas.style.height = Math.floor(height * shrink) + 'px';
  }

  tq.takeWhole = function () {
    var whole = tq.whole;
    tq.whole = false;
    return whole ? 1 : 0;
  };

  function css(rgb) {
    return '#' + ('00000' + (rgb & 0xffffff).toString(16)).slice(-6);
  }

  // Spaces and control characters leave the cell its background.
  var BLANK = /^[\s\p{Cc}]$/u;
  function shown(code) {
    return code > 32 && (code < 127 || !BLANK.test(String.fromCodePoint(drawable(code))));
  }

  // A cell may hold any 32-bit value; what is no code point, or half of a
  // UTF-16 pair, shows as U+FFFD rather than stopping the page.
  function drawable(code) {
    return code < 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff) ? 0xfffd : code;
  }

  // Fours of cell index, character code, foreground and background
  // (0xrrggbb) from the heap, and with a tile sheet each one's tile (-1 for
  // none). A tile wins, then a shape the engine draws, then the font. The
  // glyph sits in its cell as the window places it: at the cell's left edge,
  // its baseline a glyph size below the cell's top, raised where a cell
  // (a square one, say) would otherwise clip the descenders of g, j, p, q, y.
  tq.draw = function (cells, count, tiles) {
    var ctx = tq.ctx, cw = tq.cellWidth, chh = tq.cellHeight;
    var dx = 0, dy = Math.min(tq.fontSize, chh - Math.ceil(0.2 * tq.fontSize));
    var base = cells >> 2, tileBase = tiles >> 2, sheet = tiles ? tq.sheet : null;
    ctx.font = font();
    ctx.textBaseline = 'alphabetic';
    for (var i = 0; i < count; ++i) {
      var index = HEAP32[base + 4 * i], code = HEAP32[base + 4 * i + 1];
      var color = HEAP32[base + 4 * i + 2], background = HEAP32[base + 4 * i + 3];
      var x = (index % tq.columns) * cw, y = Math.floor(index / tq.columns) * chh;
      // On whole device pixels, so that neighbours neither overlap nor gap.
      var left = snap(x), top = snap(y), width = snap(x + cw) - left, height = snap(y + chh) - top;
      ctx.fillStyle = css(background);
      ctx.fillRect(left, top, width, height);
      var tile = sheet ? HEAP32[tileBase + i] : -1;
      var shape = tq.shapes.get(code);
      if (tile >= 0 && tile < sheet.count) {
        drawTile(ctx, sheet, tile, left, top, width, height, color);
      } else if (shape) {
        drawShape(ctx, shape, x, y, css(color));
      } else if (shown(code)) {
        // Bold glyphs may reach past their cell; clipped, they leave nothing
        // in a neighbour that is not drawn again.
        ctx.save();
        ctx.beginPath();
        ctx.rect(left, top, width, height);
        ctx.clip();
        ctx.fillStyle = css(color);
        ctx.fillText(String.fromCodePoint(drawable(code)), x + dx, y + dy);
        ctx.restore();
      }
    }
    if (!tq.titleAt && count > 0) {
      tq.titleAt = performance.now();
    }
  };

  // The engine's composed picture (width x height RGBA on the heap) onto
  // the canvas: `count` areas of left, top, width and height.
  tq.putPixels = function (rgba, width, height, areas, count) {
    var image = tq.image;
    // The heap moves when it grows; the picture when its size changes.
    if (!image || tq.imageAt !== rgba || image.width !== width || image.height !== height ||
        image.data.buffer !== HEAPU8.buffer) {
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                            width, height);
      tq.image = image;
      tq.imageAt = rgba;
    }
    var at = areas >> 2;
    for (var i = 0; i < count; ++i, at += 4) {
      tq.ctx.putImageData(image, 0, 0, HEAP32[at], HEAP32[at + 1], HEAP32[at + 2],
                          HEAP32[at + 3]);
    }
    if (!tq.titleAt && count > 0) {
      tq.titleAt = performance.now();
    }
  };

  // Input -------------------------------------------------------------------

  // The kinds of event tq.poll hands over: PageEvent in WebInput.h, which a
  // native test holds this to, name for name and number for number.
  var EVENT = {
    KEY_DOWN: 0,
    KEY_UP: 1,
    POINTER_MOVED: 2,
    BUTTON_DOWN: 3,
    BLURRED: 4,
    TEXT: 5
  };

  function push(kind, code, event) {
    var rect = tq.canvas.getBoundingClientRect();
    tq.events.push([kind, code, event ? event.clientX - rect.left : 0,
                    event ? event.clientY - rect.top : 0, rect.width, rect.height]);
  }

  function gesture() {
    if (!tq.gestured) {
      tq.gestured = true;
      startAudio();
    }
  }

  function listen() {
    if (tq.listening) {
      return;
    }
    tq.listening = true;
    window.addEventListener('keydown', function (e) {
      gesture();
      // The browser keeps its own shortcuts and function keys.
      if (!e.ctrlKey && !e.metaKey && !e.altKey && !/^F\d+$/.test(e.code)) {
        e.preventDefault();
      }
      if (!e.repeat || tq.repeat) {
        push(EVENT.KEY_DOWN, e.code, null);
        // The character typed, layout and Shift applied: a key value of one
        // character ("Enter", "Backspace" and the like are longer).
        if (!e.ctrlKey && !e.metaKey && !e.altKey && Array.from(e.key).length === 1) {
          push(EVENT.TEXT, e.key, null);
        }
      }
    });
    window.addEventListener('keyup', function (e) { push(EVENT.KEY_UP, e.code, null); });
    tq.canvas.addEventListener('mousemove', function (e) { push(EVENT.POINTER_MOVED, '', e); });
    tq.canvas.addEventListener('mousedown', function (e) {
      gesture();
      e.preventDefault();
      push(EVENT.BUTTON_DOWN, String(e.button), e);
    });
    tq.canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    window.addEventListener('blur', function () { push(EVENT.BLURRED, '', null); });
    window.addEventListener('resize', fit);
  }

  // The next event into the C++ side: its kind (-1 for none), the key code or
  // button as text, and pointer x, y and the canvas's shown width and height.
  tq.poll = function (code, codeSize, numbers) {
    var event = tq.events.shift();
    if (!event) {
      return -1;
    }
    stringToUTF8(event[1], code, codeSize);
    for (var i = 0; i < 4; ++i) {
      HEAPF64[(numbers >> 3) + i] = event[2 + i];
    }
    return event[0];
  };

  // Audio -------------------------------------------------------------------

  function context() {
    if (!tq.audio && !tq.audioFailed) {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) {
        tq.audioFailed = true;
        message('This browser has no Web Audio: the game plays without sound.');
        return null;
      }
      tq.audio = new Context();
    }
    return tq.audio;
  }

  function running() {
    return tq.audio && tq.audio.state === 'running';
  }

  function startAudio() {
    var ctx = context();
    if (!ctx) {
      return;
    }
    var started = ctx.state === 'running' ? Promise.resolve() : ctx.resume();
    started.then(function () {
      if (!running()) {
        message('The browser blocks sound on this page: the game plays without it.');
        return;
      }
      // Music asked for before the first gesture starts now.
      Object.keys(tq.voices).forEach(function (id) {
        var voice = tq.voices[id];
        if (voice.wanted && voice.music) {
          start(voice);
        }
      });
    }, function () {
      message('The browser blocks sound on this page: the game plays without it.');
    });
  }

  function start(voice) {
    stopVoice(voice);
    if (!voice.buffer || !running()) {
      return;
    }
    var source = tq.audio.createBufferSource();
    source.buffer = voice.buffer;
    source.loop = voice.loop;
    source.connect(tq.audio.destination);
    source.onended = function () {
      if (voice.source === source) {
        voice.source = null;
        voice.wanted = false;
      }
    };
    source.start();
    voice.source = source;
  }

  function stopVoice(voice) {
    if (voice.source) {
      var source = voice.source;
      voice.source = null;
      try { source.stop(); } catch (e) {}
    }
  }

  tq.audioLoad = function (filename, music) {
    var bytes;
    try {
      bytes = FS.readFile(filename);
    } catch (e) {
      return -1;
    }
    var id = tq.nextVoice++;
    var voice = {buffer: null, source: null, music: music, wanted: false, loop: false};
    tq.voices[id] = voice;
    var ctx = context();
    if (ctx) {
      var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
      ctx.decodeAudioData(copy, function (buffer) {
        voice.buffer = buffer;
        if (voice.wanted && running()) {
          start(voice);
        }
      }, function () {
        console.warn('Tesselink: the browser could not decode ' + filename);
      });
    }
    return id;
  };

  tq.audioPlay = function (id, loop) {
    var voice = tq.voices[id];
    if (!voice) {
      return;
    }
    voice.loop = loop;
    // An effect is of its moment: one asked for before sound may start is
    // dropped. Music waits for the first gesture.
    voice.wanted = voice.music || running();
    start(voice);
  };

  tq.audioStop = function (id) {
    var voice = tq.voices[id];
    if (voice) {
      voice.wanted = false;
      stopVoice(voice);
    }
  };

  tq.audioRelease = function (id) {
    tq.audioStop(id);
    delete tq.voices[id];
  };

  // The loop ---------------------------------------------------------------

  tq.frameCost = function (ms) {
    tq.frames++;
    tq.frameMsSum += ms;
    if (ms > tq.frameMsMax) {
      tq.frameMsMax = ms;
    }
  };

  tq.ended = function () {
    tq.over = true;
    persist();
    var el = document.getElementById('tq-message');
    if (el && el.hidden) {
      message('Game over. Reload the page to play again.');
    }
  };

  // Records ----------------------------------------------------------------

  var syncing = false;
  var again = false;
  var storageTold = false;
  tq.persisted = 0;
  // Said once on the page: the game cannot know that its saved file stays
  // in this page only.
  function storageFailed(what, err) {
    if (!storageTold) {
      console.warn('Tesselink: ' + what + ': ' + err);
      storageTold = true;
      var el = document.getElementById('tq-message');
      if (el) {
        el.dataset.kept = 1; // not cleared by the loading status
      }
      message('Records are kept until the page closes: the browser\'s storage failed.');
    }
  }
  function persist() {
    if (typeof IDBFS === 'undefined') {
      return;
    }
    if (syncing) {
      // A save made while the last one is copied goes right after it.
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        storageFailed('records could not be saved', err);
      } else {
        tq.persisted++;
      }
      if (again) {
        again = false;
        persist();
      }
    });
  }
  tq.persist = persist;

  // Records live under the user's data folder; IndexedDB keeps them across
  // reloads. Read before main() starts, written back after every save the
  // game makes, every second, on leaving the page and when the game ends.
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    if (typeof IDBFS === 'undefined') {
      return;
    }
    FS.mkdirTree(RECORDS_DIR);
    FS.mount(IDBFS, {}, RECORDS_DIR);
    addRunDependency('tq-records');
    FS.syncfs(true, function (err) {
      if (err) {
        storageFailed('saved records could not be read', err);
      }
      removeRunDependency('tq-records');
      setInterval(persist, 1000);
      window.addEventListener('pagehide', persist);
    });
  });

  // The log ----------------------------------------------------------------

  // The log file as the game wrote it, for saving from the page.
  tq.logText = function () {
    try {
      return FS.readFile('/tesselink.log', {encoding: 'utf8'});
    } catch (e) {
      return '';
    }
  };

  if (typeof WebAssembly !== 'object') {
    message('This browser cannot run WebAssembly, which the game needs.');
  }
  return tq;
})();
