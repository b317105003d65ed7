// Linux (and any POSIX system): open/fsync/rename, modes, flock and signals.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>

#include "sistema.h"

namespace vora::sistema {

namespace {

constexpr mode_t kSoloDueno = S_IRUSR | S_IWUSR;

// The text before the last slash: "a.json" gives ".", "/a.json" gives "/", "/x/a.json" gives "/x".
std::string carpetaDe(const std::string& ruta) {
  const auto barra = ruta.rfind('/');
  if (barra == std::string::npos) return ".";
  return barra == 0 ? "/" : ruta.substr(0, barra);
}

// The errno of the call that failed, kept across the clean-up calls after it.
int fallo(int fd, const std::string& temporal) {
  // Since 0 means success to callers, a failure that left errno at 0 is reported as EIO.
  const int e = errno ? errno : EIO;
  if (fd >= 0) ::close(fd);
  if (!temporal.empty()) ::unlink(temporal.c_str());
  return e;
}

// A write may take fewer bytes than asked: of 10 with 4 taken, the view shrinks to the last 6 and
// the loop goes on. A signal arriving mid-call (EINTR) just repeats it.
bool escribirTodo(int fd, std::string_view datos) {
  while (!datos.empty()) {
    const ssize_t n = ::write(fd, datos.data(), datos.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    datos.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

int reemplazarArchivo(const std::string& ruta, std::string_view datos, bool privado) {
  return reemplazarArchivoPorPartes(
      ruta, [datos](const Sumidero& s) { return s(datos); }, privado);
}

int reemplazarArchivoPorPartes(const std::string& ruta, const std::function<bool(const Sumidero&)>& escribir,
                               bool privado) {
  // Cleared so that `fallo` cannot report an error left over from earlier calls.
  errno = 0;
  // The mode the file ends with: its owner's only, or what the existing file had.
  mode_t modo = 0666;
  bool conservar = false;
  struct stat previo {};
  if (!privado && ::stat(ruta.c_str(), &previo) == 0) {
    modo = previo.st_mode & 07777;
    conservar = true;
  }
  static std::atomic<unsigned> serie{0};
  // Process id plus counter keeps simultaneous replacements of one file apart, and O_EXCL below
  // refuses a name that already exists.
  const std::string temporal = ruta + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serie.fetch_add(1));
  const int fd = ::open(temporal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, privado ? kSoloDueno : modo);
  if (fd < 0) return fallo(-1, {});
  // The umask trims the mode given to open (0666 under 022 becomes 0644), so a mode that must be
  // exact is set again here.
  if ((privado && ::fchmod(fd, kSoloDueno) != 0) || (conservar && ::fchmod(fd, modo) != 0)) return fallo(fd, temporal);
  // The system's reason for a refused piece, kept past whatever the writer does after it.
  int rechazo = 0;
  // After one refusal later pieces are not written, even if the writer ignores the false it got.
  const bool entero = escribir([&](std::string_view datos) {
    if (!rechazo && !escribirTodo(fd, datos)) rechazo = errno ? errno : EIO;
    return !rechazo;
  });
  if (rechazo || !entero) {
    errno = rechazo ? rechazo : EIO;
    return fallo(fd, temporal);
  }
  if (::fsync(fd) != 0) return fallo(fd, temporal);
  // The descriptor is not to be closed again after a failed close, hence the -1.
  if (::close(fd) != 0) return fallo(-1, temporal);
  if (::rename(temporal.c_str(), ruta.c_str()) != 0) return fallo(-1, temporal);
  // The rename changes the folder, not the file, so the folder needs its own fsync.
  sincronizarCarpeta(carpetaDe(ruta));
  return 0;
}

int sincronizarCarpeta(const std::string& carpeta) {
  const int fd = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int r = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return r;
}

int archivoPrivado(const std::string& ruta) {
  const int fd = ::open(ruta.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kSoloDueno);
  if (fd < 0) return errno;
  // The mode passed to open counts only for a file it creates; this covers one that already
  // existed.
  const int r = ::fchmod(fd, kSoloDueno) == 0 ? 0 : errno;
  ::close(fd);
  return r;
}

int carpetaPrivada(const std::string& carpeta) { return ::chmod(carpeta.c_str(), S_IRWXU) == 0 ? 0 : errno; }

bool esPrivado(const std::string& ruta) {
  struct stat s {};
  // A mode of 0640 leaves 040 under the mask and is not private; 0600 leaves 0. A path that cannot
  // be read counts as not private.
  return ::stat(ruta.c_str(), &s) == 0 && (s.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

Candado::~Candado() { soltar(); }

int Candado::tomar(const std::string& ruta) {
  // flock ties the lock to each open, so a lock this object still held on the same file would make
  // its own new attempt fail as busy.
  soltar();
  const int fd = ::open(ruta.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kSoloDueno);
  if (fd < 0) return errno;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    ::close(fd);
    return e == EWOULDBLOCK ? kOcupado : e;
  }
  manija_ = fd;
  return 0;
}

void Candado::soltar() {
  if (manija_ < 0) return;
  ::close(static_cast<int>(manija_));  // closing drops the lock
  manija_ = -1;
}

namespace {

// A signal handler may only write to a pipe; a thread of ours reads it.
int tubo[2] = {-1, -1};

void alRecibir(int) {
  // The handler can interrupt code about to read errno, so its value is put back.
  const int guardado = errno;
  const char c = 1;
  [[maybe_unused]] const ssize_t n = ::write(tubo[1], &c, 1);
  errno = guardado;
}

}  // namespace

void alPedirFin(std::function<void()> aviso) {
  // The pipe also marks that the set-up is done: a second call returns here and its `aviso` is
  // dropped. It must exist before the handlers that write to it are installed.
  if (tubo[0] >= 0 || ::pipe2(tubo, O_CLOEXEC) != 0) return;
  std::thread([aviso = std::move(aviso)] {
    char c;
    for (;;) {
      const ssize_t n = ::read(tubo[0], &c, 1);
      // One byte per signal handled, so one notice for each.
      if (n == 1) aviso();
      if (n == 0 || (n < 0 && errno != EINTR)) return;
    }
  }).detach();
  struct sigaction sa {};
  sa.sa_handler = alRecibir;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
}

void finListo() {}  // these systems wait for the process to end on its own

void devolverMemoriaLibre() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace vora::sistema
