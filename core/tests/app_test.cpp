/*
 * Drives the shell through Nucleo::send, JSON text in and out, over an in-memory store and a fake
 * platform. Most tests check the unwrapped answer, and some also the text left in mem.datos.
 * Whatever a test seeds there goes in before its Nucleo is built, and a second Nucleo over the
 * same store plays the next run.
 */
#include <gtest/gtest.h>

#include "app/nucleo.h"
#include "fakes.h"
#include "json/json.h"

namespace vora {
namespace {

using test::MemoriaBackend;
using test::PlataformaFalsa;

// Unwraps the "ok" member of an answer. The result is a deep copy with its own allocator, because
// doc owns the parsed values and dies on return.
rapidjson::Document ok(const std::string& respuesta) {
  auto doc = json::parse(respuesta);
  EXPECT_TRUE(doc && doc->HasMember("ok")) << respuesta;
  rapidjson::Document r;
  r.CopyFrom((*doc)["ok"], r.GetAllocator());
  return r;
}

// The quiet line of a full store says where the refused change is: in the backup,
// or, when the backup failed too, nowhere but on the screen; it goes once it is kept.
TEST(Shell, LaLineaDeAlmacenLlenoDiceLaVerdad) {
  MemoriaBackend mem;
  PlataformaFalsa pf;
  Nucleo n(mem, pf);
  size_t usado = 0;
  for (const auto& [k, v] : mem.datos) usado += k.size() + v.size();
  // Summed once the Nucleo exists, so anything it wrote on opening counts and not one spare byte
  // is left.
  mem.capacidad = usado;  // "dark" to "light" is one byte more: refused
  n.send("app/tema", "{}");
  // rfind with position 0 matches only at the very start, so this is a prefix test.
  EXPECT_EQ(std::string(ok(n.send("app/vista", "{}"))["lleno"].GetString()).rfind("Almacenamiento lleno: tus", 0), 0u);
  n.send("app/store/copiaDeRechazo", R"({"hecha":false})");
  EXPECT_EQ(std::string(ok(n.send("app/vista", "{}"))["lleno"].GetString()),
            "Almacenamiento lleno y sin espacio para la copia de seguridad: tus últimos cambios aún no están "
            "guardados. Libera espacio en el disco y se guardarán solos; no cierres el programa hasta entonces.");
  // Zero lifts the limit in this fake: the retry now goes through and the line disappears.
  mem.capacidad = 0;
  n.send("app/store/reintentar", "{}");
  EXPECT_TRUE(ok(n.send("app/vista", "{}"))["lleno"].IsNull());
}

TEST(Shell, VistaInicialConAlmacenVacio) {
  MemoriaBackend mem;
  PlataformaFalsa pf;
  Nucleo n(mem, pf);
  auto v = ok(n.send("app/vista", "{}"));
  EXPECT_TRUE(v["primerUso"].GetBool());
  EXPECT_STREQ(v["theme"].GetString(), "dark");
  // The button names the theme it would switch to, not the current one.
  EXPECT_STREQ(v["temaBoton"]["label"].GetString(), "Modo claro");
  EXPECT_STREQ(v["temaBoton"]["icon"].GetString(), "sun");
  EXPECT_STREQ(v["marca"].GetString(), "TALLER & SERVICIO");
  EXPECT_STREQ(v["nombreNeg"].GetString(), "VORA Dozezu");
  EXPECT_STREQ(v["screen"].GetString(), "home");
  EXPECT_STREQ(v["titulo"].GetString(), "Inicio");
  EXPECT_FALSE(v["unlocked"].GetBool());
  EXPECT_EQ(v["bcv"].GetDouble(), 92.47);

  const char* ids[] = {"home", "ordenes", "clientes", "cierre", "repuestos", "gastos", "reportes", "balance", "admin"};
  const char* labels[] = {"Inicio", "Órdenes",  "Clientes", "Cierre del día", "Repuestos",
                          "Gastos", "Reportes", "Balance",  "Administrador"};
  // Fatal on purpose: with another size the loop below would index past the end.
  ASSERT_EQ(v["nav"].Size(), 9u);
  for (rapidjson::SizeType i = 0; i < 9; ++i) {
    EXPECT_STREQ(v["nav"][i]["id"].GetString(), ids[i]);
    EXPECT_STREQ(v["nav"][i]["label"].GetString(), labels[i]);
    // Positions 0 to 2 (home, ordenes, clientes) are open; from 3, cierre, to 8, admin, each
    // carries the padlock.
    EXPECT_EQ(v["nav"][i]["candado"].GetBool(), i >= 3) << ids[i];
  }
}

TEST(Shell, PantallasProtegidasMuestranLaTarjetaDeEntradaMientrasEstaBloqueado) {
  MemoriaBackend mem;
  PlataformaFalsa pf;
  mem.datos["taller_cfg"] = R"({"rubro":"mecanica","tarifaHora":10,"margenRep":30,"garantiaDias":30})";
  mem.datos["taller_perfil"] = R"({"nombre":"Taller Ñandú","rif":"","tel":"","dir":"","ig":""})";
  Nucleo n(mem, pf);
  auto v = ok(n.send("app/ir", R"({"id":"cierre"})"));
  EXPECT_FALSE(v["primerUso"].GetBool());
  EXPECT_STREQ(v["marca"].GetString(), "Taller Ñandú");
  EXPECT_STREQ(v["nombreNeg"].GetString(), "Taller Ñandú");
  // Going to a protected screen is not an error: the move is accepted and the view comes back
  // marked as locked.
  EXPECT_TRUE(v["bloqueada"].GetBool());
  EXPECT_STREQ(v["tituloBloqueo"].GetString(), "Entrar a Cierre del día");

  v = ok(n.send("app/ir", R"({"id":"clientes"})"));
  EXPECT_FALSE(v["bloqueada"].GetBool());

  auto error = json::parse(n.send("app/ir", R"({"id":"nada"})"));
  EXPECT_STREQ((*error)["error"]["message"].GetString(), "pantalla desconocida");
  // The refused move left the screen at clientes. Empty arguments are accepted here just like
  // "{}".
  EXPECT_STREQ(ok(n.send("app/vista", ""))["screen"].GetString(), "clientes");
}

TEST(Shell, TemaYTasaSeGuardan) {
  MemoriaBackend mem;
  PlataformaFalsa pf;
  Nucleo n(mem, pf);
  auto v = ok(n.send("app/tema", "{}"));
  EXPECT_STREQ(v["theme"].GetString(), "light");
  EXPECT_STREQ(v["temaBoton"]["label"].GetString(), "Modo oscuro");
  // Values are stored as JSON text, so a string keeps its quotes while the rate below is a bare
  // number.
  EXPECT_EQ(mem.datos["taller_theme"], "\"light\"");

  v = ok(n.send("app/bcv", R"({"valor":105.3})"));
  EXPECT_EQ(v["bcv"].GetDouble(), 105.3);
  EXPECT_EQ(mem.datos["taller_bcv"], "105.3");
  // Zero, a negative, a number sent as text and a missing value are each refused, and the stored
  // 105.3 stays.
  for (const char* malo : {R"({"valor":0})", R"({"valor":-3})", R"({"valor":"7"})", "{}"}) {
    EXPECT_TRUE(json::parse(n.send("app/bcv", malo))->HasMember("error")) << malo;
  }
  EXPECT_EQ(mem.datos["taller_bcv"], "105.3");

  // A new run reads what the last one stored.
  Nucleo otra(mem, pf);
  auto w = ok(otra.send("app/vista", "{}"));
  EXPECT_STREQ(w["theme"].GetString(), "light");
  EXPECT_EQ(w["bcv"].GetDouble(), 105.3);
  EXPECT_STREQ(w["screen"].GetString(), "home");
}

// Both failures come back as an answer with "error", not as an exception; an unknown name is
// repeated in the message.
TEST(Nucleo, LlamadasDesconocidasOMalFormadasRespondenUnError) {
  MemoriaBackend mem;
  PlataformaFalsa pf;
  Nucleo n(mem, pf);
  EXPECT_EQ(n.send("no/existe", "{}"), R"({"error":{"message":"orden desconocida: no/existe"}})");
  EXPECT_EQ(n.send("app/vista", "{roto"), R"({"error":{"message":"argumentos inválidos"}})");
}

// Registering the same names twice throws, so a clash shows up at startup instead of one handler
// silently replacing another.
TEST(Registro, UnNombreRepetidoEsUnErrorDeArranque) {
  Registro r;
  registrarShell(r);
  EXPECT_THROW(registrarShell(r), std::logic_error);
}

}  // namespace
}  // namespace vora
