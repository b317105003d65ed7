// Windows: wide paths, write-through renames, an owner-only security descriptor,
// LockFileEx, and the console's and the session's end messages.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <aclapi.h>
#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>
#include <vector>

#include "sistema.h"

namespace vora::sistema {

namespace {

std::wstring ancho(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
  return w;
}

// The errno code nearest to a Windows error, for the one table of reasons.
int codigo(DWORD e) {
  switch (e) {
    case ERROR_SUCCESS:
      return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_PRIVILEGE_NOT_HELD:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return EINVAL;
    default:
      return EIO;
  }
}

int ultimo() { return codigo(GetLastError()); }

// A DACL granting everything to the user running the program and nothing to
// anyone else, not inherited from the folder.
class SoloDueno {
 public:
  SoloDueno() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
    DWORD n = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &n);
    usuario_.resize(n);
    const bool ok = n && GetTokenInformation(token, TokenUser, usuario_.data(), n, &n);
    CloseHandle(token);
    if (!ok) return;
    PSID sid = reinterpret_cast<TOKEN_USER*>(usuario_.data())->User.Sid;
    acl_.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid));
    auto* acl = reinterpret_cast<ACL*>(acl_.data());
    if (!InitializeAcl(acl, static_cast<DWORD>(acl_.size()), ACL_REVISION) ||
        !AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, GENERIC_ALL, sid) ||
        !InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) ||
        !SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
      return;
    atributos_ = {sizeof(SECURITY_ATTRIBUTES), &descriptor_, FALSE};
    listo_ = true;
  }
  bool listo() const { return listo_; }
  SECURITY_ATTRIBUTES* atributos() { return &atributos_; }
  ACL* acl() { return reinterpret_cast<ACL*>(acl_.data()); }
  PSID usuario() { return reinterpret_cast<TOKEN_USER*>(usuario_.data())->User.Sid; }

  // Applies the DACL to an existing file or folder.
  int aplicar(const std::wstring& ruta) {
    if (!listo_) return EACCES;
    const DWORD e = SetNamedSecurityInfoW(const_cast<wchar_t*>(ruta.c_str()), SE_FILE_OBJECT,
                                          DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                          nullptr, acl(), nullptr);
    return codigo(e);
  }

 private:
  std::vector<BYTE> usuario_, acl_;
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES atributos_{};
  bool listo_ = false;
};

SoloDueno& soloDueno() {
  static SoloDueno s;
  return s;
}

bool escribirTodo(HANDLE h, std::string_view datos) {
  while (!datos.empty()) {
    const DWORD pedir = datos.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(datos.size());
    DWORD n = 0;
    if (!WriteFile(h, datos.data(), pedir, &n, nullptr)) return false;
    datos.remove_prefix(n);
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
  const std::wstring destino = ancho(ruta);
  static std::atomic<unsigned> serie{0};
  const std::wstring temporal =
      destino + L".tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(serie.fetch_add(1));
  SECURITY_ATTRIBUTES* sa = nullptr;
  if (privado) {
    if (!soloDueno().listo()) return EACCES;
    sa = soloDueno().atributos();
  }
  HANDLE h = CreateFileW(temporal.c_str(), GENERIC_WRITE, 0, sa, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return ultimo();
  bool rechazado = false;
  const bool entero = escribir([&](std::string_view datos) {
    if (!rechazado && !escribirTodo(h, datos)) rechazado = true;
    return !rechazado;
  });
  if (rechazado || !entero || !FlushFileBuffers(h)) {
    const int e = rechazado || entero ? ultimo() : EIO;
    CloseHandle(h);
    DeleteFileW(temporal.c_str());
    return e;
  }
  CloseHandle(h);
  // Write-through: the call returns once the new name is on the disk. The moved
  // file keeps its own security descriptor (ReplaceFileW would keep the old one's).
  if (!MoveFileExW(temporal.c_str(), destino.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const int e = ultimo();
    DeleteFileW(temporal.c_str());
    return e;
  }
  return 0;
}

int sincronizarCarpeta(const std::string& carpeta) {
  HANDLE h = CreateFileW(ancho(carpeta).c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return ultimo();
  // File systems that cannot flush a folder keep its entries durable themselves
  // (the renames above already go through to the disk).
  FlushFileBuffers(h);
  CloseHandle(h);
  return 0;
}

int archivoPrivado(const std::string& ruta) {
  const std::wstring w = ancho(ruta);
  if (!soloDueno().listo()) return EACCES;
  HANDLE h = CreateFileW(w.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         soloDueno().atributos(), OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return ultimo();
  const bool existia = GetLastError() == ERROR_ALREADY_EXISTS;
  CloseHandle(h);
  return existia ? soloDueno().aplicar(w) : 0;
}

int carpetaPrivada(const std::string& carpeta) { return soloDueno().aplicar(ancho(carpeta)); }

bool esPrivado(const std::string& ruta) {
  if (!soloDueno().listo()) return false;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (GetNamedSecurityInfoW(ancho(ruta).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                            nullptr, &sd) != ERROR_SUCCESS)
    return false;
  // Private: a DACL whose every grant is to this user or to the system itself
  // (which, like root on Linux, no permission keeps out).
  BYTE sistema[SECURITY_MAX_SID_SIZE];
  DWORD tam = sizeof sistema;
  CreateWellKnownSid(WinLocalSystemSid, nullptr, sistema, &tam);
  bool privado = dacl != nullptr;
  for (DWORD i = 0; privado && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) privado = false;
    const auto* cabecera = static_cast<ACE_HEADER*>(ace);
    if (privado && cabecera->AceType == ACCESS_ALLOWED_ACE_TYPE) {
      PSID quien = &static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart;
      privado = EqualSid(quien, soloDueno().usuario()) || EqualSid(quien, sistema);
    }
  }
  LocalFree(sd);
  return privado;
}

Candado::~Candado() { soltar(); }

int Candado::tomar(const std::string& ruta) {
  soltar();
  HANDLE h = CreateFileW(ancho(ruta).c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return ultimo();
  OVERLAPPED o{};
  if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &o)) {
    const DWORD e = GetLastError();
    CloseHandle(h);
    return e == ERROR_LOCK_VIOLATION || e == ERROR_IO_PENDING ? kOcupado : codigo(e);
  }
  manija_ = reinterpret_cast<std::intptr_t>(h);
  return 0;
}

void Candado::soltar() {
  if (manija_ == -1) return;
  CloseHandle(reinterpret_cast<HANDLE>(manija_));  // closing drops the lock
  manija_ = -1;
}

namespace {

std::mutex mutexFin;
std::function<void()> avisoFin;
HANDLE listoFin = nullptr;  // set by finListo

// Both the console and the session are ended by the system soon after the notice
// is answered: tell the program, then wait until it says it has stored its data.
void avisarYEsperar() {
  std::function<void()> aviso;
  {
    std::lock_guard<std::mutex> l(mutexFin);
    aviso = avisoFin;
  }
  if (aviso) aviso();
  WaitForSingleObject(listoFin, 4500);  // the console gives 5 s before it ends the process
}

BOOL WINAPI alEventoDeConsola(DWORD evento) {
  switch (evento) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      avisarYEsperar();
      return TRUE;
    default:
      return FALSE;
  }
}

// A hidden top-level window of our own receives the session's end messages, which
// a program without a console gets only through a window.
LRESULT CALLBACK alMensaje(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_QUERYENDSESSION) return TRUE;
  if (m == WM_ENDSESSION) {
    if (wp) avisarYEsperar();
    return 0;
  }
  return DefWindowProcW(w, m, wp, lp);
}

}  // namespace

void alPedirFin(std::function<void()> aviso) {
  {
    std::lock_guard<std::mutex> l(mutexFin);
    const bool primeraVez = !avisoFin;
    avisoFin = std::move(aviso);
    if (!primeraVez) return;
    listoFin = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  }
  SetConsoleCtrlHandler(alEventoDeConsola, TRUE);
  std::thread([] {
    WNDCLASSW clase{};
    clase.lpfnWndProc = alMensaje;
    clase.hInstance = GetModuleHandleW(nullptr);
    clase.lpszClassName = L"VoraDozezuFinDeSesion";
    RegisterClassW(&clase);
    HWND w =
        CreateWindowExW(0, clase.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, clase.hInstance, nullptr);
    if (!w) return;
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
  }).detach();
}

void finListo() {
  std::lock_guard<std::mutex> l(mutexFin);
  if (listoFin) SetEvent(listoFin);
}

void devolverMemoriaLibre() { _heapmin(); }

}  // namespace vora::sistema
