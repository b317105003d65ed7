#pragma once
// What the operating system does for the host: durable files, owner-only
// permissions, the single-instance lock and the notice that the session is ending.
// Plain C++ over each system's own API, no Qt, so the Windows side is compiled and
// tested with mingw-w64 under Wine here. The host reaches the system only through
// this header.
//
// Paths are UTF-8; Windows is spoken to in UTF-16, so a user named "Begoña" works.
// Every call answers 0, or why it failed as an errno code (Windows errors are
// mapped to the nearest one), so one table of Spanish reasons serves both systems.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vora::sistema {

// Replaces the file at `ruta` with `datos` so that a crash or a power cut leaves
// either the old file or the new one, whole: the data go to a temporary file in
// the same folder, reach the disk, and only then take the name. With `privado` the
// new file is readable and writable by its owner only; otherwise an existing
// file's permissions carry over.
int reemplazarArchivo(const std::string& ruta, std::string_view datos, bool privado);

// The same, for a file too large to hold at once: `escribir` is called with a sink
// that takes the file's bytes piece by piece (false once the system refused one), and
// answers whether the whole file was handed over. Anything but true leaves the old file.
using Sumidero = std::function<bool(std::string_view)>;
int reemplazarArchivoPorPartes(const std::string& ruta, const std::function<bool(const Sumidero&)>& escribir,
                               bool privado);

// Puts a folder's entries (names made, renamed or removed) on the disk.
int sincronizarCarpeta(const std::string& carpeta);

// Creates the file, empty, when missing; either way leaves it to its owner only.
int archivoPrivado(const std::string& ruta);

// Leaves the folder to its owner only (on Windows, also what is made in it later).
int carpetaPrivada(const std::string& carpeta);

// Whether the file or folder at `ruta` is for its owner's eyes only.
bool esPrivado(const std::string& ruta);

// One running program per data folder. The system holds the lock for the process
// and drops it when the process ends, however it ends: a killed run leaves none.
class Candado {
 public:
  Candado() = default;
  ~Candado();
  Candado(const Candado&) = delete;
  Candado& operator=(const Candado&) = delete;

  // 0 when this process holds the lock on the file at `ruta` (created if missing);
  // kOcupado when another one holds it; any other code: it could not be tried.
  int tomar(const std::string& ruta);
  void soltar();

  static constexpr int kOcupado = -1;

 private:
  std::intptr_t manija_ = -1;
};

// Calls `aviso`, on a thread of its own, each time the system asks the program to
// end: SIGTERM, SIGINT or SIGHUP on Linux; on Windows the console's close button,
// Ctrl+C or Ctrl+Break, and the user logging off or the machine shutting down. Set
// once, at start.
void alPedirFin(std::function<void()> aviso);

// The program has stored what it had: Windows, which ends the process as soon as
// the notice is answered, may end it now (it waits for this a few seconds at most).
void finListo();

// Hands back to the system the memory the program has freed. The C library keeps
// freed blocks for reuse, and after a command that moved megabytes (a backup, the
// store's dump) it would hold them for the rest of the session.
void devolverMemoriaLibre();

}  // namespace vora::sistema
