#include "engine/app/PersistentStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// One copy to IndexedDB at a time; Module.vantoraStorage counts finished copies and tells
// whether one is running or asked for, so the page (and its tests) can wait for a quiet store.
// clang-format off
EM_JS(void, vantora_flush_storage, (), {
    var s = Module.vantoraStorage || (Module.vantoraStorage = {running: false, again: false, flushed: 0, errors: 0});
    if (s.running) { s.again = true; return; }
    s.running = true;
    var done = function(error) {
        if (error) { s.errors++; console.warn("vantora: saving the data folder to IndexedDB failed: " + error); }
        if (s.again) { s.again = false; FS.syncfs(false, done); return; }
        s.running = false;
        s.flushed++;
    };
    FS.syncfs(false, done);
});
// clang-format on
#endif

namespace vantora {

void PersistentStorage::Flush() {
#ifdef __EMSCRIPTEN__
    vantora_flush_storage();
#endif
}

}  // namespace vantora
