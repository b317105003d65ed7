// The store's backend as core sees it (core/store/ports.h). Reads are answered
// synchronously; a write answers whether it was taken.

export interface StorageBackend {
  read(key: string): string | null;
  write(key: string, text: string): boolean;
  remove(key: string): void;
  keys(): string[];
}

// The engine's localStorage. A write that throws (QuotaExceededError) leaves the
// old value and reports the store full.
export function localStorageBackend(): StorageBackend {
  return {
    read: (key) => localStorage.getItem(key),
    write(key, text) {
      try {
        localStorage.setItem(key, text);
        return true;
      } catch {
        return false;
      }
    },
    remove(key) {
      try {
        localStorage.removeItem(key);
      } catch {
        // A removal that fails is ignored.
      }
    },
    keys: () => Array.from({ length: localStorage.length }, (_, i) => localStorage.key(i)!),
  };
}
