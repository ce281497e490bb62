#pragma once
// Where the data folder's files last. On the desktop a file is durable once written. On the
// web page the data folder is a file system in memory mounted over IndexedDB (the page mounts
// it and loads it before the game starts); every change is copied back to IndexedDB here.
namespace vantora {

class PersistentStorage {
  public:
    // Starts copying the data folder to IndexedDB (web; a no-op on the desktop). Called after
    // each atomic write or removal. A flush asked for while one is running runs again after it,
    // so the last change always reaches the store.
    static void Flush();
};

}  // namespace vantora
