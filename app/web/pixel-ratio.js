// Linked into the game's script (--js-library): the device pixel ratio SDL sizes the canvas's backing
// store by, at most 2. A phone of a ratio of 3 shows the canvas scaled up by the browser, a little
// softer at its edges: the game's pictures are painted for a view 540 pixels wide, so a denser canvas
// sharpened mostly its words, and cost 2.25 times the pixels to fill and composite every frame.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio__proxy: 'sync',
  emscripten_get_device_pixel_ratio__sig: 'd',
  emscripten_get_device_pixel_ratio: function() {
    return Math.min(2, window.devicePixelRatio || 1);
  },
});
