// The seam to the system, the same tests on Linux and on Windows (under Wine).

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "sistema.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <sys/stat.h>
#endif

namespace vora::sistema {
namespace {

namespace fs = std::filesystem;

bool bajoWine() {
#ifdef _WIN32
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
  return false;
#endif
}

// A fresh folder under the system's temporary one, with a name in Spanish.
class Sistema : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device azar;
    raiz_ = fs::temp_directory_path() / fs::u8path("vora-sistema-" + std::to_string(azar()));
    carpeta_ = raiz_ / fs::u8path("Begoña Ñandú");
    fs::create_directories(carpeta_);
  }
  void TearDown() override {
    std::error_code e;
    fs::remove_all(raiz_, e);
  }
  std::string ruta(const std::string& nombre) const { return (carpeta_ / fs::u8path(nombre)).u8string(); }
  static std::string leer(const std::string& r) {
    std::ifstream f(fs::u8path(r), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  std::vector<std::string> nombres() const {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(carpeta_)) v.push_back(e.path().filename().u8string());
    std::sort(v.begin(), v.end());
    return v;
  }

  fs::path raiz_, carpeta_;
};

TEST_F(Sistema, ReemplazaElArchivoEnteroSinDejarRastro) {
  const std::string r = ruta("copia de José.json");
  ASSERT_EQ(reemplazarArchivo(r, "{\"uno\":1}", false), 0);
  EXPECT_EQ(leer(r), "{\"uno\":1}");
  // Bigger than any one write, with every byte value.
  std::string grande(3 * 1024 * 1024 + 7, '\0');
  for (size_t i = 0; i < grande.size(); ++i) grande[i] = static_cast<char>(i * 31);
  ASSERT_EQ(reemplazarArchivo(r, grande, true), 0);
  EXPECT_EQ(leer(r), grande);
  ASSERT_EQ(reemplazarArchivo(r, "", false), 0);
  EXPECT_EQ(leer(r), "");
  EXPECT_EQ(nombres(), std::vector<std::string>{"copia de José.json"});
  EXPECT_EQ(sincronizarCarpeta(carpeta_.u8string()), 0);
}

TEST_F(Sistema, UnaEscrituraQueNoPuedeSerDiceComoYNoDejaNada) {
  ASSERT_EQ(reemplazarArchivo(ruta("estorbo"), "x", false), 0);
  // A folder that does not exist, and a file where a folder should be.
  EXPECT_EQ(reemplazarArchivo(ruta("no-existe/a.json"), "{}", false), ENOENT);
  const int bajoUnArchivo = reemplazarArchivo(ruta("estorbo/a.json"), "{}", true);
#ifdef _WIN32
  EXPECT_EQ(bajoUnArchivo, ENOENT);  // Windows says "path not found" here
#else
  EXPECT_EQ(bajoUnArchivo, ENOTDIR);
#endif
  EXPECT_NE(sincronizarCarpeta(ruta("no-existe")), 0);
  EXPECT_EQ(nombres(), std::vector<std::string>{"estorbo"});
}

TEST_F(Sistema, LoPrivadoEsSoloDelDueno) {
  const std::string nuevo = ruta("almacén.sqlite3");
  ASSERT_EQ(archivoPrivado(nuevo), 0);
  EXPECT_TRUE(esPrivado(nuevo));
  EXPECT_EQ(leer(nuevo), "");

  // An existing file keeps its contents and becomes private.
  const std::string viejo = ruta("viejo.txt");
  {
    std::ofstream f(fs::u8path(viejo), std::ios::binary);
    f << "datos";
  }
#ifndef _WIN32
  ASSERT_EQ(::chmod(viejo.c_str(), 0644), 0);
  ASSERT_FALSE(esPrivado(viejo));
#endif
  ASSERT_EQ(archivoPrivado(viejo), 0);
  EXPECT_EQ(leer(viejo), "datos");
  // Wine turns a DACL set on an existing file or folder into Unix modes its own way
  // (run as root, it opens them to all), so that reading back is for Linux alone;
  // files made private at creation read back right under Wine too.
  const bool aplicarSeLee = !bajoWine();
  if (aplicarSeLee) EXPECT_TRUE(esPrivado(viejo));

  const std::string exportado = ruta("exportación.csv");
  ASSERT_EQ(reemplazarArchivo(exportado, "a;b", true), 0);
  EXPECT_TRUE(esPrivado(exportado));

  ASSERT_EQ(carpetaPrivada(carpeta_.u8string()), 0);
  if (aplicarSeLee) EXPECT_TRUE(esPrivado(carpeta_.u8string()));
  EXPECT_NE(carpetaPrivada(ruta("no-existe")), 0);
}

#ifndef _WIN32
// A file that is not private keeps the permissions it had when replaced.
TEST_F(Sistema, ReemplazarConservaLosPermisosDeLoQueNoEsPrivado) {
  const std::string r = ruta("compartido.json");
  ASSERT_EQ(reemplazarArchivo(r, "1", false), 0);
  ASSERT_EQ(::chmod(r.c_str(), 0640), 0);
  ASSERT_EQ(reemplazarArchivo(r, "2", false), 0);
  struct stat s {};
  ASSERT_EQ(::stat(r.c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 0777, 0640u);
  ASSERT_EQ(reemplazarArchivo(r, "3", true), 0);
  ASSERT_EQ(::stat(r.c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 0777, 0600u);
}
#endif

TEST_F(Sistema, UnSoloCandadoPorCarpeta) {
  const std::string r = ruta("vora.lock");
  Candado primero, segundo;
  ASSERT_EQ(primero.tomar(r), 0);
  EXPECT_EQ(segundo.tomar(r), Candado::kOcupado);
  EXPECT_EQ(segundo.tomar(r), Candado::kOcupado);
  primero.soltar();
  EXPECT_EQ(segundo.tomar(r), 0);
  {
    Candado tercero;
    EXPECT_EQ(tercero.tomar(r), Candado::kOcupado);
  }
  segundo.soltar();
  {
    Candado cuarto;
    EXPECT_EQ(cuarto.tomar(r), 0);
  }  // dropped with its owner
  EXPECT_EQ(primero.tomar(r), 0);
  Candado imposible;
  EXPECT_NE(imposible.tomar(ruta("no-existe/vora.lock")), 0);
  EXPECT_NE(imposible.tomar(ruta("no-existe/vora.lock")), Candado::kOcupado);
}

// Each way the system asks the program to end reaches the notice, as often as it comes.
TEST(FinDeSesion, CadaAvisoLlega) {
  std::mutex m;
  std::condition_variable cv;
  int avisos = 0;
  alPedirFin([&] {
    std::lock_guard<std::mutex> l(m);
    ++avisos;
    cv.notify_all();
  });
  auto esperar = [&](int cuantos) {
    std::unique_lock<std::mutex> l(m);
    return cv.wait_for(l, std::chrono::seconds(30), [&] { return avisos >= cuantos; });
  };
#ifdef _WIN32
  // The session's end, as Windows sends it to every top-level window. (A fresh Wine
  // prefix starts its desktop with the first window: allow it time.)
  HWND oculta = nullptr;
  for (int i = 0; i < 600 && !oculta; ++i) {
    oculta = FindWindowW(L"VoraDozezuFinDeSesion", nullptr);
    if (!oculta) Sleep(50);
  }
  ASSERT_NE(oculta, nullptr);
  EXPECT_EQ(SendMessageW(oculta, WM_QUERYENDSESSION, 0, 0), TRUE);
  finListo();  // the program is done: the end is not held up
  ASSERT_TRUE(PostMessageW(oculta, WM_ENDSESSION, TRUE, 0));
  EXPECT_TRUE(esperar(1));
  ASSERT_TRUE(PostMessageW(oculta, WM_ENDSESSION, FALSE, 0));  // the end was called off
  Sleep(200);
  {
    std::lock_guard<std::mutex> l(m);
    EXPECT_EQ(avisos, 1);
  }
  // The console's events (close, Ctrl+C) take the same path; Wine without a
  // display cannot raise them in a test.
#else
  const int senales[] = {SIGTERM, SIGINT, SIGHUP};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(::raise(senales[i]), 0);
    EXPECT_TRUE(esperar(i + 1)) << senales[i];
  }
  finListo();
#endif
}

}  // namespace
}  // namespace vora::sistema
