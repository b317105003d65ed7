#pragma once
// The one door between the page and core: named handlers taking and giving JSON.
// Each feature area adds its handlers to the table; a name used twice is a
// start-up error, so two areas can never answer the same call.

#include <functional>
#include <map>
#include <string>

#include <rapidjson/document.h>

namespace vora {

class App;

// What a handler answers: the JSON text of its result, or a message saying why
// the call was refused.
struct Resultado {
  bool ok = true;
  std::string texto;  // JSON of the result, or the message of the error
  static Resultado valor(std::string json) { return {true, std::move(json)}; }
  static Resultado error(std::string mensaje) { return {false, std::move(mensaje)}; }
};

using Handler = std::function<Resultado(const rapidjson::Value& args, App& app)>;

// Whether a call may change what the screens show: the page draws again after one
// that does (its answer says "cambia"), and only then.
enum class Accion { lee, cambia };

class Registro {
 public:
  struct Entrada {
    Handler handler;
    Accion efecto;
  };
  void agregar(const std::string& nombre, Handler h) { agregar(nombre, Accion::lee, std::move(h)); }
  void agregar(const std::string& nombre, Accion efecto, Handler h);
  const Entrada* buscar(const std::string& nombre) const;

 private:
  std::map<std::string, Entrada, std::less<>> tabla_;
};

// The tables of each area.
void registrarShell(Registro& r);
void registrarStore(Registro& r);
void registrarPortada(Registro& r);
void registrarDominio(Registro& r);
void registrarBienvenida(Registro& r);
void registrarCopias(Registro& r);
void registrarOrdenes(Registro& r);
void registrarEvidencia(Registro& r);
void registrarDocumentos(Registro& r);
void registrarAdmin(Registro& r);
void registrarClientes(Registro& r);
void registrarInventario(Registro& r);
void registrarCaja(Registro& r);
void registrarReportes(Registro& r);

}  // namespace vora
