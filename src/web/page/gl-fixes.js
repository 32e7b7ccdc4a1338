// Linked as a library of the page's script (--js-library).
//
// This toolchain hands WebGL 2 an upload of 0 bytes as "up to the end of
// memory" (later releases fix it): SDL's renderer uploads an empty batch so,
// and the browser warns of a buffer overflow each time. An empty upload does
// nothing, as GL says it should. The page is WebGL 2 only.
mergeInto(LibraryManager.library, {
  glBufferSubData__sig: 'viiii',
  glBufferSubData: function (target, offset, size, data) {
    if (size > 0) GLctx.bufferSubData(target, offset, HEAPU8, data, size);
  },
  emscripten_glBufferSubData__sig: 'viiii',
  emscripten_glBufferSubData: function (target, offset, size, data) {
    if (size > 0) GLctx.bufferSubData(target, offset, HEAPU8, data, size);
  },
});
